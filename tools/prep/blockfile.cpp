#include "blockfile.h"

#include "records/text.h"
#include "records/writer.h"

namespace qmprep {

namespace {

constexpr qm::Format kKeyword = qm::fmt("(A)");
constexpr qm::Format kCounts = qm::fmt("(3I10)");
constexpr qm::Format kFlag = qm::fmt("(A)");
constexpr qm::Format kText = qm::fmt("(A)");
// Five values a record in the 16 columns of the E16.8 fields that QUELMORA reads.
constexpr qm::Format kValue = qm::fmt("(5(1P,G16.9))");
constexpr qm::Format kTrailing = qm::fmt("(I10)");

// The items of one block, row by row.
struct BlockItems {
    std::int32_t rows = 0;
    std::int32_t items = 0;  // a row
    std::vector<qm::Text<12>> texts;
    std::vector<float> values;
};

BlockItems items_of(const Block& b) {
    BlockItems it;
    if (b.keyword == "TITLE") {
        // As many 12-character items as the title needs, at least one.
        const std::size_t n = b.title.empty() ? 1 : (b.title.size() + 11) / 12;
        it.rows = 1;
        it.items = static_cast<std::int32_t>(n);
        for (std::size_t k = 0; k < n; ++k) {
            it.texts.emplace_back(k * 12 < b.title.size() ? std::string_view(b.title).substr(k * 12, 12) : "");
            it.values.push_back(0.0f);
        }
    } else if (b.keyword == "SPECIES") {
        it.rows = static_cast<std::int32_t>(b.species.size());
        it.items = 2;
        for (const SpeciesRow& s : b.species) {
            it.texts.emplace_back(s.name);
            it.values.push_back(0.0f);
            it.texts.emplace_back("");
            it.values.push_back(s.percent);
        }
    } else if (b.keyword == "MINTEMP" || b.keyword == "MAXTEMP" || b.keyword == "DIFTEMP") {
        it.rows = 1;
        it.items = 1;
        it.texts.emplace_back("");
        it.values.push_back(b.value);
    }
    return it;
}

}  // namespace

void write_block_file(qm::RecordSink& out, const Readable& r) {
    for (std::size_t k = 0; k < r.blocks.size(); ++k) {
        const Block& b = r.blocks[k];
        const BlockItems it = items_of(b);
        qm::write(out, kKeyword, {std::string_view(b.keyword)});
        qm::write(out, kCounts, {0, it.rows, it.items});
        if (it.items > 0) {
            for (std::size_t n = 0; n < it.texts.size(); ++n) qm::write(out, kFlag, {"V"});
            for (const qm::Text<12>& t : it.texts) qm::write(out, kText, {t});
            for (std::size_t n = 0; n < it.values.size(); n += 5) {
                const float* v = it.values.data() + n;
                switch (it.values.size() - n) {
                    case 1: qm::write(out, kValue, {v[0]}); break;
                    case 2: qm::write(out, kValue, {v[0], v[1]}); break;
                    case 3: qm::write(out, kValue, {v[0], v[1], v[2]}); break;
                    case 4: qm::write(out, kValue, {v[0], v[1], v[2], v[3]}); break;
                    default: qm::write(out, kValue, {v[0], v[1], v[2], v[3], v[4]}); break;
                }
            }
        }
        const std::string next = k + 1 < r.blocks.size() ? r.blocks[k + 1].keyword : "";
        qm::write(out, kKeyword, {std::string_view(next)});
        qm::write(out, kTrailing, {0});
    }
}

void write_run_name_file(qm::RecordSink& out, const std::string& runnam, const std::string& dbpath) {
    static constexpr qm::Format kRecord = qm::fmt("(A)");
    qm::write(out, kRecord, {std::string_view(runnam)});
    qm::write(out, kRecord, {"PC "});
    qm::write(out, kRecord, {std::string_view(dbpath)});
}

}  // namespace qmprep
