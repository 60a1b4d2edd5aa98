#include "records/numedit.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace qm {

namespace {

void stars(char* out, int w) { std::memset(out, '*', static_cast<std::size_t>(w)); }

// The text right-justified in w columns, or asterisks when it is longer.
void right_justify(char* out, int w, const char* text, int len) {
    if (len > w) return stars(out, w);
    std::memset(out, ' ', static_cast<std::size_t>(w - len));
    std::memcpy(out + (w - len), text, static_cast<std::size_t>(len));
}

// Two decimal digits for every number 0..99.
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes n as exactly `digits` decimal digits (leading zeros) ending just before `end`.
inline void put_digits(char* end, std::uint32_t n, int digits) {
    while (digits >= 2) {
        const std::uint32_t q = n / 100;
        const std::uint32_t r = n - q * 100;
        end -= 2;
        std::memcpy(end, kPairs + 2 * r, 2);
        n = q;
        digits -= 2;
    }
    if (digits == 1) *--end = static_cast<char>('0' + n % 10);
}

inline int digit_count(std::uint32_t n) {
    int k = 1;
    while (n >= 10) {
        n /= 10;
        ++k;
    }
    return k;
}

// NaN and the infinities as words, right-justified.
void edit_special(char* out, int w, float x) {
    if (std::isnan(x)) return right_justify(out, w, "NaN", 3);
    if (x > 0.0f) {
        if (w >= 8) return right_justify(out, w, "Infinity", 8);
        return right_justify(out, w, "Inf", 3);
    }
    if (w >= 9) return right_justify(out, w, "-Infinity", 9);
    return right_justify(out, w, "-Inf", 4);
}

// 10**(-d) as the nearest double; the literals are correctly rounded.
constexpr double kInverseTen[] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,  1e-8,  1e-9,  1e-10,
                                  1e-11, 1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21,
                                  1e-22, 1e-23, 1e-24, 1e-25, 1e-26, 1e-27, 1e-28, 1e-29, 1e-30};

double half_unit(int d) {
    if (d < static_cast<int>(sizeof kInverseTen / sizeof kInverseTen[0])) return 0.5 * kInverseTen[d];
    return 0.5 * (1.0 / std::pow(10.0, d));
}

// How many times f can be divided by 10, each quotient rounded to single precision, before it
// falls below 1.
constexpr int divisions_below_one(float f) {
    int i = 0;
    while (f >= 1.0f) {
        f = f / 10.0f;
        ++i;
    }
    return i;
}

// kTenfold[j]: the smallest float f for which divisions_below_one(f) > j. The count is monotone
// in f, so "i > j" is the test f >= kTenfold[j].
struct Tenfold {
    float at[40];
};

constexpr Tenfold make_tenfold() {
    Tenfold t{};
    for (int j = 0; j < 40; ++j) {
        std::uint32_t lo = std::bit_cast<std::uint32_t>(1.0f);
        std::uint32_t hi = 0x7f800000u;  // +infinity: above every finite float
        while (lo < hi) {
            const std::uint32_t mid = lo + (hi - lo) / 2;
            if (divisions_below_one(std::bit_cast<float>(mid)) > j) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        t.at[j] = std::bit_cast<float>(lo);
    }
    return t;
}

constexpr Tenfold kTenfold = make_tenfold();

// The count i of the G editing for R, from the table.
inline int tenfold_count(float rf, int limit) {
    int i = 0;
    while (i <= limit && i < 40 && rf >= kTenfold.at[i]) ++i;
    return i;
}

// ----- the plain route ---------------------------------------------------------------------

// Fixed-point text of |x| with `decimals` decimals and its sign; the leading "0" of a value
// below 1 is dropped when the text would not fit in `width` otherwise.
void fixed_field(char* out, int width, int decimals, bool negative, double ax) {
    char buf[400];
    char* p = buf;
    if (negative) *p++ = '-';
    const auto r = std::to_chars(p, buf + sizeof buf, ax, std::chars_format::fixed, decimals);
    int len = static_cast<int>(r.ptr - buf);
    // to_chars writes "0." for a value below 1 and no point for 0 decimals.
    if (decimals == 0) buf[len++] = '.';
    if (len > width && p[0] == '0' && p[1] == '.') {
        std::memmove(p, p + 1, static_cast<std::size_t>(len - (p + 1 - buf)));
        --len;
    }
    right_justify(out, width, buf, len);
}

// E form under the scale factor k, from the decimal digits of the value.
void exponent_field(char* out, int w, int d, int k, bool negative, double ax) {
    const int sig = k > 0 ? d + 1 : d + k;
    if (sig < 1 || k > d + 1) return stars(out, w);
    char digits[64];
    int e10 = 0;
    if (ax == 0.0) {
        std::memset(digits, '0', static_cast<std::size_t>(sig));
    } else {
        char buf[128];
        const auto r = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, sig - 1);
        int n = 0;
        const char* q = buf;
        for (; q < r.ptr && *q != 'e'; ++q) {
            if (*q != '.') digits[n++] = *q;
        }
        std::from_chars(q + 1 + (q[1] == '+' ? 1 : 0), r.ptr, e10);
    }
    // The value is D1.D2...Dsig * 10**e10.
    int exponent = 0;
    if (ax != 0.0) exponent = k > 0 ? e10 - k + 1 : e10 + 1 - k;
    char text[160];
    int len = 0;
    if (negative) text[len++] = '-';
    const bool zero_lead = k <= 0;
    if (zero_lead) text[len++] = '0';
    const int lead_at = len - 1;
    if (k > 0) {
        std::memcpy(text + len, digits, static_cast<std::size_t>(k));
        len += k;
        text[len++] = '.';
        std::memcpy(text + len, digits + k, static_cast<std::size_t>(sig - k));
        len += sig - k;
    } else {
        text[len++] = '.';
        std::memset(text + len, '0', static_cast<std::size_t>(-k));
        len += -k;
        std::memcpy(text + len, digits, static_cast<std::size_t>(sig));
        len += sig;
    }
    const int mag = exponent < 0 ? -exponent : exponent;
    if (mag <= 99) {
        text[len++] = 'E';
        text[len++] = exponent < 0 ? '-' : '+';
        text[len++] = static_cast<char>('0' + mag / 10);
        text[len++] = static_cast<char>('0' + mag % 10);
    } else {
        text[len++] = exponent < 0 ? '-' : '+';
        text[len++] = static_cast<char>('0' + mag / 100);
        text[len++] = static_cast<char>('0' + mag / 10 % 10);
        text[len++] = static_cast<char>('0' + mag % 10);
    }
    if (zero_lead && len > w) {  // the optional zero in front of the point
        std::memmove(text + lead_at, text + lead_at + 1, static_cast<std::size_t>(len - lead_at - 1));
        --len;
    }
    right_justify(out, w, text, len);
}

// ----- the fast route ----------------------------------------------------------------------

constexpr double kTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint32_t kTenInt[] = {1u,      10u,      100u,      1000u,      10000u,
                                     100000u, 1000000u, 10000000u, 100000000u, 1000000000u};

// Powers of ten 10**-46 .. 10**39 as the nearest doubles, for the decimal exponent.
constexpr double kDecade[] = {
    1e-46, 1e-45, 1e-44, 1e-43, 1e-42, 1e-41, 1e-40, 1e-39, 1e-38, 1e-37, 1e-36, 1e-35, 1e-34, 1e-33, 1e-32,
    1e-31, 1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17,
    1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,  1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,
    1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,
    1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22,  1e23,  1e24,  1e25,  1e26,  1e27,  1e28,
    1e29,  1e30,  1e31,  1e32,  1e33,  1e34,  1e35,  1e36,  1e37,  1e38,  1e39};
constexpr int kDecadeBase = 46;

// ax * 10**s rounded to the nearest integer, halves to even, by one rounded double operation.
// The scaled value stays below 2**24, so that operation errs by less than 2**-30; whenever the
// value lies within 2**-24 of a half the rounding is left to the plain route (false).
inline bool scaled_round(double ax, int s, std::uint32_t& n) {
    double y;
    if (s >= 0) {
        if (s > 22) return false;
        y = ax * kTen[s];
    } else {
        if (s < -22) return false;
        y = ax / kTen[-s];
    }
    if (!(y < 16777216.0)) return false;
    const auto whole = static_cast<std::uint32_t>(y);
    const double frac = y - static_cast<double>(whole);
    if (std::fabs(frac - 0.5) < 0x1p-24) return false;
    n = whole + (frac > 0.5 ? 1u : 0u);
    return true;
}

// E form under 1P with d + 1 significant digits: false when the plain route must decide.
inline bool fast_exponent_field(char* out, int w, int d, bool negative, float ax) {
    const int sig = d + 1;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(ax);
    const int biased = static_cast<int>(bits >> 23);
    if (biased == 0) return false;  // subnormal
    const int e2 = biased - 127;
    int e10 = (e2 * 78913) >> 18;  // floor(e2 * log10(2))
    const double xd = static_cast<double>(ax);
    if (e10 + 1 + kDecadeBase < static_cast<int>(sizeof kDecade / sizeof kDecade[0]) &&
        xd >= kDecade[e10 + 1 + kDecadeBase]) {
        ++e10;
    }
    std::uint32_t n = 0;
    for (int attempt = 0;; ++attempt) {
        if (attempt == 3 || !scaled_round(xd, sig - 1 - e10, n)) return false;
        if (n >= kTenInt[sig]) {
            ++e10;  // rounds up to the next power of ten, or the exponent was one low
        } else if (n < kTenInt[sig - 1]) {
            --e10;
        } else {
            break;
        }
    }
    const int len = (negative ? 1 : 0) + sig + 1 + 4;
    if (len > w) {
        stars(out, w);
        return true;
    }
    char* p = out;
    std::memset(p, ' ', static_cast<std::size_t>(w - len));
    p += w - len;
    if (negative) *p++ = '-';
    // digits: first, point, the other d
    const std::uint32_t first = n / kTenInt[d];
    *p++ = static_cast<char>('0' + first);
    *p++ = '.';
    put_digits(p + d, n - first * kTenInt[d], d);
    p += d;
    *p++ = 'E';
    const int mag = e10 < 0 ? -e10 : e10;
    *p++ = e10 < 0 ? '-' : '+';
    std::memcpy(p, kPairs + 2 * mag, 2);
    return true;
}

// F form with `decimals` decimals in `width` columns: false when the plain route must decide.
inline bool fast_fixed_field(char* out, int width, int decimals, bool negative, float ax) {
    std::uint32_t n = 0;
    if (decimals > 9 || !scaled_round(static_cast<double>(ax), decimals, n)) return false;
    const std::uint32_t whole = n / kTenInt[decimals];
    const std::uint32_t frac = n - whole * kTenInt[decimals];
    const int whole_digits = whole > 0 ? digit_count(whole) : 0;
    int len = (negative ? 1 : 0) + whole_digits + 1 + decimals;
    const bool lead_zero = whole == 0 && len < width;
    if (lead_zero) ++len;
    if (len > width) {
        stars(out, width);
        return true;
    }
    char* p = out;
    std::memset(p, ' ', static_cast<std::size_t>(width - len));
    p += width - len;
    if (negative) *p++ = '-';
    if (lead_zero) *p++ = '0';
    put_digits(p + whole_digits, whole, whole_digits);
    p += whole_digits;
    *p++ = '.';
    put_digits(p + decimals, frac, decimals);
    return true;
}

}  // namespace

void edit_integer(char* out, int w, int m, std::int32_t v) {
    const bool negative = v < 0;
    const std::uint32_t mag = negative ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    int digits = digit_count(mag);
    if (digits < m) digits = m;
    const int len = digits + (negative ? 1 : 0);
    if (len > w) return stars(out, w);
    std::memset(out, ' ', static_cast<std::size_t>(w - len));
    char* p = out + (w - len);
    if (negative) *p++ = '-';
    put_digits(p + digits, mag, digits);  // leading zeros up to m digits come with it
}

void edit_real_reference(char* out, int w, int d, int k, float x) {
    if (!std::isfinite(x)) return edit_special(out, w, x);
    const bool negative = x < 0.0f;  // negative zero is written as zero
    const double ax = std::fabs(static_cast<double>(x));
    const double r = ax + half_unit(d);
    if (r < 0.1) return exponent_field(out, w, d, k, negative, ax);
    float rf = static_cast<float>(r);
    int i = 0;
    while (rf >= 1.0f) {
        rf = rf / 10.0f;
        ++i;
    }
    if (i > d) return exponent_field(out, w, d, k, negative, ax);
    const int width = w - 4;
    const int decimals = d - i;
    if (width < 1 || decimals > width) return stars(out, w);
    fixed_field(out, width, decimals, negative, ax);
    if (out[0] == '*') return stars(out, w);
    std::memset(out + width, ' ', 4);
}

void edit_real(char* out, int w, int d, int k, float x) {
    if (!std::isfinite(x)) return edit_special(out, w, x);
    const bool negative = x < 0.0f;
    const float ax = std::fabs(x);
    if (k != 1 || d > 8 || ax == 0.0f) return edit_real_reference(out, w, d, k, x);
    const double r = static_cast<double>(ax) + half_unit(d);
    if (r < 0.1 || static_cast<float>(r) >= kTenfold.at[d]) {
        if (fast_exponent_field(out, w, d, negative, ax)) return;
        return edit_real_reference(out, w, d, k, x);
    }
    const int width = w - 4;
    const int decimals = d - tenfold_count(static_cast<float>(r), d);
    if (width < 1 || decimals > width) return stars(out, w);
    if (!fast_fixed_field(out, width, decimals, negative, ax)) return edit_real_reference(out, w, d, k, x);
    if (out[0] == '*') return stars(out, w);
    std::memset(out + width, ' ', 4);
}

}  // namespace qm
