#include "links/talmire.h"

#include "links/species3.h"

namespace qm {

namespace {

// The TALMIRE file has its comments in columns 28 and 41.
constexpr Format kGasdata = fmt("T28,'*'/'GASDATA',T28,'*  --------> POLLUTANT DATA'");
constexpr Format kModelHF = fmt(
    "T28,'*',T37,'[pollutant = HF gas, ideal gas, water]'/"
    "T4,'THERMOD =',I4,T28,'*',T41,'HF thermodynamics model'/"
    "T4,'EXGASPOL=',1P,G11.4,T28,'* -',T41,'ideal gas in pollutant (mole fraction)'");
constexpr Format kModelAerosol = fmt(
    "T28,'*',T37,'[pollutant = dry pollutant, water]'/"
    "T4,'THERMOD =',I4,T28,'*',T41,'Aerosol thermodynamics model'");
constexpr Format kWaterpol = fmt(
    "T4,'WATERPOL=',1P,G11.4,T28,'* -',T41,'Molar fraction water in wet pollutant'/"
    "T28,'*',T41,'(mole water/mole dry pollutant)'");
constexpr Format kDry = fmt(
    "T4,'CPGAS   =',1P,G11.4,T28,'* J/mole/K',T41,'Specific heat of dry pollutant'/"
    "T4,'MMGAS   =',1P,G11.4,T28,'* kg/kmole',T41,'Molecular mass of dry pollutant'/"
    "T4,'DIFFDT2 =',1P,G11.4,T28,'* m2/s/K2',T41,'Thermal diffusivity (scaled by T**2)'/"
    "T28,'*',T41,'(dry pollutant)'/"
    "T4,'VISCDT2 =',1P,G11.4,T28,'* m2/s/K2',T41,'Kinematic viscosity (scaled by T**2)'/"
    "T28,'*',T41,'(dry pollutant)'");

}  // namespace

void QMWTML(Run& run, const LinkSource& src) {
    OutputFile& f = open_link(run, src, LUTML, "TML");
    const LinkFiles tml{{&f, nullptr}, 1};
    const bool hf = pollutant_has_hf(src.table);
    write_banner(f, src, "TALMIRE", ".TML ");
    if (!hf) write_legend(tml, 7);
    write_title(tml, src);
    write<kGasdata>(f);
    if (hf) {
        write<kModelHF>(f, 2, EXGASPOL(src.table));
    } else {
        write<kModelAerosol>(f, 1);
    }
    write<kWaterpol>(f, src.table.XMOLE[src.table.IWATER]);
    write<kDry>(f, src.dry.CPGAS, src.dry.MMGAS, src.dry.DIFFDT2, src.dry.VISCDT2);
    if (!hf) write_species3(tml, src.table);
    run.disconnect(LUTML);
}

}  // namespace qm
