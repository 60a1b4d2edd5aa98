#include "links/plain.h"

#include "links/layout.h"
#include "run/state.h"
#include "run/units.h"

namespace qm {

namespace {

constexpr Format kGasdata = fmt(
    "T24,'*'/'GASDATA',T24,'*  --------> POLLUTANT DATA'/"
    "T24,'*',T37,'[pollutant = dry pollutant (aerosol), water]'");
constexpr Format kDry = fmt(
    "T4,'CPGAS   =',1P,G11.4,T24,'* J/MOLE/C',T36,'specific heat of dry pollutant'/"
    "T4,'MMGAS   =',1P,G11.4,T24,'* KG/KMOLE',T36,'molecular mass of dry pollutant'/"
    "T4,'HEATGR  =',1P,G11.4,T24,'* .....',T36,'heat group (used for BRESKOL link only)'");

constexpr Format kSpeciesOVL = fmt(
    "T4,'SPECIES = ',A12,',',1P,G13.6,',',I3/T12,4(1P,G13.6,','),1P,G13.6/"
    "T12,4(1P,G13.6,','),1P,G13.6/T12,1P,G13.6");
constexpr Format kSpeciesVKL = fmt(
    "T4,'SPECIES = ',A12,',',1P,G11.4,',',I3/T12,4(1P,G11.4,','),1P,G11.4/T12,5(1P,G11.4,','),1P,G11.4");
constexpr Format kSpeciesNDL = fmt(
    "T4,'SPECIES = ',A12,',',1P,G11.4,',',I3/T12,4(1P,G11.4,','),1P,G11.4/T12,5(1P,G11.4,','),1P,G11.4/"
    "T12,1P,G11.4,',',1P,G11.4");

struct PlainFile {
    int lu;
    const char* ext;
    const char* program;
    const char* ext_literal;
    int legend;             // records of the species legend
    const Format& species;  // the file's SPECIES group
    bool nidra;             // the NIDRA group adds TBOIL and VISVAP
};

void write_species(const PlainFile& f, int i) {
    const SpeciesValues v = species_values(i);
    if (f.nidra) {
        write(f.lu, f.species,
              {CNAME[i], XMOLE[i], ICLASS[i], v.CPVAP, v.CPLIQ, v.HVAP, v.TCRIT, v.PCRIT, v.VPPAR[0], v.VPPAR[1],
               v.VPPAR[2], v.VPPAR[3], v.MMOL, v.RHOLIQ, v.TBOIL, v.VISVAP});
    } else {
        write(f.lu, f.species,
              {CNAME[i], XMOLE[i], ICLASS[i], v.CPVAP, v.CPLIQ, v.HVAP, v.TCRIT, v.PCRIT, v.VPPAR[0], v.VPPAR[1],
               v.VPPAR[2], v.VPPAR[3], v.MMOL, v.RHOLIQ});
    }
}

void write_plain(const PlainFile& f) {
    open_link(f.lu, f.ext);
    const LinkFiles one{{f.lu, 0}, 1};
    write_banner(f.lu, f.program, f.ext_literal);
    write_legend(one, f.legend);
    write_title(one);
    write(f.lu, kGasdata, {});
    write_waterpol(one);
    write(f.lu, kDry, {CPGAS, MMGAS, HEATGR});
    for (int i = 1; i <= NCOMP; ++i) {
        if (has_species_group(i)) write_species(f, i);
    }
    close_link(one);
}

}  // namespace

void QMWOVL() { write_plain({LUOVL, "OVL", "ORVANTEKS", ".OVL ", 8, kSpeciesOVL, false}); }

void QMWVKL() { write_plain({LUVKL, "VKL", "VOSKA", ".VKL ", 8, kSpeciesVKL, false}); }

void QMWNDL() { write_plain({LUNDL, "NDL", "NIDRA", ".NDL ", 9, kSpeciesNDL, true}); }

}  // namespace qm
