// Fixed-length texts: padded with blanks on the right, compared with blank extension.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace qm {

template <std::size_t N>
struct Text {
    char c[N];

    constexpr Text() { std::fill(c, c + N, ' '); }
    constexpr Text(std::string_view s) { assign(s); }  // NOLINT: texts are built from literals

    // Assignment of a text of another length: the first N characters, blank-padded.
    constexpr void assign(std::string_view s) {
        const std::size_t n = std::min(N, s.size());
        std::copy(s.data(), s.data() + n, c);
        std::fill(c + n, c + N, ' ');
    }
    constexpr void clear() { std::fill(c, c + N, ' '); }

    static constexpr std::size_t size() { return N; }
    constexpr std::string_view view() const { return {c, N}; }
    char* data() { return c; }
    const char* data() const { return c; }

    // The text without its trailing blanks.
    constexpr std::string_view trimmed() const {
        std::size_t n = N;
        while (n > 0 && c[n - 1] == ' ') --n;
        return {c, n};
    }
    constexpr bool blank() const { return trimmed().empty(); }

    // Exact, case-sensitive comparison, the shorter side extended with blanks.
    constexpr bool operator==(std::string_view s) const { return same_text(view(), s); }
    template <std::size_t M>
    constexpr bool operator==(const Text<M>& o) const { return same_text(view(), o.view()); }

    static constexpr bool same_text(std::string_view a, std::string_view b) {
        const std::size_t n = std::max(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            const char x = i < a.size() ? a[i] : ' ';
            const char y = i < b.size() ? b[i] : ' ';
            if (x != y) return false;
        }
        return true;
    }
};

}  // namespace qm
