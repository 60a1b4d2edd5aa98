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

TITLE Dry air                                           
                       *
GASDATA                *  --------> POLLUTANT DATA
                       *            [pollutant = dry pollutant, water]
   THERMOD =   1       *           Aerosol thermodynamics model
   WATERPOL= 0.0000E+00* -         water in pollutant (mole fraction)
   CPGAS   =  29.04    * J/MOLE/C  specific heat of dry pollutant
   MWGAS   =  28.85    * KG/KMOLE  molecular weight of dry pollutant
   HEATGR  =  20.21    * .....     natural-convection heat group (dry pollutant)
   SPECIES = NITROGEN    , 0.7900    ,  0
                28.95    ,  66.10    ,  3857.    ,  126.2    ,  33.54    
               -6.110    ,  1.280    ,-0.7600    , -1.830    
   SPECIES = OXYGEN      , 0.2100    ,  0
                29.35    ,  62.66    ,  4623.    ,  154.6    ,  49.77    
               -6.450    ,  1.260    , -1.050    , -1.410    
