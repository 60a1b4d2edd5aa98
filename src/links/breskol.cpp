#include "links/breskol.h"

#include "links/formats.h"
#include "links/species3.h"

namespace qm {

namespace {

using namespace links::breskol;  // the formats: links/formats.h

}  // namespace

void QMWBRS(Run& run, const LinkSource& src) {
    OutputFile& bsl = open_link(run, src, LUBSL, links::kBSL.ext);
    OutputFile& btl = open_link(run, src, LUBTL, links::kBTL.ext);
    const LinkFiles both{{&bsl, &btl}, 2};
    const CompoundTable& t = src.table;
    const bool hf = pollutant_has_hf(t);
    write_banner(bsl, src, links::kBSL.program, links::kBSL.ext_literal);
    write_banner(btl, src, links::kBTL.program, links::kBTL.ext_literal);
    if (!hf) write_legend(both, links::kBSL.legend);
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
