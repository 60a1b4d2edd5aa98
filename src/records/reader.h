// The read statement: fields of text records converted into items under a format.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "records/files.h"
#include "records/format.h"
#include "records/text.h"

namespace qm {

// A variable that a read statement fills: an integer, a single-precision real or a text, or an
// array of them, which stands for its elements in order.
struct Target {
    enum class Kind : std::uint8_t { Int, Real, Text };
    Kind kind;
    void* p;
    std::uint32_t len = 0;    // characters of a text element
    std::uint32_t count = 1;  // elements

    Target(std::int32_t& v) : kind(Kind::Int), p(&v) {}  // NOLINT
    Target(float& v) : kind(Kind::Real), p(&v) {}        // NOLINT
    template <std::size_t N>
    Target(Text<N>& t) : kind(Kind::Text), p(t.data()), len(N) {}  // NOLINT
    Target(char* text, std::size_t n) : kind(Kind::Text), p(text), len(static_cast<std::uint32_t>(n)) {}
    Target(float* values, std::size_t n) : kind(Kind::Real), p(values), count(static_cast<std::uint32_t>(n)) {}

    void* element(std::uint32_t k) const {
        switch (kind) {
            case Kind::Int: return static_cast<std::int32_t*>(p) + k;
            case Kind::Real: return static_cast<float*>(p) + k;
            case Kind::Text: return static_cast<char*>(p) + static_cast<std::size_t>(k) * len;
        }
        return p;
    }
};

// A read without its own end-of-file and error handling: either condition throws the reader's
// message (RecordFailure), which ends the run.
void read(InputFile& in, const Format& f, std::initializer_list<Target> items);

// The outcome of a read with end-of-file and error handling: 0 when every item was read, a
// negative value at the end of the file, a positive one on an error; an over-long line is an
// error of its own kind.
enum ReadOutcome : int { kRead = 0, kEndOfFile = -1, kReadError = 1, kLineTooLong = 2 };

// A read with end-of-file and error handling. Items not yet read keep their values.
ReadOutcome read_status(InputFile& in, const Format& f, std::initializer_list<Target> items);

// Conversion of one field (its w characters, blanks included). False when it cannot be read.
bool read_integer_field(std::string_view field, std::int32_t& v);
bool read_real_field(std::string_view field, int implied_decimals, float& v);

}  // namespace qm
