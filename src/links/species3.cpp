#include "links/species3.h"

#include "links/formats.h"

namespace qm {

namespace {

using namespace links;  // the formats: links/formats.h

}  // namespace

float EXGASPOL(const CompoundTable& table) { return (1.0f - table.XMOLE[table.IHF]) - table.XMOLE[table.IWATER]; }

void write_species3(const LinkFiles& files, const CompoundTable& table) {
    for (int i = 1; i <= table.NCOMP; ++i) {
        if (!has_species_group(table, i)) continue;
        const SpeciesValues v = species_values(table, i);
        write_links<kSpecies3>(files, table.CNAME[i], table.XMOLE[i], table.ICLASS[i], v.CPVAP, v.CPLIQ, v.HVAP,
                               v.TCRIT, v.PCRIT, v.VPPAR[0], v.VPPAR[1], v.VPPAR[2], v.VPPAR[3]);
    }
}

}  // namespace qm
