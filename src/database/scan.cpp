#include "database/scan.h"

#include <cstdint>
#include <cstring>

#include "database/layout.h"

namespace qm {

namespace {

// A name of 12 characters as two numbers, for comparisons of a whole name at once.
struct Key {
    std::uint64_t head;
    std::uint32_t tail;
    bool operator==(const Key&) const = default;
};

Key key_of(const char* name12) {
    Key k;
    std::memcpy(&k.head, name12, 8);
    std::memcpy(&k.tail, name12 + 8, 4);
    return k;
}

// The candidate name of a record: what (A) reads into 12 characters, its first 12 columns
// blank-completed.
void candidate_of(std::string_view line, char (&name)[12]) {
    if (line.size() >= 12) {
        std::memcpy(name, line.data(), 12);
        return;
    }
    std::memset(name, ' ', 12);
    std::memcpy(name, line.data(), line.size());
}

}  // namespace

// Every record that is not part of a matched group is a candidate name. Candidates are taken
// straight from the lines the file layer delivers, as the read statement (A) would take them
// (a line is always readable as text: its outcome is the line's own), so that the records of
// compounds the run does not need cost no more than finding their line ends. Matched groups are
// read through the record reader.
std::int32_t QMDBAS(InputFile& db, CompoundTable& table) {
    bool filled[MAXCMP + 1] = {};
    int matches = 0;
    Key wanted_keys[MAXCMP];
    const int nkeys = table.NCOMP < MAXCMP ? table.NCOMP : MAXCMP;
    // The first characters of the names: most records (values, other compounds) differ there.
    bool first[256] = {};
    for (int i = 0; i < nkeys; ++i) {
        wanted_keys[i] = key_of(table.CNAME[i + 1].c);
        first[static_cast<unsigned char>(table.CNAME[i + 1].c[0])] = true;
    }
    CompoundGroup g;
    for (;;) {
        std::string_view line;
        const InputFile::Outcome o = db.next_line(line);
        if (o == InputFile::kEnd) return 1;
        if (o != InputFile::kLine) return 2;  // an over-long line, or the file layer failed
        if (!first[static_cast<unsigned char>(line.empty() ? ' ' : line[0])]) continue;
        char name[12];
        candidate_of(line, name);
        const Key key = key_of(name);
        bool wanted = false;
        for (int i = 0; i < nkeys && !wanted; ++i) wanted = wanted_keys[i] == key;
        if (!wanted) continue;  // a heading, or a compound the run does not need
        std::memcpy(g.name.c, name, 12);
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
