// Molecular formulas from the databank's condensed structure formulas (CH3(CH2)4CH3, (C6H5)Cl,
// OCO, -CH(CH3)CH2CH2CH(CH3)(CH2)2-): the atoms counted, written in Hill order, and the molar
// mass they add up to, which checks the reading against the databank's own molecular weight.
#pragma once

#include <map>
#include <string>

namespace dbgen {

using Atoms = std::map<std::string, int>;

// Counts the atoms; element symbols, counts after a symbol or a closing parenthesis, nested
// parentheses; the bond marks - = # are passed over. Throws on anything else.
Atoms parse_formula(const std::string& structure);

// Hill order: C, then H, then the others alphabetically (all alphabetically without carbon).
std::string hill_formula(const Atoms& atoms);

// g/mol, from the standard atomic weights; throws on an element it does not know.
double formula_mass(const Atoms& atoms);

}  // namespace dbgen
