// The database scan: fuzzed database content through QMDBAS for a fixed compound table of seven
// entries (one name twice). Two plain readings of the scan run beside it: one of the rules
// (oracle.h): candidate names on columns 1 to 12, a matched group read as one I2 record and eleven
// 5E13.5 records, one group serving every entry of its name not yet filled, and the end at the
// last entry filled; and one that takes every candidate through a read statement of the record
// reader, as the scan did before it took candidates straight from the lines. The three must agree
// on ISTAT, on every entry's class and 52 values, and on how far the file was read.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "database/layout.h"
#include "database/scan.h"
#include "harness.h"
#include "oracle.h"

namespace {

using oracle::Kind;

const char* const kTable[] = {"METHANE", "WATER", "PROPANE", "WATER", "NITROGEN", "OXYGEN", "HF"};
constexpr int kEntries = 7;

struct Entry {
    std::string name;
    std::int32_t iclass = 0;
    std::vector<float> prop = std::vector<float>(53, 0.0f);
};

// The plain reading: ISTAT and the entries.
int model_scan(oracle::File& f, std::vector<Entry>& table) {
    std::vector<bool> filled(table.size(), false);
    std::size_t matches = 0;
    for (;;) {
        std::string name(12, ' ');
        const int st = f.text(12, name);
        if (st < 0) return 1;
        if (st > 0) return 2;
        bool wanted = false;
        for (const Entry& e : table) wanted = wanted || e.name == name;
        if (!wanted) continue;
        std::vector<std::int32_t> iclass = {0};
        std::vector<float> values(52, 0.0f);
        if (f.ints(Kind::I2, iclass) != 0) return 2;
        if (f.reals(Kind::E13, values) != 0) return 2;
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (filled[i] || table[i].name != name) continue;
            table[i].iclass = iclass[0];
            for (int j = 1; j <= 52; ++j)
                table[i].prop[static_cast<std::size_t>(j)] = values[static_cast<std::size_t>(j - 1)];
            filled[i] = true;
            if (++matches == table.size()) return 0;
        }
    }
}

// The scan with every candidate read by the record reader's statement (A).
std::int32_t statement_scan(qm::InputFile& db, qm::CompoundTable& table) {
    bool filled[qm::MAXCMP + 1] = {};
    int matches = 0;
    qm::CompoundGroup g;
    for (;;) {
        const qm::ReadOutcome st = qm::read_candidate(db, g.name);
        if (st < 0) return 1;
        if (st > 0) return 2;
        bool wanted = false;
        for (int i = 1; i <= table.NCOMP; ++i) wanted = wanted || table.CNAME[i] == g.name;
        if (!wanted) continue;
        if (qm::read_group_body(db, g) != qm::kRead) return 2;
        for (int i = 1; i <= table.NCOMP; ++i) {
            if (filled[i] || !(table.CNAME[i] == g.name)) continue;
            table.ICLASS[i] = g.ICLASS;
            for (int j = 1; j <= qm::NPROP; ++j) table.PROP[i][j] = g.PROP[j];
            filled[i] = true;
            if (++matches == table.NCOMP) return 0;
        }
    }
}

std::string padded(const char* s) {
    std::string t = s;
    t.resize(12, ' ');
    return t;
}

}  // namespace


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);

    // The compound table as the input check leaves it: names set, records cleared.
    qm::CompoundTable table;
    table.NCOMP = kEntries;
    std::vector<Entry> want(kEntries);
    for (int i = 1; i <= kEntries; ++i) {
        table.CNAME[i].assign(kTable[i - 1]);
        want[static_cast<std::size_t>(i - 1)].name = padded(kTable[i - 1]);
    }
    qm::InputFile db;
    db.open_memory(data, "FZ.QMD");

    oracle::File f(data);
    const int want_istat = model_scan(f, want);

    qm::CompoundTable by_statements = table;
    qm::InputFile db2;
    db2.open_memory(data, "FZ.QMD");
    std::int32_t istat = -1;
    std::int32_t istat2 = -1;
    try {
        istat = qm::QMDBAS(db, table);
        istat2 = statement_scan(db2, by_statements);
    } catch (const qm::RecordFailure& failure) {
        fuzz::fail("the scan failed", failure.message);
    }
    if (istat2 != istat || db2.line_number() != db.line_number())
        fuzz::fail("the scan and the scan by read statements differ",
                   "ISTAT " + std::to_string(istat) + " and " + std::to_string(istat2) + ", lines " +
                       std::to_string(db.line_number()) + " and " + std::to_string(db2.line_number()));
    for (int i = 1; i <= kEntries; ++i) {
        if (table.ICLASS[i] != by_statements.ICLASS[i] ||
            std::memcmp(table.PROP[i], by_statements.PROP[i], sizeof table.PROP[i]) != 0)
            fuzz::fail("the scan and the scan by read statements fill an entry differently", std::to_string(i));
    }
    const auto detail = [&] {
        return "ISTAT " + std::to_string(istat) + " want " + std::to_string(want_istat) + ", lines " +
               std::to_string(db.line_number()) + " want " + std::to_string(f.taken());
    };
    if (istat < 0 || istat > 2) fuzz::fail("ISTAT outside {0, 1, 2}", detail());
    if (istat != want_istat) fuzz::fail("ISTAT differs", detail());
    if (db.line_number() != static_cast<long>(f.taken())) fuzz::fail("lines read differ", detail());
    if (!db.is_open()) fuzz::fail("the scan disconnected the database", detail());
    for (int i = 1; i <= kEntries; ++i) {
        const Entry& e = want[static_cast<std::size_t>(i - 1)];
        if (table.ICLASS[i] != e.iclass) fuzz::fail("ICLASS differs", std::to_string(i) + " " + detail());
        for (int j = 1; j <= qm::NPROP; ++j) {
            const float got = table.PROP[i][j];
            if (!std::isfinite(got)) fuzz::fail("a value is not finite", std::to_string(i) + " " + detail());
            if (std::memcmp(&got, &e.prop[static_cast<std::size_t>(j)], sizeof got) != 0)
                fuzz::fail("PROP differs", std::to_string(i) + "," + std::to_string(j) + " " + detail());
        }
    }
    return 0;
}
