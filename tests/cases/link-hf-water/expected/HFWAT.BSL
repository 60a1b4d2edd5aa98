* ----------------- QUELMORA/BRESKOL-S link file HFWAT   .BSL ------------------
*                   BRESKOL-S input data from program QUELMORA 
* ------------------------------------------------------------------------------

TITLE HF and water only                                 
                       *
CONTROL                *  --------> CONTROL PARAMETERS
                       *
   ISURF   =   3       *           code for surface heat/water transfer
                       *
GASDATA                *  --------> POLLUTANT DATA
                       *            [pollutant = HF gas, ideal gas, water]
   THERMOD =   2       *           HF thermodynamics model
   EXGASPOL= 2.9802E-08* -         ideal gas in pollutant (mole fraction)
   WATERPOL= 0.3500    * -         water in pollutant (mole fraction)
   CPGAS   =  29.01    * J/MOLE/C  specific heat of dry pollutant
   MWGAS   =  20.01    * KG/KMOLE  molecular weight of dry pollutant
   HEATGR  =  2.313    * .....     natural-convection heat group (dry pollutant)
