* ----------------- QUELMORA/BRESKOL-S link file METH    .BSL ------------------
*                   BRESKOL-S input data from program QUELMORA 
*
* For each compound in pollutant (excluding water) data in SPECIES keyword are:
* - line 1: name of species, mole fraction in pollutant, aerosol class
* - line 2: specific heats of vapour and liquid (J/mole/C)
*           heat of vaporisation (J/mole)
*           critical temperature (K), critical pressure (atm)
* - line 3: vapour-pressure function fitting parameters (-)
* ------------------------------------------------------------------------------

TITLE Methane with propane                              
                       *
GASDATA                *  --------> POLLUTANT DATA
                       *            [pollutant = dry pollutant, water]
   THERMOD =   1       *           Aerosol thermodynamics model
   WATERPOL= 0.0000E+00* -         water in pollutant (mole fraction)
   CPGAS   =  42.87    * J/MOLE/C  specific heat of dry pollutant
   MWGAS   =  21.65    * KG/KMOLE  molecular weight of dry pollutant
   HEATGR  =  26.65    * .....     natural-convection heat group (dry pollutant)
   SPECIES = METHANE     , 0.8000    ,  0
                35.43    ,  161.2    ,  6759.    ,  190.6    ,  45.39    
               -6.020    ,  1.230    ,-0.5700    , -1.340    
   SPECIES = PROPANE     , 0.2000    ,  0
                72.63    ,  136.3    , 1.1126E+04,  369.8    ,  41.92    
               -6.760    ,  1.330    , -1.310    , -2.660    
