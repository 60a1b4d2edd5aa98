#include "links/layout.h"

#include "database/record.h"
#include "properties/correlations.h"
#include "run/errors.h"
#include "run/startup.h"
#include "run/state.h"
#include "run/units.h"

namespace qm {

namespace {

constexpr Format kBanner =
    fmt("'* ',17('-'),' QUELMORA/',A,' link file ',A8,A,18('-')/'*',T21,A,' input data from program QUELMORA '");
constexpr Format kLegend = fmt(
    "'*'/'* For each compound in pollutant (excluding water) ','data in SPECIES keyword are:'/"
    "'* - line 1: name of species, mole fraction in pollutant, ','aerosol class'/"
    "'* - line 2: specific heats of vapour and liquid (J/mole/C)'/"
    "'*           heat of vaporisation (J/mole)'/"
    "'*           critical temperature (K), critical pressure (atm)'/"
    "'* - line 3: vapour-pressure function fitting parameters (-)'");
constexpr Format kLegend8 = fmt("'*           molecular mass (g/mole), liquid density (kg/m**3)'");
constexpr Format kLegend9 = fmt("'*           normal boiling point (K), vapour viscosity (Ns/m2)'");
constexpr Format kTitle = fmt("'* ',78('-')//'TITLE ',A50");
constexpr Format kWaterpol = fmt("T4,'WATERPOL=',1P,G11.4,T24,'* -',T36,'water in pollutant (mole fraction)'");

}  // namespace

void open_link(int lu, std::string_view ext) {
    int ios = 0;
    QMOPEN(lu, RUNNAM, ext, "NEW", ios);
    if (ios != 0) QMERRS(105, ios);
}

void close_link(const LinkFiles& files) {
    for (int k = 0; k < files.n; ++k) disconnect_unit(files.lu[k]);
}

void write_links(const LinkFiles& files, const Format& f, std::initializer_list<Item> items) {
    for (int k = 0; k < files.n; ++k) write(files.lu[k], f, items);
}

void write_banner(int lu, std::string_view program, std::string_view ext_literal) {
    write(lu, kBanner, {program, RUNNAM, ext_literal, program});
}

void write_legend(const LinkFiles& files, int records) {
    write_links(files, kLegend, {});
    if (records >= 8) write_links(files, kLegend8, {});
    if (records >= 9) write_links(files, kLegend9, {});
}

void write_title(const LinkFiles& files) { write_links(files, kTitle, {TITLE}); }

void write_waterpol(const LinkFiles& files) { write_links(files, kWaterpol, {XMOLE[IWATER]}); }

SpeciesValues species_values(int i) {
    const float* p = PROP[i];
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

bool has_species_group(int i) { return XMOLE[i] > 0.0f && i != IWATER; }

bool pollutant_has_hf() { return XMOLE[IHF] > 0.0f; }

}  // namespace qm
