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

TITLE Tiny step, one row                                
                       *
GASDATA                *  --------> POLLUTANT DATA
                       *            [pollutant = dry pollutant, water]
   THERMOD =   1       *           Aerosol thermodynamics model
   WATERPOL= 0.0000E+00* -         water in pollutant (mole fraction)
   CPGAS   =  35.44    * J/MOLE/C  specific heat of dry pollutant
   MWGAS   =  17.03    * KG/KMOLE  molecular weight of dry pollutant
   HEATGR  =  21.68    * .....     natural-convection heat group (dry pollutant)
   SPECIES = AMMONIA     ,  1.000    ,  0
                35.44    ,  82.85    , 2.0738E+04,  405.6    ,  111.3    
               -7.280    ,  1.500    , -1.900    , -2.500    
                       *
CLOUD                  *  --------> CLOUD OUTPUT CONTROL
                       *
   CUV     =  28.00    * -         upper concentration limit (vol%)
   CLV     =  15.00    * -         lower concentration limit (vol%)
