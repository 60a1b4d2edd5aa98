// A plain reading of the keyword-block file and of the parser's grammar, written apart from the
// program (block reader, QMINPT) from the file layout and the grammar, for the harnesses to
// compare with. Records are read through oracle.h.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "oracle.h"

namespace fuzz {

// The plain reading of the input file.
class ParserModel {
    static constexpr int kPasses = 9999;
    using Kind = oracle::Kind;

public:
    explicit ParserModel(std::string_view data) : f_(data) {
        for (auto& row : flag_) std::fill(std::begin(row), std::end(row), ' ');
        for (auto& row : text_) std::fill(std::begin(row), std::end(row), std::string(12, ' '));
        for (auto& row : value_) std::fill(std::begin(row), std::end(row), 0.0f);
        for (auto& s : spname) s.assign(12, ' ');
        std::fill(std::begin(spfrac), std::end(spfrac), 0.0f);
    }

    enum class End { Normal, Code2, ReaderEnd, ReaderError };

    // Results.
    End end = End::Normal;
    std::string title = std::string(50, ' ');
    std::int64_t nspec = 0;
    std::string spname[11];
    float spfrac[11];
    float mintemp = -273.0f, maxtemp = 300.0f, diftemp = 20.0f;
    int inperr = 0;
    int code21 = 0;
    std::string blkkey = std::string(8, ' ');
    std::size_t lines() const { return f_.taken(); }

    void parse() {
        try {
            for (int pass = 0; pass < kPasses; ++pass) {
                block();
                if (is(blkkey, "TITLE")) {
                    get_title();
                } else if (is(blkkey, "POLLUTAN")) {
                    pollutant();
                } else if (is(blkkey, "OUTPUT")) {
                    output();
                } else if (is(blkkey, "PROJECT") || is(blkkey, "LAST")) {
                    break;
                } else {
                    end = End::Code2;
                    return;
                }
            }
            end = End::Normal;
        } catch (const Stop& s) {
            end = s.outcome < 0 ? End::ReaderEnd : End::ReaderError;
        }
    }

private:
    struct Stop {
        int outcome;
    };

    static bool is(const std::string& field, const char* keyword) {
        std::string k = keyword;
        k.resize(8, ' ');
        return field == k;
    }

    void must(int st) {
        if (st != 0) throw Stop{st};
    }

    // Item k of a section in row order: row k / NITEMS + 1, item k % NITEMS + 1; kept only
    // within the 10 x 16 tables.
    bool cell(std::int64_t k, int& row, int& item) const {
        const std::int64_t r = k / nitems_ + 1, j = k % nitems_ + 1;
        if (r > 10 || j > 16) return false;
        row = static_cast<int>(r);
        item = static_cast<int>(j);
        return true;
    }

    void block() {
        must(f_.text(8, blkkey));
        std::vector<std::int32_t> counts = {0, nrows_, nitems_};
        must(f_.ints(Kind::I3x10, counts));
        nrows_ = counts[1];
        nitems_ = counts[2];
        if (nitems_ != 0) {
            const std::int64_t n = nrows_ > 0 && nitems_ > 0 ? std::int64_t{nrows_} * nitems_ : 0;
            int row = 0, item = 0;
            if (n == 0) {
                must(f_.skip());
                must(f_.skip());
                must(f_.skip());
            } else {
                for (std::int64_t k = 0; k < n; ++k) {
                    std::string flag(1, ' ');
                    must(f_.text(1, flag));
                    if (cell(k, row, item)) flag_[item][row] = flag[0];
                }
                for (std::int64_t k = 0; k < n; ++k) {
                    std::string text(12, ' ');
                    must(f_.text(12, text));
                    if (cell(k, row, item)) text_[item][row] = text;
                }
                for (std::int64_t k = 0; k < n; k += 5) {
                    std::vector<float> v(static_cast<std::size_t>(std::min<std::int64_t>(5, n - k)), 0.0f);
                    must(f_.reals(Kind::E16, v));
                    for (std::size_t m = 0; m < v.size(); ++m) {
                        if (cell(k + static_cast<std::int64_t>(m), row, item)) value_[item][row] = v[m];
                    }
                }
            }
        }
        must(f_.text(8, nxtkey_));
        std::vector<std::int32_t> trailing = {0};
        must(f_.ints(Kind::I10, trailing));
    }

    bool given(std::int64_t row, int item) const { return row >= 1 && row <= 10 && flag_[item][row] != 'B'; }

    void get_title() {
        if (!given(1, 1)) return;
        std::string joined;
        for (int j = 1; j <= 6; ++j) joined += text_[j][1];
        title = joined.substr(0, 50);
        const std::int64_t kept = 12 * std::int64_t{nitems_};
        for (std::int64_t c = std::max<std::int64_t>(kept, 0); c < 50; ++c) title[static_cast<std::size_t>(c)] = ' ';
    }

    void pollutant() {
        nspec = 0;
        for (int pass = 0; pass < kPasses; ++pass) {
            if (is(nxtkey_, "SPECIES")) {
                block();
                nspec += nrows_;
                if (nspec > 10) {
                    ++code21;
                    inperr = 2;
                    continue;
                }
                // Row r goes to entry nspec - nrows + r; only entries 1..10 from rows 1..10 exist.
                const std::int64_t base = nspec - nrows_;
                for (std::int64_t k = std::max<std::int64_t>(1, base + 1); k <= std::min<std::int64_t>(10, nspec);
                     ++k) {
                    const std::int64_t r = k - base;
                    if (given(r, 1)) spname[k] = text_[1][r];
                    if (given(r, 2)) spfrac[k] = value_[2][r];
                }
            } else if (is(nxtkey_, "ENDLEV")) {
                block();
                return;
            } else {
                return;
            }
        }
    }

    void output() {
        for (int pass = 0; pass < kPasses; ++pass) {
            float* target = is(nxtkey_, "MINTEMP")   ? &mintemp
                            : is(nxtkey_, "MAXTEMP") ? &maxtemp
                            : is(nxtkey_, "DIFTEMP") ? &diftemp
                                                     : nullptr;
            if (target != nullptr) {
                block();
                if (given(1, 1)) *target = value_[1][1];
            } else if (is(nxtkey_, "ENDLEV")) {
                block();
                return;
            } else {
                return;
            }
        }
    }

    oracle::File f_;
    std::string nxtkey_ = std::string(8, ' ');
    std::int32_t nrows_ = 0, nitems_ = 0;
    char flag_[17][11];
    std::string text_[17][11];
    float value_[17][11];
};

}  // namespace fuzz
