// The database scan: fuzzed database content through QMDBAS for a fixed compound table of seven
// entries (one name twice). A plain reading of the scan runs beside it: candidate names on
// columns 1 to 12, a matched group read as one I2 record and eleven 5E13.5 records, one group
// serving every entry of its name not yet filled, and the end at the last entry filled. The two
// must agree on ISTAT, on every entry's class and 52 values, and on how far the file was read.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

    std::int32_t istat = -1;
    try {
        istat = qm::QMDBAS(db, table);
    } catch (const qm::RecordFailure& failure) {
        fuzz::fail("the scan failed", failure.message);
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
