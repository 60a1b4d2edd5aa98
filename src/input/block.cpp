#include "input/block.h"

#include <cstring>

#include "records/reader.h"
#include "run/units.h"

namespace qm {

namespace {

constexpr Format kKeyword = fmt("(A)");
constexpr Format kCounts = fmt("(3I10)");
constexpr Format kFlag = fmt("(A)");
constexpr Format kText = fmt("(A)");
constexpr Format kValues = fmt("(5E16.8)");
constexpr Format kTrailing = fmt("(I10)");

bool in_tables(int row, int item) { return row >= 1 && row <= MAXROW && item >= 1 && item <= MAXITEM; }

// Item k (0-based, row order) of a block of `items` items a row: where it is kept, if at all.
struct Cell {
    int row;
    int item;
};
Cell cell_of(std::int64_t k, std::int32_t items) {
    const std::int64_t row = k / items + 1;
    const std::int64_t item = k % items + 1;
    if (row > MAXROW || item > MAXITEM) return {0, 0};
    return {static_cast<int>(row), static_cast<int>(item)};
}

// One section: `count` items in row order, one transfer. The flag and text sections hold one
// item a record, the value section five; a transfer without items still takes one record.
void read_flags(InputFile& in, std::int64_t count, std::int32_t items) {
    if (count == 0) return read(in, kFlag, {});
    for (std::int64_t k = 0; k < count; ++k) {
        const Cell c = cell_of(k, items);
        char flag = ' ';
        read(in, kFlag, {Target(&flag, 1)});
        if (c.row != 0) BLKFLG[c.item][c.row] = flag;
    }
}

void read_texts(InputFile& in, std::int64_t count, std::int32_t items) {
    if (count == 0) return read(in, kText, {});
    for (std::int64_t k = 0; k < count; ++k) {
        const Cell c = cell_of(k, items);
        Text<12> text;
        read(in, kText, {text});
        if (c.row != 0) BLKTXT[c.item][c.row] = text;
    }
}

void read_values(InputFile& in, std::int64_t count, std::int32_t items) {
    if (count == 0) return read(in, kValues, {});
    for (std::int64_t k = 0; k < count; k += 5) {
        float v[5] = {};
        const std::int64_t n = count - k < 5 ? count - k : 5;
        read(in, kValues, {Target(v, static_cast<std::size_t>(n))});
        for (std::int64_t m = 0; m < n; ++m) {
            const Cell c = cell_of(k + m, items);
            if (c.row != 0) BLKVAL[c.item][c.row] = v[m];
        }
    }
}

}  // namespace

void clear_block() {
    BLKKEY.clear();
    NXTKEY.clear();
    NROWS = NITEMS = 0;
    for (int j = 0; j <= MAXITEM; ++j) {
        for (int i = 0; i <= MAXROW; ++i) {
            BLKFLG[j][i] = ' ';
            BLKTXT[j][i].clear();
            BLKVAL[j][i] = 0.0f;
        }
    }
}

void QMBLCK(int lu) {
    InputFile& in = input_unit(lu);
    read(in, kKeyword, {BLKKEY});
    std::int32_t unused = 0;
    read(in, kCounts, {unused, NROWS, NITEMS});
    if (NITEMS != 0) {
        // Counts below 1 make no items; the sections are still there, a record each.
        const std::int64_t count =
            NROWS > 0 && NITEMS > 0 ? static_cast<std::int64_t>(NROWS) * static_cast<std::int64_t>(NITEMS) : 0;
        read_flags(in, count, NITEMS);
        read_texts(in, count, NITEMS);
        read_values(in, count, NITEMS);
    }
    read(in, kKeyword, {NXTKEY});
    read(in, kTrailing, {unused});
}

void QMGETC(Text<12>& text, int row, int item) {
    if (!in_tables(row, item) || BLKFLG[item][row] == 'B') return;
    text = BLKTXT[item][row];
}

void QMGETR(float& value, int row, int item) {
    if (!in_tables(row, item) || BLKFLG[item][row] == 'B') return;
    value = BLKVAL[item][row];
}

void QMGETT(Text<50>& text, int row) {
    if (!in_tables(row, 1) || BLKFLG[1][row] == 'B') return;
    char joined[72];
    for (int j = 1; j <= 6; ++j) std::memcpy(joined + 12 * (j - 1), BLKTXT[j][row].data(), 12);
    text.assign(std::string_view(joined, 72));
    // Items beyond the block's own count may hold text of earlier blocks.
    const std::int64_t kept = 12 * static_cast<std::int64_t>(NITEMS);
    if (kept < 50) {
        const std::int64_t from = kept < 0 ? 0 : kept;
        std::memset(text.data() + from, ' ', static_cast<std::size_t>(50 - from));
    }
}

}  // namespace qm
