// The keyword-block input file RUNNAM.QMU: its layout, the block last read (the current block)
// with the reader QMBLCK and the fetches of its items, and the writing of blocks in the same
// layout (qmtool prep and the tests).
//
// One block is, record by record:
//   (A)        keyword, columns 1-8
//   (3I10)     a number not used, NROWS, NITEMS
//   only when NITEMS is not 0, the NROWS x NITEMS items in row order, in three sections:
//   (A)        one flag a record, column 1 ("B": no value given)
//   (A)        one text a record, columns 1-12
//   (5E16.8)   the values, five a record
//   (A)        the keyword of the next block (look-ahead), columns 1-8
//   (I10)      a number not used
// A section of no items is still one record.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "records/files.h"
#include "records/format.h"
#include "records/text.h"

namespace qm {

namespace blockfile {
constexpr Format kKeyword = fmt("(A)");
constexpr Format kCounts = fmt("(3I10)");
constexpr Format kFlag = fmt("(A)");
constexpr Format kText = fmt("(A)");
constexpr Format kValues = fmt("(5E16.8)");
constexpr Format kTrailing = fmt("(I10)");
constexpr int kValuesPerRecord = 5;
// Values are written with a decimal point and nine significant digits in the 16 columns of
// the E16.8 fields, so that the reader gets back the very float.
constexpr Format kValuesOut = fmt("(5(1P,G16.9))");
}  // namespace blockfile

constexpr int MAXROW = 10;   // rows the current block holds
constexpr int MAXITEM = 16;  // items per row it holds

// The current block. Item j of row i is (j, i); only the NROWS x NITEMS rectangle that a block
// declares is replaced, everything else keeps what earlier blocks left. A new current block has
// every flag blank (a value present), every text blank and every value 0.
struct CurrentBlock {
    Text<8> BLKKEY;
    std::int32_t NROWS = 0;
    std::int32_t NITEMS = 0;
    char BLKFLG[MAXITEM + 1][MAXROW + 1];
    Text<12> BLKTXT[MAXITEM + 1][MAXROW + 1];
    float BLKVAL[MAXITEM + 1][MAXROW + 1] = {};
    Text<8> NXTKEY;

    CurrentBlock() {
        for (auto& row : BLKFLG)
            for (char& f : row) f = ' ';
    }
    // Whether item (item, row) lies in the tables and carries a value (its flag is not "B").
    bool given(int row, int item) const {
        return row >= 1 && row <= MAXROW && item >= 1 && item <= MAXITEM && BLKFLG[item][row] != 'B';
    }
};

// Reads the next block of the file into b. An end of file or an unreadable record throws the
// record reader's message.
void QMBLCK(InputFile& in, CurrentBlock& b);

// The fetches leave the variable unchanged when the item is flagged "B" (no value given) or
// lies outside the block tables.
void QMGETC(const CurrentBlock& b, Text<12>& text, int row, int item);
void QMGETR(const CurrentBlock& b, float& value, int row, int item);
// Items 1 to 6 of the row as one title, cut to the block's NITEMS items of 12 characters.
void QMGETT(const CurrentBlock& b, Text<50>& text, int row);

// One item of a block to be written.
struct BlockCell {
    char flag = 'V';
    std::string_view text;  // written as its first 12 characters, blank-padded
    float value = 0.0f;
};

// Writes one block: its keyword, the counts NROWS and NITEMS, the sections of its items (given
// in row order) when NITEMS is not 0, and the look-ahead keyword `next`.
void write_block(RecordSink& out, std::string_view keyword, std::int32_t rows, std::int32_t items,
                 std::span<const BlockCell> cells, std::string_view next);

}  // namespace qm
