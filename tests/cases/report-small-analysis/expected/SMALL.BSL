* ----------------- QUELMORA/BRESKOL-S link file SMALL   .BSL ------------------
*                   BRESKOL-S input data from program QUELMORA 
*
* For each compound in pollutant (excluding water) data in SPECIES keyword are:
* - line 1: name of species, mole fraction in pollutant, aerosol class
* - line 2: specific heats of vapour and liquid (J/mole/C)
*           heat of vaporisation (J/mole)
*           critical temperature (K), critical pressure (atm)
* - line 3: vapour-pressure function fitting parameters (-)
* ------------------------------------------------------------------------------

TITLE Near-pure test gas with traces of water and air   
                       *
GASDATA                *  --------> POLLUTANT DATA
                       *            [pollutant = dry pollutant, water]
   THERMOD =   1       *           Aerosol thermodynamics model
   WATERPOL= 3.0000E-03* -         water in pollutant (mole fraction)
   CPGAS   =  83.65    * J/MOLE/C  specific heat of dry pollutant
   MWGAS   =  58.06    * KG/KMOLE  molecular weight of dry pollutant
   HEATGR  =  42.82    * .....     natural-convection heat group (dry pollutant)
   SPECIES = TESTGAS     , 0.9950    ,  3
                83.76    ,  122.1    ,  8365.    ,  310.0    ,  44.41    
               -7.000    ,  1.600    , -2.200    , -3.000    
   SPECIES = NITROGEN    , 1.5800E-03,  0
                28.95    ,  66.10    ,  3857.    ,  126.2    ,  33.54    
               -6.110    ,  1.280    ,-0.7600    , -1.830    
   SPECIES = OXYGEN      , 4.2000E-04,  0
                29.35    ,  62.66    ,  4623.    ,  154.6    ,  49.77    
               -6.450    ,  1.260    , -1.050    , -1.410    
                       *
CLOUD                  *  --------> CLOUD OUTPUT CONTROL
                       *
   CUV     =  12.00    * -         upper concentration limit (vol%)
   CLV     =  2.000    * -         lower concentration limit (vol%)
