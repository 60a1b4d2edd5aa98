#include "links/breskol.h"

#include "links/species3.h"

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

void QMWBRS(Run& run, const LinkSource& src) {
    OutputFile& bsl = open_link(run, src, LUBSL, "BSL");
    OutputFile& btl = open_link(run, src, LUBTL, "BTL");
    const LinkFiles both{{&bsl, &btl}, 2};
    const CompoundTable& t = src.table;
    const bool hf = pollutant_has_hf(t);
    write_banner(bsl, src, "BRESKOL-S", ".BSL ");
    write_banner(btl, src, "BRESKOL-T", ".BTL ");
    if (!hf) write_legend(both, 7);
    write_title(both, src);
    if (hf) write_links<kControl>(both);
    write_links<kGasdata>(both);
    if (hf) {
        write_links<kModelHF>(both, 2, EXGASPOL(t));
    } else {
        write_links<kModelAerosol>(both, 1);
    }
    write_waterpol(both, src);
    write_links<kDry>(both, src.dry.CPGAS, src.dry.MMGAS, src.dry.HEATGR);
    if (!hf) write_species3(both, t);
    if (src.dry.UFL > 0.0f) {
        const float CUV = 100.0f * src.dry.UFL;
        const float CLV = 100.0f * src.dry.LFL;
        write_links<kCloud>(both, CUV, CLV);
    }
    run.disconnect(LUBSL);
    run.disconnect(LUBTL);
}

}  // namespace qm
