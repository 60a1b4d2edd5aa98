// A second, deliberately plain reading of the text-record rules, written apart from the record
// reader so that the harnesses can compare the two on every input: the line rules of a file, the
// conversion of I and E fields, and read statements of the program's input formats. It favours
// obviousness over speed.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace oracle {

constexpr std::size_t kRecord = 1024;

struct Line {
    std::string_view text;
    bool too_long = false;  // more than kRecord characters: a read error when taken
};

// The lines of a file: a line ends at a line feed, a carriage return just before the line feed
// is not part of it, a last line needs no line feed, and a Ctrl-Z ends the data (what stands
// before it on its line is the last line, an empty one when it starts a line).
inline std::vector<Line> split_lines(std::string_view data) {
    std::vector<Line> out;
    auto push = [&](std::string_view t) { out.push_back({t, t.size() > kRecord}); };
    std::size_t at = 0;
    while (at < data.size()) {
        // The line ends at the first line feed or Ctrl-Z.
        const std::size_t lf = data.find('\n', at);
        const std::size_t e = std::min(lf == std::string_view::npos ? data.size() : lf,
                                       std::min(data.size(), data.substr(0, lf).find('\x1a', at)));
        if (e == data.size()) {
            push(data.substr(at));
            break;
        }
        if (data[e] == '\x1a') {
            push(data.substr(at, e - at));
            break;
        }
        std::size_t len = e - at;
        if (len > 0 && data[e - 1] == '\r') --len;
        push(data.substr(at, len));
        at = e + 1;
    }
    return out;
}

inline bool digit(char c) { return c >= '0' && c <= '9'; }
inline bool sign(char c) { return c == '+' || c == '-'; }
inline bool exponent_letter(char c) {
    switch (c) {
        case 'E':
        case 'e':
        case 'D':
        case 'd':
        case 'Q':
        case 'q':
            return true;
        default:
            return false;
    }
}

inline std::string without_blanks(std::string_view f) {
    std::string s;
    for (char c : f) {
        if (c != ' ') s += c;
    }
    return s;
}

// Iw: [sign] digits, blanks ignored, all blank is 0, 32-bit range.
inline bool int_field(std::string_view field, std::int32_t& v) {
    const std::string s = without_blanks(field);
    if (s.empty()) {
        v = 0;
        return true;
    }
    std::size_t i = 0;
    const bool negative = s[0] == '-';
    if (sign(s[0])) ++i;
    if (i == s.size()) return false;
    for (std::size_t k = i; k < s.size(); ++k) {
        if (!digit(s[k])) return false;
    }
    while (i + 1 < s.size() && s[i] == '0') ++i;  // leading zeros
    const std::string digits = s.substr(i);
    const std::string limit = negative ? "2147483648" : "2147483647";
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit)) return false;
    const long long mag = std::atoll(digits.c_str());
    v = static_cast<std::int32_t>(negative ? -mag : mag);
    return true;
}

// Ew.d: [sign] mantissa (digits, at most one point) [exponent: letter [sign] digits, or sign
// digits]; no point means d implied decimals; a letter in the field's last column is an error,
// a letter followed by blanks only means exponent 0; beyond the float range is an error.
inline bool real_field(std::string_view field, int d, float& v) {
    const std::string s = without_blanks(field);
    if (s.empty()) {
        v = 0.0f;
        return true;
    }
    std::size_t i = 0;
    std::string text;
    if (sign(s[i])) {
        if (s[i] == '-') text += '-';
        ++i;
    }
    bool point = false;
    int mantissa_digits = 0;
    for (; i < s.size(); ++i) {
        if (digit(s[i])) {
            ++mantissa_digits;
        } else if (s[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
        text += s[i];
    }
    if (mantissa_digits == 0) return false;
    long long exponent = 0;
    if (i < s.size()) {
        bool need_digits = false;
        if (exponent_letter(s[i])) {
            // Where the letter stood in the field.
            std::size_t col = field.size();
            for (std::size_t k = 0; k < field.size(); ++k) {
                if (exponent_letter(field[k])) {
                    col = k;
                    break;
                }
            }
            if (col + 1 == field.size()) return false;
            ++i;
            if (i < s.size() && sign(s[i])) need_digits = true;
        } else if (sign(s[i])) {
            need_digits = true;
        } else {
            return false;
        }
        bool negative = false;
        if (i < s.size() && sign(s[i])) {
            negative = s[i] == '-';
            ++i;
        }
        if (need_digits && i == s.size()) return false;
        for (; i < s.size(); ++i) {
            if (!digit(s[i])) return false;
            if (exponent < 1000000000LL) exponent = exponent * 10 + (s[i] - '0');
        }
        if (negative) exponent = -exponent;
    }
    if (!point) exponent -= d;
    text += "e" + std::to_string(exponent);
    const float x = std::strtof(text.c_str(), nullptr);
    if (std::isinf(x)) return false;
    v = x;
    return true;
}

// The read statements of the program's input formats: `per` fields of `width` columns a record
// (A: one field of the item's own length), five per record for the E formats.
enum class Kind { A, I2, I10, I3x10, E13, E16 };

struct Shape {
    int per;
    int width;  // 0: the text item's length
    int decimals;
};

inline Shape shape(Kind k) {
    switch (k) {
        case Kind::A:
            return {1, 0, 0};
        case Kind::I2:
            return {1, 2, 0};
        case Kind::I10:
            return {1, 10, 0};
        case Kind::I3x10:
            return {3, 10, 0};
        case Kind::E13:
            return {5, 13, 5};
        case Kind::E16:
            return {5, 16, 8};
    }
    return {1, 1, 0};
}

// A file read statement by statement.
class File {
public:
    explicit File(std::string_view data) : lines_(split_lines(data)) {}

    // Lines taken so far.
    std::size_t taken() const { return next_; }

    // One statement of kind k with n items: 0, -1 at the end of the file, 1 on an error, 2 at a
    // line longer than a record. Items keep their values from the failing one on. Texts have
    // `len` characters each.
    int read(Kind k, int n, std::vector<std::string>* texts, std::size_t len, std::vector<std::int32_t>* ints,
             std::vector<float>* reals) {
        const Shape sh = shape(k);
        const int width = k == Kind::A ? static_cast<int>(len) : sh.width;
        std::string_view line;
        int st = take(line);
        if (st != 0) return st;
        std::size_t pos = 0;
        for (int item = 0; item < n; ++item) {
            if (item > 0 && item % sh.per == 0) {
                st = take(line);
                if (st != 0) return st;
                pos = 0;
            }
            std::string& field = field_;
            field.assign(static_cast<std::size_t>(width), ' ');
            for (std::size_t c = 0; c < field.size(); ++c) {
                if (pos + c < line.size()) field[c] = line[pos + c];
            }
            pos += static_cast<std::size_t>(width);
            switch (k) {
                case Kind::A:
                    (*texts)[static_cast<std::size_t>(item)] = field;
                    break;
                case Kind::I2:
                case Kind::I10:
                case Kind::I3x10: {
                    std::int32_t v = 0;
                    if (!int_field(field, v)) return 1;
                    (*ints)[static_cast<std::size_t>(item)] = v;
                    break;
                }
                case Kind::E13:
                case Kind::E16: {
                    float v = 0.0f;
                    if (!real_field(field, sh.decimals, v)) return 1;
                    (*reals)[static_cast<std::size_t>(item)] = v;
                    break;
                }
            }
        }
        return 0;
    }

    // Convenience forms.
    int text(std::size_t len, std::string& out) {
        text_.resize(1);
        text_[0].swap(out);
        const int st = read(Kind::A, 1, &text_, len, nullptr, nullptr);
        out.swap(text_[0]);
        return st;
    }
    int skip() { return read(Kind::A, 0, nullptr, 0, nullptr, nullptr); }
    int ints(Kind k, std::vector<std::int32_t>& v) {
        return read(k, static_cast<int>(v.size()), nullptr, 0, &v, nullptr);
    }
    int reals(Kind k, std::vector<float>& v) { return read(k, static_cast<int>(v.size()), nullptr, 0, nullptr, &v); }

private:
    int take(std::string_view& line) {
        if (next_ >= lines_.size()) return -1;
        const Line& l = lines_[next_++];
        if (l.too_long) return 2;
        line = l.text;
        return 0;
    }

    std::vector<Line> lines_;
    std::size_t next_ = 0;
    std::string field_;               // the field being read, kept between items
    std::vector<std::string> text_;  // the item of text()
};

}  // namespace oracle
