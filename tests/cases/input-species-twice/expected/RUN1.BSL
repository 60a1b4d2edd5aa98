* ----------------- QUELMORA/BRESKOL-S link file RUN1    .BSL ------------------
*                   BRESKOL-S input data from program QUELMORA 
*
* For each compound in pollutant (excluding water) data in SPECIES keyword are:
* - line 1: name of species, mole fraction in pollutant, aerosol class
* - line 2: specific heats of vapour and liquid (J/mole/C)
*           heat of vaporisation (J/mole)
*           critical temperature (K), critical pressure (atm)
* - line 3: vapour-pressure function fitting parameters (-)
* ------------------------------------------------------------------------------

TITLE Species given twice                               
                       *
GASDATA                *  --------> POLLUTANT DATA
                       *            [pollutant = dry pollutant, water]
   THERMOD =   1       *           Aerosol thermodynamics model
   WATERPOL= 6.0000E-02* -         water in pollutant (mole fraction)
   CPGAS   =  35.36    * J/MOLE/C  specific heat of dry pollutant
   MWGAS   =  17.07    * KG/KMOLE  molecular weight of dry pollutant
   HEATGR  =  20.92    * .....     natural-convection heat group (dry pollutant)
   SPECIES = AMMONIA     , 0.4000    ,  0
                35.44    ,  82.85    , 2.0738E+04,  405.6    ,  111.3    
               -7.280    ,  1.500    , -1.900    , -2.500    
   SPECIES = WATER       , 4.0000E-02,  0
                33.75    ,  75.31    , 4.1299E+04,  647.1    ,  217.8    
               -7.770    ,  1.450    , -2.780    , -1.230    
   SPECIES = AMMONIA     , 0.5000    ,  0
                35.44    ,  82.85    , 2.0738E+04,  405.6    ,  111.3    
               -7.280    ,  1.500    , -1.900    , -2.500    
