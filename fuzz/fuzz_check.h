// SPDX-License-Identifier: MIT

#pragma once

// Invariant checks for the fuzz targets: a broken one prints what and where, then aborts, which
// libFuzzer reports as a crash with the input that caused it.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Aborts with a message when `condition` is false.
#define FUZZ_CHECK(condition, what)                                                              \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", __FILE__, __LINE__, what, \
                         #condition);                                                            \
            std::abort();                                                                        \
        }                                                                                        \
    } while (false)

// Bit for bit equal: "left unchanged", NaN payloads and the sign of zero included.
inline bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Equal as numbers, with every NaN equal to every other: two computations of one value.
inline bool SameValue(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || SameBits(a, b);
}

// The bytes of two objects are equal: for plain members compared as stored.
template <typename T>
bool SameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
