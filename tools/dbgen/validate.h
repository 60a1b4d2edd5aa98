// Validation of the shipped records with the program's own correlations: vapour pressure at
// TBOIL, and vapour pressure, heat of vaporisation and liquid density between 0.5 and 0.9 TCRIT
// and ideal-gas heat capacity from 200 to 1000 K, against the reference equation of state where
// the compound has one, else against the published correlation the record was made from.
#pragma once

#include <string>
#include <vector>

#include "build.h"
#include "qmdfile.h"

namespace dbgen {

enum Property { kPsat = 0, kHvap, kRhol, kCp0, kProperties };
extern const char* const kPropertyNames[kProperties];

struct Deviation {
    int points = 0;
    double median = 0.0;  // of |record / reference - 1|, per cent
    double max = 0.0;
    double max_at = 0.0;  // temperature of the largest deviation, K
};

struct Validation {
    std::string name;
    bool eos = false;          // reference equation of state (else the source correlation)
    std::string reference;     // what was compared against
    double tboil_psat = 0.0;   // (psat(TBOIL) / 1 atm - 1), per cent, signed
    Deviation dev[kProperties];
};

// Bounds the tests hold each compound to: medians under 1 % and largest deviations under 5 %
// (psat at TBOIL within 2 %), except where a documented exception gives wider bounds.
struct Bound {
    double median = 1.0, max = 5.0;
    std::string reason;  // empty for the general aim
};
double tboil_bound(const std::string& name);
Bound bound(const std::string& name, Property p);
// The exceptions, for the documentation: compound, property, bound, reason.
struct Exception {
    std::string name;
    Property property;
    Bound bound;
};
const std::vector<Exception>& exceptions();

// Validates the records read from a database file; the compounds are matched to the built ones
// (for CAS numbers and source curves) by name.
std::vector<Validation> validate(const Sources& src, const std::vector<BuiltCompound>& built,
                                 const std::vector<ReadGroup>& records);

}  // namespace dbgen
