// The property correlations: pure functions of a temperature (K) and one coefficient group of a
// compound record. All arithmetic is single precision in the order written; outside their
// domain they return what IEEE arithmetic gives (NaN or an infinity).
#pragma once

namespace qm {

// Liquid specific heat, J/(kmol K): C1 + C2 T + C3 T**2 + C4 T**3 + C5 T**4.
float QMPOL5(float T, const float* C);
// Vapour specific heat, J/(mol K): polynomial of degree 5, then C7 / T, then C8 / T**2.
float QMPOL8(float T, const float* C);
// Heat of vaporisation, kJ/mol, in three ranges: below C1 + 273.15 K, above C6 + 273.15 K, and
// the polynomial in Tr between them (both switch temperatures included).
float QMHVAP(float T, float Tc, const float* C);
// Saturated liquid density, kg/m**3: C1 (1 + C2 tau**(1/3) + C3 tau).
float QMRHOL(float T, float Tc, const float* C);
// Saturated vapour pressure in the unit of Pc: Pc exp(E), E the Wagner sum over Tr, bounded to
// -50..50.
float QMPSAT(float T, float Tc, float Pc, const float* C);
// Vapour thermal conductivity, W/(m K): C1 T**C2 / (1 + C3 / T + C4 / T**2).
float QMCNDV(float T, const float* C);
// Vapour dynamic viscosity, N s/m**2: the same equation with its own coefficients.
float QMVISV(float T, const float* C);

}  // namespace qm
