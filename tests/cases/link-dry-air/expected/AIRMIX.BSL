* ----------------- QUELMORA/BRESKOL-S link file AIRMIX  .BSL ------------------
*                   BRESKOL-S input data from program QUELMORA 
*
* For each compound in pollutant (excluding water) data in SPECIES keyword are:
* - line 1: name of species, mole fraction in pollutant, aerosol class
* - line 2: specific heats of vapour and liquid (J/mole/C)
*           heat of vaporisation (J/mole)
*           critical temperature (K), critical pressure (atm)
* - line 3: vapour-pressure function fitting parameters (-)
* ------------------------------------------------------------------------------

TITLE Ammonia in dry air                                
                       *
GASDATA                *  --------> POLLUTANT DATA
                       *            [pollutant = dry pollutant, water]
   THERMOD =   1       *           Aerosol thermodynamics model
   WATERPOL= 0.0000E+00* -         water in pollutant (mole fraction)
   CPGAS   =  31.60    * J/MOLE/C  specific heat of dry pollutant
   MWGAS   =  24.12    * KG/KMOLE  molecular weight of dry pollutant
   HEATGR  =  20.80    * .....     natural-convection heat group (dry pollutant)
   SPECIES = AMMONIA     , 0.4000    ,  0
                35.44    ,  82.85    , 2.0738E+04,  405.6    ,  111.3    
               -7.280    ,  1.500    , -1.900    , -2.500    
   SPECIES = NITROGEN    , 0.4740    ,  0
                28.95    ,  66.10    ,  3857.    ,  126.2    ,  33.54    
               -6.110    ,  1.280    ,-0.7600    , -1.830    
   SPECIES = OXYGEN      , 0.1260    ,  0
                29.35    ,  62.66    ,  4623.    ,  154.6    ,  49.77    
               -6.450    ,  1.260    , -1.050    , -1.410    
