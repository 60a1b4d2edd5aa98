* ----------------- QUELMORA/BRESKOL-S link file HFMIX   .BSL ------------------
*                   BRESKOL-S input data from program QUELMORA 
* ------------------------------------------------------------------------------

TITLE HF with ammonia and water                         
                       *
CONTROL                *  --------> CONTROL PARAMETERS
                       *
   ISURF   =   3       *           code for surface heat/water transfer
                       *
GASDATA                *  --------> POLLUTANT DATA
                       *            [pollutant = HF gas, ideal gas, water]
   THERMOD =   2       *           HF thermodynamics model
   EXGASPOL= 0.3000    * -         ideal gas in pollutant (mole fraction)
   WATERPOL= 0.2000    * -         water in pollutant (mole fraction)
   CPGAS   =  31.42    * J/MOLE/C  specific heat of dry pollutant
   MWGAS   =  18.89    * KG/KMOLE  molecular weight of dry pollutant
   HEATGR  =  9.576    * .....     natural-convection heat group (dry pollutant)
