#include "links/talmire.h"

#include "links/formats.h"
#include "links/species3.h"

namespace qm {

namespace {

using namespace links::talmire;  // the formats, comments in columns 28 and 41: links/formats.h

}  // namespace

void QMWTML(Run& run, const LinkSource& src) {
    OutputFile& f = open_link(run, src, LUTML, links::kTML.ext);
    const LinkFiles tml{{&f, nullptr}, 1};
    const bool hf = pollutant_has_hf(src.table);
    write_banner(f, src, links::kTML.program, links::kTML.ext_literal);
    if (!hf) write_legend(tml, links::kTML.legend);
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
