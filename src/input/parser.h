// The keyword-sequence parser: the input file, block by block, into the input settings.
//
// The grammar, group membership decided by the look-ahead keyword of the block last read:
//   input:           top-level blocks, ended by PROJECT or LAST
//   top-level block: TITLE, a pollutant group or an output group
//   pollutant group: POLLUTAN, any number of SPECIES blocks, optionally ENDLEV
//   output group:    OUTPUT, any number of MINTEMP, MAXTEMP and DIFTEMP blocks, optionally ENDLEV
// Every loop of the parser ends after 9999 passes. Inside a group, a block is taken to be the
// one that the look-ahead keyword announced; its own keyword is not examined.
//
// The parse is written once and serves both the program (QMINPT) and the tools that show an
// input as the program reads it: at the points where they differ (too many species, a keyword
// that is not valid at top level) and where a tool wants to watch, the parser calls its
// listener, a class with the members of ParseListener.
#pragma once

#include <algorithm>
#include <cstdint>

#include "base/run.h"
#include "input/blockfile.h"
#include "input/settings.h"

namespace qm {

// The listener's members, each doing nothing; a listener derives from it and replaces those it
// needs. A block's first line is the file's line of its keyword record.
struct ParseListener {
    void block(const CurrentBlock&, long /*first_line*/) {}
    void title(const CurrentBlock&, const Text<50>& /*TITLE*/) {}
    void group(const char* /*keyword*/) {}
    // A block of a group, read as the block that the one before it announced.
    void announced(const CurrentBlock&, const char* /*keyword*/) {}
    void species_rows(const CurrentBlock&) {}
    void species_row(const CurrentBlock&, int /*row*/, std::int64_t /*entry*/, const InputSettings&) {}
    void value(const CurrentBlock&, const char* /*keyword*/, float /*before*/, float /*after*/) {}
    void end_group() {}
    void end_input(const CurrentBlock&) {}
    void pass_limit() {}
    // Required of every listener:
    //   void too_many_species(std::int64_t NSPEC);          NSPEC has passed 10
    //   void unknown_keyword(const CurrentBlock&);          the parse ends here
};

namespace parser_detail {

constexpr int kPasses = 9999;  // bound of every loop of the parser

template <class Listener>
void next_block(InputFile& in, CurrentBlock& b, Listener& on) {
    const long first_line = in.line_number() + 1;
    QMBLCK(in, b);
    on.block(b, first_line);
}

// The pollutant group after its POLLUTAN block: SPECIES blocks, then perhaps ENDLEV.
template <class Listener>
void pollutant_group(InputFile& in, CurrentBlock& b, InputSettings& s, Listener& on) {
    s.NSPEC = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
        if (b.NXTKEY == "SPECIES") {
            next_block(in, b, on);
            on.announced(b, "SPECIES");
            // The running count is kept at its true value, however large the declared counts.
            s.NSPEC += b.NROWS;
            if (s.NSPEC > MAXSPC) {
                on.too_many_species(s.NSPEC);
                continue;
            }
            on.species_rows(b);
            // Row r fills entry k = NSPEC - NROWS + r; only the rows whose entry lies in the
            // species list are visited, however many the block declares.
            const std::int64_t base = s.NSPEC - b.NROWS;
            const std::int64_t first = std::max<std::int64_t>(1, 1 - base);
            const std::int64_t last = std::min<std::int64_t>(b.NROWS, MAXSPC - base);
            for (std::int64_t r = first; r <= last; ++r) {
                const std::int64_t k = base + r;
                QMGETC(b, s.SPNAME[k], static_cast<int>(r), 1);
                QMGETR(b, s.SPFRAC[k], static_cast<int>(r), 2);
                on.species_row(b, static_cast<int>(r), k, s);
            }
        } else if (b.NXTKEY == "ENDLEV") {
            next_block(in, b, on);
            on.end_group();
            return;
        } else {
            return;
        }
    }
}

// The output group after its OUTPUT block: MINTEMP, MAXTEMP and DIFTEMP blocks, then perhaps
// ENDLEV.
template <class Listener>
void output_group(InputFile& in, CurrentBlock& b, InputSettings& s, Listener& on) {
    for (int pass = 0; pass < kPasses; ++pass) {
        const char* keyword = nullptr;
        float* target = nullptr;
        if (b.NXTKEY == "MINTEMP") {
            keyword = "MINTEMP";
            target = &s.MINTEMP;
        } else if (b.NXTKEY == "MAXTEMP") {
            keyword = "MAXTEMP";
            target = &s.MAXTEMP;
        } else if (b.NXTKEY == "DIFTEMP") {
            keyword = "DIFTEMP";
            target = &s.DIFTEMP;
        } else if (b.NXTKEY == "ENDLEV") {
            next_block(in, b, on);
            on.end_group();
            return;
        } else {
            return;
        }
        next_block(in, b, on);
        on.announced(b, keyword);
        const float before = *target;
        QMGETR(b, *target, 1, 1);
        on.value(b, keyword, before, *target);
    }
}

}  // namespace parser_detail

// Reads the input file from its first record to the block that ends the input, into s. A read
// failure throws the record reader's message; what was read before it stays in s.
template <class Listener>
void parse_input(InputFile& in, Listener& on, InputSettings& s) {
    using namespace parser_detail;
    CurrentBlock b;
    for (int pass = 0; pass < kPasses; ++pass) {
        next_block(in, b, on);
        if (b.BLKKEY == "TITLE") {
            QMGETT(b, s.TITLE, 1);
            on.title(b, s.TITLE);
        } else if (b.BLKKEY == "POLLUTAN") {
            on.group("POLLUTAN");
            pollutant_group(in, b, s, on);
        } else if (b.BLKKEY == "OUTPUT") {
            on.group("OUTPUT");
            output_group(in, b, s, on);
        } else if (b.BLKKEY == "PROJECT" || b.BLKKEY == "LAST") {
            on.end_input(b);
            return;
        } else {
            on.unknown_keyword(b);
            return;
        }
    }
    on.pass_limit();
}

// The program's parse of RUNNAM.QMU on unit LUINP into `input` (which holds the start values),
// closing the file at the end. An unknown top-level keyword ends the run (code 2); more than 10
// species entries are reported (code 21) and set INPERR. When the run ends inside, `input` keeps
// what was read up to there.
void QMINPT(Run& run, std::int32_t& INPERR, InputSettings& input);

}  // namespace qm
