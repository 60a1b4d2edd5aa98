#include "links/talmire.h"

#include "links/layout.h"
#include "links/species3.h"
#include "run/state.h"
#include "run/units.h"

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

void QMWTML() {
    open_link(LUTML, "TML");
    const LinkFiles tml{{LUTML, 0}, 1};
    const bool hf = pollutant_has_hf();
    write_banner(LUTML, "TALMIRE", ".TML ");
    if (!hf) write_legend(tml, 7);
    write_title(tml);
    write(LUTML, kGasdata, {});
    if (hf) {
        write(LUTML, kModelHF, {2, EXGASPOL()});
    } else {
        write(LUTML, kModelAerosol, {1});
    }
    write(LUTML, kWaterpol, {XMOLE[IWATER]});
    write(LUTML, kDry, {CPGAS, MMGAS, DIFFDT2, VISCDT2});
    if (!hf) write_species3(tml);
    close_link(tml);
}

}  // namespace qm
