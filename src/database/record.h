// The compound record: 52 single-precision coefficients per compound, PROP[1..52], with the
// aerosol class beside it.
#pragma once

namespace qm {

// Scalars, by entry.
constexpr int TCRIT = 1;  // critical temperature, K
constexpr int PCMPA = 2;  // critical pressure, MPa
constexpr int VCRIT = 3;  // critical volume, m**3/kmol
constexpr int MMOL = 4;   // molecular mass, g/mol
constexpr int TBOIL = 5;  // normal boiling point, K
constexpr int FLLOW = 6;  // lower flammability limit, mole per cent
constexpr int FLUPP = 7;  // upper flammability limit, mole per cent

// Coefficient groups, by their first entry; members C1, C2, ... follow in entry order.
constexpr int CPLCOF = 8;   // C1..C5: liquid specific heat, J/(kmol K)
constexpr int CPVCOF = 13;  // C1..C8: vapour specific heat, J/(mol K)
constexpr int HVCOF = 21;   // C1..C17: heat of vaporisation in three ranges, kJ/mol
constexpr int RHLCOF = 38;  // C1..C3: saturated liquid density, kg/m**3
constexpr int VPPAR = 41;   // C1..C4: saturated vapour pressure (Wagner form), unit of PCMPA
constexpr int CNDCOF = 45;  // C1..C4: vapour thermal conductivity, W/(m K)
constexpr int VISCOF = 49;  // C1..C4: vapour dynamic viscosity, N s/m**2

}  // namespace qm
