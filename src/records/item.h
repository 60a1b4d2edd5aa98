// The items of a write statement: integers, single-precision reals and texts.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/text.h"

namespace qm {

struct Item {
    enum class Kind : std::uint8_t { Int, Real, Text };
    Kind kind;
    std::int32_t i = 0;
    float r = 0.0f;
    const char* s = nullptr;
    std::uint32_t n = 0;

    constexpr Item(std::int32_t v) : kind(Kind::Int), i(v) {}                      // NOLINT
    constexpr Item(float v) : kind(Kind::Real), r(v) {}                            // NOLINT
    constexpr Item(std::string_view t)                                              // NOLINT
        : kind(Kind::Text), s(t.data()), n(static_cast<std::uint32_t>(t.size())) {}
    constexpr Item(const char* t) : Item(std::string_view(t)) {}                   // NOLINT
    template <std::size_t N>
    constexpr Item(const Text<N>& t) : Item(t.view()) {}                           // NOLINT
    Item(double) = delete;  // every real of the files is single precision
};

}  // namespace qm
