// The keyword-block input file: the block last read and the fetches of its items.
#pragma once

#include <cstdint>

#include "records/text.h"

namespace qm {

constexpr int MAXROW = 10;   // rows the current block holds
constexpr int MAXITEM = 16;  // items per row it holds

// The current block. Item j of row i is (j, i); only the NROWS x NITEMS rectangle that a block
// declares is replaced, everything else keeps what earlier blocks left.
inline Text<8> BLKKEY;
inline std::int32_t NROWS = 0;
inline std::int32_t NITEMS = 0;
inline char BLKFLG[MAXITEM + 1][MAXROW + 1];
inline Text<12> BLKTXT[MAXITEM + 1][MAXROW + 1];
inline float BLKVAL[MAXITEM + 1][MAXROW + 1];
inline Text<8> NXTKEY;

// Back to the start state: every flag blank (a value present), every text blank, every value 0.
void clear_block();

// Reads the next block from the unit. An end of file or an unreadable record ends the run in
// the record reader.
void QMBLCK(int lu);

// The fetches leave the variable unchanged when the item is flagged "B" (no value given) or
// lies outside the block tables.
void QMGETC(Text<12>& text, int row, int item);
void QMGETR(float& value, int row, int item);
// Items 1 to 6 of the row as one title, cut to the block's NITEMS items of 12 characters.
void QMGETT(Text<50>& text, int row);

}  // namespace qm
