// The compounds of the shipped database, in file order: the name QUELMORA looks up, the
// compound, its CAS number (the key of every source table).
#pragma once

#include <string>
#include <vector>

namespace dbgen {

struct Compound {
    std::string name;    // upper case, at most 12 characters
    std::string common;  // the compound, as the source tables call it
    std::string cas;
    // No normal boiling point: the solid sublimes at one atmosphere (the triple-point pressure
    // lies above it), so the published "boiling points" are sublimation temperatures.
    bool sublimes = false;
};

const std::vector<Compound>& compounds();

}  // namespace dbgen
