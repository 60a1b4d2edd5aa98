#include "links/breskol.h"

#include "links/layout.h"
#include "links/species3.h"
#include "run/state.h"
#include "run/units.h"

namespace qm {

namespace {

constexpr Format kControl = fmt(
    "T24,'*'/'CONTROL',T24,'*  --------> CONTROL PARAMETERS'/T24,'*'/"
    "'   ISURF   =   3',T24,'*',T36,'code for surface heat/water transfer'");
constexpr Format kGasdata = fmt("T24,'*'/'GASDATA',T24,'*  --------> POLLUTANT DATA'");
constexpr Format kModelHF = fmt(
    "T24,'*',T37,'[pollutant = HF gas, ideal gas, water]'/"
    "T4,'THERMOD =',I4,T24,'*',T36,'HF thermodynamics model'/"
    "T4,'EXGASPOL=',1P,G11.4,T24,'* -',T36,'ideal gas in pollutant (mole fraction)'");
constexpr Format kModelAerosol = fmt(
    "T24,'*',T37,'[pollutant = dry pollutant, water]'/"
    "T4,'THERMOD =',I4,T24,'*',T36,'Aerosol thermodynamics model'");
constexpr Format kDry = fmt(
    "T4,'CPGAS   =',1P,G11.4,T24,'* J/MOLE/C',T36,'specific heat of dry pollutant'/"
    "T4,'MWGAS   =',1P,G11.4,T24,'* KG/KMOLE',T36,'molecular weight of dry pollutant'/"
    "T4,'HEATGR  =',1P,G11.4,T24,'* .....',T36,'natural-convection heat group (dry pollutant)'");
constexpr Format kCloud = fmt(
    "T24,'*'/'CLOUD',T24,'*  --------> CLOUD OUTPUT CONTROL'/T24,'*'/"
    "T4,'CUV     =',1P,G11.4,T24,'* -',T36,'upper concentration limit ','(vol%)'/"
    "T4,'CLV     =',1P,G11.4,T24,'* -',T36,'lower concentration limit ','(vol%)'");

}  // namespace

void QMWBRS() {
    open_link(LUBSL, "BSL");
    open_link(LUBTL, "BTL");
    const LinkFiles both{{LUBSL, LUBTL}, 2};
    const bool hf = pollutant_has_hf();
    write_banner(LUBSL, "BRESKOL-S", ".BSL ");
    write_banner(LUBTL, "BRESKOL-T", ".BTL ");
    if (!hf) write_legend(both, 7);
    write_title(both);
    if (hf) write_links(both, kControl, {});
    write_links(both, kGasdata, {});
    if (hf) {
        write_links(both, kModelHF, {2, EXGASPOL()});
    } else {
        write_links(both, kModelAerosol, {1});
    }
    write_waterpol(both);
    write_links(both, kDry, {CPGAS, MMGAS, HEATGR});
    if (!hf) write_species3(both);
    if (UFL > 0.0f) {
        const float CUV = 100.0f * UFL;
        const float CLV = 100.0f * LFL;
        write_links(both, kCloud, {CUV, CLV});
    }
    close_link(both);
}

}  // namespace qm
