#include "links/layout.h"

#include "base/errors.h"
#include "database/record.h"
#include "links/formats.h"
#include "properties/correlations.h"

namespace qm {

namespace {

using namespace links;  // the formats: links/formats.h

}  // namespace

OutputFile& open_link(Run& run, const LinkSource& src, int lu, std::string_view ext) {
    std::int32_t ios = 0;
    QMOPEN(run, lu, src.id.RUNNAM, ext, "NEW", ios);
    if (ios != 0) QMERRS<ErrorCode::LinkFile>(run, ios);
    return run.out(lu);
}

void write_banner(OutputFile& f, const LinkSource& src, std::string_view program, std::string_view ext_literal) {
    write<kBanner>(f, program, src.id.RUNNAM, ext_literal, program);
}

void write_legend(const LinkFiles& files, int records) {
    write_links<kLegend>(files);
    if (records >= 8) write_links<kLegend8>(files);
    if (records >= 9) write_links<kLegend9>(files);
}

void write_title(const LinkFiles& files, const LinkSource& src) { write_links<kTitle>(files, src.TITLE); }

void write_waterpol(const LinkFiles& files, const LinkSource& src) {
    write_links<kWaterpol>(files, src.table.XMOLE[src.table.IWATER]);
}

SpeciesValues species_values(const CompoundTable& table, int i) {
    const float* p = table.PROP[i];
    SpeciesValues v{};
    const float m = T20 >= p[TCRIT] ? p[TCRIT] : T20;
    v.TAVE = 0.5f * (p[TBOIL] + m);
    v.CPVAP = QMPOL8(T20, p + CPVCOF);
    v.CPLIQ = QMPOL5(v.TAVE, p + CPLCOF) / 1000.0f;
    v.HVAP = QMHVAP(v.TAVE, p[TCRIT], p + HVCOF) * 1000.0f;
    v.TCRIT = p[TCRIT];
    v.PCRIT = p[PCMPA] / PATM;
    for (int k = 0; k < 4; ++k) v.VPPAR[k] = p[VPPAR + k];
    v.MMOL = p[MMOL];
    v.RHOLIQ = QMRHOL(v.TAVE, p[TCRIT], p + RHLCOF);
    v.TBOIL = p[TBOIL];
    v.VISVAP = QMVISV(T20, p + VISCOF);
    return v;
}

bool has_species_group(const CompoundTable& table, int i) { return table.XMOLE[i] > 0.0f && i != table.IWATER; }

bool pollutant_has_hf(const CompoundTable& table) { return table.XMOLE[table.IHF] > 0.0f; }

}  // namespace qm
