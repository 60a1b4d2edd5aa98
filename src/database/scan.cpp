#include "database/scan.h"

#include "database/layout.h"

namespace qm {

std::int32_t QMDBAS(InputFile& db, CompoundTable& table) {
    bool filled[MAXCMP + 1] = {};
    int matches = 0;
    CompoundGroup g;
    for (;;) {
        const ReadOutcome st = read_candidate(db, g.name);
        if (st < 0) return 1;
        if (st > 0) return 2;
        bool wanted = false;
        for (int i = 1; i <= table.NCOMP; ++i) wanted = wanted || table.CNAME[i] == g.name;
        if (!wanted) continue;  // a heading, or a compound the run does not need
        if (read_group_body(db, g) != kRead) return 2;
        // One group serves every entry of its name not yet filled; a name met again later in
        // the file changes nothing.
        for (int i = 1; i <= table.NCOMP; ++i) {
            if (filled[i] || !(table.CNAME[i] == g.name)) continue;
            table.ICLASS[i] = g.ICLASS;
            for (int j = 1; j <= NPROP; ++j) table.PROP[i][j] = g.PROP[j];
            filled[i] = true;
            if (++matches == table.NCOMP) return 0;
        }
    }
}

}  // namespace qm
