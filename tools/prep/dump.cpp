#include "dump.h"

#include <charconv>
#include <cstring>
#include <stdexcept>

#include "input/block.h"
#include "records/files.h"
#include "records/text.h"
#include "run/state.h"
#include "run/units.h"

namespace qmprep {

namespace {

struct RunEnded {
    int status;
};

[[noreturn]] void end_of_run(int status) { throw RunEnded{status}; }

// The shortest decimal text that reads back as the float.
std::string number(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string trimmed(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

class Dumper {
public:
    explicit Dumper(Dump& out) : out_(out) {}

    void run() {
        for (int pass = 0; pass < 9999; ++pass) {
            next_block();
            const qm::Text<8>& key = qm::BLKKEY;
            if (key == "TITLE") {
                title();
            } else if (key == "POLLUTAN") {
                line("POLLUTAN");
                pollutant();
            } else if (key == "OUTPUT") {
                line("OUTPUT");
                output();
            } else if (key == "PROJECT" || key == "LAST") {
                line(trimmed(key.view()));
                return;
            } else {
                note("keyword '" + trimmed(key.view()) +
                     "' is not a top-level keyword: QUELMORA stops here with an input-keyword error");
                return;
            }
        }
        note("9999 top-level blocks without PROJECT or LAST: QUELMORA stops reading here");
    }

private:
    void line(const std::string& s) { out_.text += s + "\n"; }
    void note(const std::string& s) {
        out_.notes.push_back("block at line " + std::to_string(block_line_) + ": " + s);
        out_.text += "* NOTE: " + s + "\n";
    }

    void next_block() {
        block_line_ = static_cast<int>(qm::input_unit(qm::LUINP).line_number()) + 1;
        qm::QMBLCK(qm::LUINP);
        if (qm::NROWS > qm::MAXROW || qm::NITEMS > qm::MAXITEM) {
            note("the block declares " + std::to_string(qm::NROWS) + " rows of " + std::to_string(qm::NITEMS) +
                 " items; QUELMORA keeps 10 rows of 16 items");
        }
        if (qm::NROWS < 0 || qm::NITEMS < 0) note("the block declares a negative count");
    }

    // Items flagged "B" keep earlier values: the readable form has no way to say so.
    bool given(int row, int item) const {
        return row >= 1 && row <= qm::MAXROW && item >= 1 && item <= qm::MAXITEM && qm::BLKFLG[item][row] != 'B';
    }

    void announced(const char* keyword) {
        if (!(qm::BLKKEY == keyword)) {
            note("the block's own keyword is '" + trimmed(qm::BLKKEY.view()) + "', but the block before announces " +
                 keyword + ", and QUELMORA reads it as " + keyword);
        }
    }

    void title() {
        if (!given(1, 1)) {
            note("the title block's first item is flagged B: QUELMORA keeps the earlier title");
        }
        qm::QMGETT(title_, 1);
        line(trimmed(title_.view()).empty() ? "TITLE" : "TITLE " + trimmed(title_.view()));
    }

    void pollutant() {
        std::int64_t nspec = 0;
        for (int pass = 0; pass < 9999; ++pass) {
            if (qm::NXTKEY == "SPECIES") {
                next_block();
                announced("SPECIES");
                nspec += qm::NROWS;
                if (nspec > qm::MAXSPC) {
                    note("more than 10 species: QUELMORA reports an input error and stores none of these rows");
                    continue;
                }
                if (qm::NITEMS < 2 && qm::NROWS > 0) note("a SPECIES row needs 2 items (name and percentage)");
                if (qm::NITEMS > 2) note("items beyond the second of each SPECIES row are not used");
                for (std::int64_t r = 1; r <= qm::NROWS; ++r) {
                    const std::int64_t k = nspec - qm::NROWS + r;
                    if (k < 1 || k > qm::MAXSPC) continue;
                    const int row = static_cast<int>(r);
                    if (!given(row, 1) || !given(row, 2)) {
                        note("species row " + std::to_string(r) + " has an item flagged B: QUELMORA keeps entry " +
                             std::to_string(k) + "'s earlier name or percentage, shown here");
                    }
                    qm::QMGETC(name_[k], row, 1);
                    qm::QMGETR(percent_[k], row, 2);
                    line("   SPECIES = " + trimmed(name_[k].view()) + ", " + number(percent_[k]));
                }
            } else {
                return end_group();
            }
        }
    }

    // A group ends with its ENDLEV block when the look-ahead keyword announces one, else before
    // the next block, which the top level reads.
    void end_group() {
        if (!(qm::NXTKEY == "ENDLEV")) return;
        next_block();
        line("ENDLEV");
    }

    void output() {
        for (int pass = 0; pass < 9999; ++pass) {
            const char* which = nullptr;
            float* value = nullptr;
            if (qm::NXTKEY == "MINTEMP") {
                which = "MINTEMP";
                value = &mintemp_;
            } else if (qm::NXTKEY == "MAXTEMP") {
                which = "MAXTEMP";
                value = &maxtemp_;
            } else if (qm::NXTKEY == "DIFTEMP") {
                which = "DIFTEMP";
                value = &diftemp_;
            } else {
                return end_group();
            }
            next_block();
            announced(which);
            if (!given(1, 1)) {
                note(std::string(which) + " is flagged B: QUELMORA keeps its earlier value, " + number(*value) +
                     ", and no line is written for it");
                continue;
            }
            qm::QMGETR(*value, 1, 1);
            line(std::string("   ") + which + " = " + number(*value));
        }
    }

    Dump& out_;
    int block_line_ = 1;
    qm::Text<50> title_;
    qm::Text<12> name_[qm::MAXSPC + 1];
    float percent_[qm::MAXSPC + 1] = {};
    float mintemp_ = -273.0f;
    float maxtemp_ = 300.0f;
    float diftemp_ = 20.0f;
};

}  // namespace

Dump dump_block_file(const std::string& path) {
    Dump out;
    qm::InputFile& in = qm::input_unit(qm::LUINP);
    const int err = in.open(path.c_str(), path);
    if (err != 0) {
        out.error = path + ": " + std::strerror(err);
        return out;
    }
    qm::clear_block();
    qm::set_run_end_hook(end_of_run);
    try {
        Dumper(out).run();
    } catch (const RunEnded&) {
        std::string why = qm::last_failure_message();
        while (!why.empty() && why.front() == ' ') why.erase(0, 1);
        out.error = why.empty() ? "the file cannot be read to its end" : why;
    }
    qm::set_run_end_hook(nullptr);
    in.close();
    return out;
}

}  // namespace qmprep
