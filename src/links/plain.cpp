#include "links/plain.h"

#include "links/formats.h"

namespace qm {

namespace {

using namespace links::plain;  // the formats: links/formats.h

// The SPECIES group of compound i: 14 values, and for NIDRA two more, TBOIL and VISVAP.
template <const Format& SPECIES, bool NIDRA>
void write_species(OutputFile& f, const CompoundTable& t, int i) {
    const SpeciesValues v = species_values(t, i);
    if constexpr (NIDRA) {
        write<SPECIES>(f, t.CNAME[i], t.XMOLE[i], t.ICLASS[i], v.CPVAP, v.CPLIQ, v.HVAP, v.TCRIT, v.PCRIT,
                       v.VPPAR[0], v.VPPAR[1], v.VPPAR[2], v.VPPAR[3], v.MMOL, v.RHOLIQ, v.TBOIL, v.VISVAP);
    } else {
        write<SPECIES>(f, t.CNAME[i], t.XMOLE[i], t.ICLASS[i], v.CPVAP, v.CPLIQ, v.HVAP, v.TCRIT, v.PCRIT,
                       v.VPPAR[0], v.VPPAR[1], v.VPPAR[2], v.VPPAR[3], v.MMOL, v.RHOLIQ);
    }
}

// One file of the plain form: `legend` records of the species legend, and its SPECIES group.
template <const Format& SPECIES, bool NIDRA>
void write_plain(Run& run, const LinkSource& src, int lu, const links::LinkFileKind& kind) {
    OutputFile& f = open_link(run, src, lu, kind.ext);
    const LinkFiles one{{&f, nullptr}, 1};
    write_banner(f, src, kind.program, kind.ext_literal);
    write_legend(one, kind.legend);
    write_title(one, src);
    write<kGasdata>(f);
    write_waterpol(one, src);
    write<kDry>(f, src.dry.CPGAS, src.dry.MMGAS, src.dry.HEATGR);
    for (int i = 1; i <= src.table.NCOMP; ++i) {
        if (has_species_group(src.table, i)) write_species<SPECIES, NIDRA>(f, src.table, i);
    }
    run.disconnect(lu);
}

}  // namespace

void QMWOVL(Run& run, const LinkSource& src) { write_plain<kSpeciesOVL, false>(run, src, LUOVL, links::kOVL); }

void QMWVKL(Run& run, const LinkSource& src) { write_plain<kSpeciesVKL, false>(run, src, LUVKL, links::kVKL); }

void QMWNDL(Run& run, const LinkSource& src) { write_plain<kSpeciesNDL, true>(run, src, LUNDL, links::kNDL); }

}  // namespace qm
