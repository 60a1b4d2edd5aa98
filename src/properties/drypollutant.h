// The properties of the dry pollutant (the pollutant without its water) at 20 C.
#pragma once

#include "database/table.h"

namespace qm {

struct DryPollutant {
    float CPGAS = 0.0f;    // specific heat of the vapour, J/(mol K)
    float MMGAS = 0.0f;    // molecular mass, kg/kmol
    float HEATGR = 0.0f;   // natural-convection heat group
    float DIFFDT2 = 0.0f;  // thermal diffusivity / T**2, m**2/(s K**2)
    float VISCDT2 = 0.0f;  // kinematic viscosity / T**2, m**2/(s K**2)
    float UFL = 0.0f;      // flammability limits (mole fractions) of a compound above 99 %, else 0
    float LFL = 0.0f;
};

// MMGAS, CPGAS, HEATGR, DIFFDT2 and VISCDT2 as means over the dry compounds, weighted by mole
// fraction; UFL and LFL of a compound that makes up more than 99 % of the pollutant.
DryPollutant QMDRYP(const CompoundTable& table);

// The natural heat-convection group 1000 cp (alpha**2 / (nu T**2))**(1/3), in the order
// 1000 cp ((alpha / (nu T))**2 nu)**(1/3).
float heat_group(float cp, float alpha, float nu, float T);

}  // namespace qm
