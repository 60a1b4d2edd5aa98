#include "database/dbscan.h"

#include "records/reader.h"
#include "run/state.h"
#include "run/units.h"

namespace qm {

namespace {

constexpr Format kName = fmt("(A)");
constexpr Format kClass = fmt("(I2)");
constexpr Format kValues = fmt("(5E13.5)");

}  // namespace

int read_candidate(InputFile& db, Text<12>& name) { return read_status(db, kName, {name}); }

int read_group_body(InputFile& db, CompoundGroup& g) {
    const int st = read_status(db, kClass, {g.iclass});
    if (st != 0) return st;
    return read_status(db, kValues, {Target(g.prop + 1, 52)});
}

void QMDBAS(std::int32_t& ISTAT) {
    InputFile& db = input_unit(LUDB);
    bool filled[MAXCMP + 1] = {};
    int matches = 0;
    CompoundGroup g;
    for (;;) {
        const int st = read_candidate(db, g.name);
        if (st < 0) {
            ISTAT = 1;
            return;
        }
        if (st > 0) {
            ISTAT = 2;
            return;
        }
        bool wanted = false;
        for (int i = 1; i <= NCOMP; ++i) wanted = wanted || CNAME[i] == g.name;
        if (!wanted) continue;  // a heading, or a compound the run does not need
        if (read_group_body(db, g) != 0) {
            ISTAT = 2;
            return;
        }
        // One group serves every entry of its name not yet filled; a name met again later in
        // the file changes nothing.
        for (int i = 1; i <= NCOMP; ++i) {
            if (filled[i] || !(CNAME[i] == g.name)) continue;
            ICLASS[i] = g.iclass;
            for (int j = 1; j <= NPROP; ++j) PROP[i][j] = g.prop[j];
            filled[i] = true;
            if (++matches == NCOMP) {
                ISTAT = 0;
                return;
            }
        }
    }
}

}  // namespace qm
