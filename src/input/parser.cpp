#include "input/parser.h"

#include <algorithm>
#include <cstdint>

#include "input/block.h"
#include "records/writer.h"
#include "run/errors.h"
#include "run/state.h"
#include "run/units.h"

namespace qm {

namespace {

constexpr int kPasses = 9999;  // bound of every loop of the parser

// The pollutant group after its POLLUTAN block: SPECIES blocks, then perhaps ENDLEV.
void pollutant_group(int& INPERR) {
    NSPEC = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
        if (NXTKEY == "SPECIES") {
            QMBLCK(LUINP);
            // The running count is kept at its true value, however large the declared counts.
            NSPEC += NROWS;
            if (NSPEC > MAXSPC) {
                QMERRS(21, INPERR);
                continue;
            }
            // Row r fills entry k = NSPEC - NROWS + r; only the rows whose entry lies in the
            // species list are visited, however many the block declares.
            const std::int64_t base = NSPEC - NROWS;
            const std::int64_t first = std::max<std::int64_t>(1, 1 - base);
            const std::int64_t last = std::min<std::int64_t>(NROWS, MAXSPC - base);
            for (std::int64_t r = first; r <= last; ++r) {
                const std::int64_t k = base + r;
                QMGETC(SPNAME[k], static_cast<int>(r), 1);
                QMGETR(SPFRAC[k], static_cast<int>(r), 2);
            }
        } else if (NXTKEY == "ENDLEV") {
            QMBLCK(LUINP);
            return;
        } else {
            return;
        }
    }
}

// The output group after its OUTPUT block: MINTEMP, MAXTEMP and DIFTEMP blocks, then perhaps
// ENDLEV.
void output_group() {
    for (int pass = 0; pass < kPasses; ++pass) {
        if (NXTKEY == "MINTEMP") {
            QMBLCK(LUINP);
            QMGETR(MINTEMP, 1, 1);
        } else if (NXTKEY == "MAXTEMP") {
            QMBLCK(LUINP);
            QMGETR(MAXTEMP, 1, 1);
        } else if (NXTKEY == "DIFTEMP") {
            QMBLCK(LUINP);
            QMGETR(DIFTEMP, 1, 1);
        } else if (NXTKEY == "ENDLEV") {
            QMBLCK(LUINP);
            return;
        } else {
            return;
        }
    }
}

[[noreturn]] void unknown_keyword() {
    write_list(output_unit(LUCON), {" ERROR in input keyword sequence; keyword = ", BLKKEY});
    int none = 0;
    QMERRS(2, none);
    fail_run(" ERROR: the run did not end after an unknown keyword");
}

}  // namespace

void QMINPT(int& INPERR) {
    for (int pass = 0; pass < kPasses; ++pass) {
        QMBLCK(LUINP);
        if (BLKKEY == "TITLE") {
            QMGETT(TITLE, 1);
        } else if (BLKKEY == "POLLUTAN") {
            pollutant_group(INPERR);
        } else if (BLKKEY == "OUTPUT") {
            output_group();
        } else if (BLKKEY == "PROJECT" || BLKKEY == "LAST") {
            break;
        } else {
            unknown_keyword();
        }
    }
    disconnect_unit(LUINP);
}

}  // namespace qm
