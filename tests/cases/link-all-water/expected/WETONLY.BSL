* ----------------- QUELMORA/BRESKOL-S link file WETONLY .BSL ------------------
*                   BRESKOL-S input data from program QUELMORA 
*
* For each compound in pollutant (excluding water) data in SPECIES keyword are:
* - line 1: name of species, mole fraction in pollutant, aerosol class
* - line 2: specific heats of vapour and liquid (J/mole/C)
*           heat of vaporisation (J/mole)
*           critical temperature (K), critical pressure (atm)
* - line 3: vapour-pressure function fitting parameters (-)
* ------------------------------------------------------------------------------

TITLE                                                   
                       *
GASDATA                *  --------> POLLUTANT DATA
                       *            [pollutant = dry pollutant, water]
   THERMOD =   1       *           Aerosol thermodynamics model
   WATERPOL=  1.000    * -         water in pollutant (mole fraction)
   CPGAS   = 0.0000E+00* J/MOLE/C  specific heat of dry pollutant
   MWGAS   = 0.0000E+00* KG/KMOLE  molecular weight of dry pollutant
   HEATGR  = 0.0000E+00* .....     natural-convection heat group (dry pollutant)
