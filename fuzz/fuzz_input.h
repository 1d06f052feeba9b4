// SPDX-License-Identifier: MIT

#pragma once

// Turns a fuzzer's bytes into the values the targets call with. Every value starts with one
// selector byte that picks a value known to be awkward (NaN, infinities, the ends of the int
// range, zero of either sign), a small value near the buffers and angles the programs use, or
// raw bits read from the next bytes. Past the end of the input every read gives 0, so any input
// decodes to a finite call sequence.

#include <sceneview/platform/draw/win_types.h>

#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>

class FuzzInput {
  public:
    // Reads from `data`, which must outlive the reader.
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // True once every byte has been read.
    bool Empty() const { return offset_ >= size_; }

    // The next byte, or 0 past the end.
    std::uint8_t Byte() { return Empty() ? 0 : data_[offset_++]; }

    // A value in [0, count); count must be above 0.
    unsigned Choice(unsigned count) { return Byte() % count; }

    // True or false from one byte.
    bool Flag() { return (Byte() & 1u) != 0; }

    // A float: special, small whole number, or any bit pattern.
    float Float() {
        const std::uint8_t selector = Byte();
        if (selector < kSpecialSelectors) {
            return kSpecialFloats[selector % kSpecialFloatCount];
        }
        if (selector < kSmallSelectors) {
            return float(int(selector) - kSmallFloatBias);
        }
        return std::bit_cast<float>(Raw32());
    }

    // An int: special, small (around the test buffers' sizes), or any bit pattern.
    int Int() {
        const std::uint8_t selector = Byte();
        if (selector < kSpecialSelectors) {
            return kSpecialInts[selector % kSpecialIntCount];
        }
        if (selector < kSmallSelectors) {
            return int(selector) - kSmallIntBias;
        }
        return std::bit_cast<int>(Raw32());
    }

    // A small int in [lo, hi], from one byte.
    int Small(int lo, int hi) { return lo + int(Byte() % unsigned(hi - lo + 1)); }

    // A colour from three bytes.
    sceneview::COLORREF Colour() {
        const std::uint8_t r = Byte();
        const std::uint8_t g = Byte();
        const std::uint8_t b = Byte();
        return sceneview::RGB(r, g, b);
    }

  private:
    // Selectors below this pick from the special tables.
    static constexpr std::uint8_t kSpecialSelectors = 0x40;
    // Selectors from kSpecialSelectors to below this give small whole numbers.
    static constexpr std::uint8_t kSmallSelectors = 0xC0;
    // Small floats run from -32 to 95: angles, box corners and depths of every sign.
    static constexpr int kSmallFloatBias = kSpecialSelectors + 32;
    // Small ints run from -16 to 111: around and across the edges of the test buffers.
    static constexpr int kSmallIntBias = kSpecialSelectors + 16;

    static constexpr float kInf = std::numeric_limits<float>::infinity();
    static constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    static constexpr float kMax = std::numeric_limits<float>::max();
    static constexpr float kMinNormal = std::numeric_limits<float>::min();
    static constexpr float kDenormal = std::numeric_limits<float>::denorm_min();
    // Just past the int range once converted: where a careless float-to-int conversion breaks.
    static constexpr float kTwoTo31 = 2147483648.0f;
    static constexpr float kSpecialFloats[] = {
        kNan,   -kNan,  kInf,  -kInf,  kMax,  -kMax,    kMinNormal, -kMinNormal, kDenormal,
        0.0f,   -0.0f,  1.0f,  -1.0f,  0.5f,  0.0001f,  1e-20f,     45.0f,       90.0f,
        180.0f, 360.0f, 1e10f, -1e10f, 1e30f, kTwoTo31, -kTwoTo31,  4e9f,
    };
    static constexpr std::size_t kSpecialFloatCount = std::size(kSpecialFloats);

    static constexpr int kSpecialInts[] = {
        INT_MIN,    INT_MAX, INT_MIN + 1, INT_MAX - 1, 0,           -1,          1,     1 << 30,
        -(1 << 30), 1 << 16, -(1 << 16),  1 << 24,     INT_MIN / 2, INT_MAX / 2, 65535, -65535,
    };
    static constexpr std::size_t kSpecialIntCount = std::size(kSpecialInts);

    std::uint32_t Raw32() {
        std::uint32_t v = 0;
        for (int i = 0; i < int(sizeof v); ++i) v |= std::uint32_t(Byte()) << (CHAR_BIT * i);
        return v;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};
