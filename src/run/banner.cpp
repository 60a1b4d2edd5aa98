#include "run/banner.h"

#include "records/writer.h"

namespace qm {

void write_banner(Run& run, const Text<8>& VERSN) {
    static constexpr Format kMaker = fmt("/A/A");
    static constexpr Format kSupport = fmt("/A/A/A/A/A");
    static constexpr Format kDisclaimer = fmt("/A/A/A/A/A/A");
    static constexpr Format kVersion = fmt("/A,A/A/A/");
    OutputFile& con = run.out(LUCON);
    write<kMaker>(con, " The QUELMORA model has been implemented as part of the",
                  " KELDRANE computer package by the maker of the package.");
    write<kSupport>(con, " The development of the programs of the KELDRANE package",
                    " has been supported by the maker's own research programme,",
                    " by national authorities for industrial safety and for the",
                    " environment, and by the industrial partners who took part",
                    " in testing and validating the programs.");
    write<kDisclaimer>(con, " Neither the maker of the package nor any of the other",
                       " sponsors accepts any liability for loss, damage or other",
                       " consequences of any kind that may result from the use of",
                       " the programs of the KELDRANE package or of the information",
                       " that they contain. Whoever uses the programs and their",
                       " results does so entirely at his or her own risk.");
    write<kVersion>(con, " QMMAIN    Version ", VERSN, " Copyright (C) by the maker of the KELDRANE package,",
                    " at its seat of business, 1986-2026. All rights reserved.");
}

}  // namespace qm
