// The properties of the dry pollutant (the pollutant without its water) at 20 C.
#pragma once

namespace qm {

// MMGAS, CPGAS, HEATGR, DIFFDT2 and VISCDT2 as means over the dry compounds, weighted by mole
// fraction; UFL and LFL of a compound that makes up more than 99 % of the pollutant.
void QMDRYP();

// The natural heat-convection group 1000 cp (alpha**2 / (nu T**2))**(1/3), in the order
// 1000 cp ((alpha / (nu T))**2 nu)**(1/3).
float heat_group(float cp, float alpha, float nu, float T);

}  // namespace qm
