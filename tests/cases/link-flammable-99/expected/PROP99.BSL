* ----------------- QUELMORA/BRESKOL-S link file PROP99  .BSL ------------------
*                   BRESKOL-S input data from program QUELMORA 
*
* For each compound in pollutant (excluding water) data in SPECIES keyword are:
* - line 1: name of species, mole fraction in pollutant, aerosol class
* - line 2: specific heats of vapour and liquid (J/mole/C)
*           heat of vaporisation (J/mole)
*           critical temperature (K), critical pressure (atm)
* - line 3: vapour-pressure function fitting parameters (-)
* ------------------------------------------------------------------------------

TITLE Propane at exactly 99 per cent                    
                       *
GASDATA                *  --------> POLLUTANT DATA
                       *            [pollutant = dry pollutant, water]
   THERMOD =   1       *           Aerosol thermodynamics model
   WATERPOL= 1.0000E-02* -         water in pollutant (mole fraction)
   CPGAS   =  72.63    * J/MOLE/C  specific heat of dry pollutant
   MWGAS   =  44.10    * KG/KMOLE  molecular weight of dry pollutant
   HEATGR  =  32.08    * .....     natural-convection heat group (dry pollutant)
   SPECIES = PROPANE     , 0.9900    ,  0
                72.63    ,  136.3    , 1.1126E+04,  369.8    ,  41.92    
               -6.760    ,  1.330    , -1.310    , -2.660    
