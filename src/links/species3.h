// The three-record SPECIES groups and the model choice that the TALMIRE and BRESKOL files share.
#pragma once

#include "links/layout.h"

namespace qm {

// The share of ideal gas for the HF model: the part of the pollutant that is neither HF nor
// water, (1 - XMOLE(IHF)) - XMOLE(IWATER).
float EXGASPOL(const CompoundTable& table);

// A SPECIES group of three records for every compound that has one, in table order; each
// group goes to every file before the next compound is taken.
void write_species3(const LinkFiles& files, const CompoundTable& table);

}  // namespace qm
