#include "links/species3.h"

#include "run/state.h"

namespace qm {

namespace {

constexpr Format kSpecies = fmt(
    "T4,'SPECIES = ',A12,',',1P,G11.4,',',I3/T15,4(1P,G11.4,','),1P,G11.4/T15,3(1P,G11.4,','),1P,G11.4");

}  // namespace

float EXGASPOL() { return (1.0f - XMOLE[IHF]) - XMOLE[IWATER]; }

void write_species3(const LinkFiles& files) {
    for (int i = 1; i <= NCOMP; ++i) {
        if (!has_species_group(i)) continue;
        const SpeciesValues v = species_values(i);
        write_links(files, kSpecies,
                    {CNAME[i], XMOLE[i], ICLASS[i], v.CPVAP, v.CPLIQ, v.HVAP, v.TCRIT, v.PCRIT, v.VPPAR[0], v.VPPAR[1],
                     v.VPPAR[2], v.VPPAR[3]});
    }
}

}  // namespace qm
