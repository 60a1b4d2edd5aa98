* ----------------- QUELMORA/BRESKOL-S link file NOHF    .BSL ------------------
*                   BRESKOL-S input data from program QUELMORA 
*
* For each compound in pollutant (excluding water) data in SPECIES keyword are:
* - line 1: name of species, mole fraction in pollutant, aerosol class
* - line 2: specific heats of vapour and liquid (J/mole/C)
*           heat of vaporisation (J/mole)
*           critical temperature (K), critical pressure (atm)
* - line 3: vapour-pressure function fitting parameters (-)
* ------------------------------------------------------------------------------

TITLE Chlorine and ammonia with water                   
                       *
GASDATA                *  --------> POLLUTANT DATA
                       *            [pollutant = dry pollutant, water]
   THERMOD =   1       *           Aerosol thermodynamics model
   WATERPOL= 0.1500    * -         water in pollutant (mole fraction)
   CPGAS   =  34.31    * J/MOLE/C  specific heat of dry pollutant
   MWGAS   =  55.06    * KG/KMOLE  molecular weight of dry pollutant
   HEATGR  =  13.33    * .....     natural-convection heat group (dry pollutant)
   SPECIES = CHLORINE    , 0.6000    ,  0
                33.83    ,  64.78    , 2.0875E+04,  417.1    ,  76.09    
               -6.350    ,  1.100    ,-0.9500    , -2.900    
   SPECIES = AMMONIA     , 0.2500    ,  0
                35.44    ,  82.85    , 2.0738E+04,  405.6    ,  111.3    
               -7.280    ,  1.500    , -1.900    , -2.500    
