// SPDX-License-Identifier: MIT

#include "surface_sampling.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <system_error>

#include "formula.h"

using namespace sceneview;

namespace {

constexpr float kLow = -1.0f;
constexpr float kHigh = 1.0f;
// Enough to tell grid points apart in a message, few enough to read.
constexpr int kMessageDigits = 4;

// A value beyond a float's range becomes an infinity here rather than by a conversion the
// language leaves undefined.
float ToHeight(double z) {
    if (std::isnan(z) || std::fabs(z) <= double(std::numeric_limits<float>::max())) {
        return float(z);
    }
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    return z > 0.0 ? kInfinity : -kInfinity;
}

// In the C locale whatever the program's, as the formula writes numbers.
std::string Number(float v) {
    char text[32];
    const auto [end, status] =
        std::to_chars(text, text + sizeof text, v, std::chars_format::general, kMessageDigits);
    if (status != std::errc()) return "?";
    return std::string(text, end);
}

}  // namespace

SampledSurface SampleFormula(const Formula& formula, int gridSize) {
    SampledSurface result;
    GridSurface surface =
        GridSurface::FromFunction([&formula](float x, float y) { return ToHeight(formula(x, y)); },
                                  gridSize, gridSize, kLow, kHigh, kLow, kHigh);
    for (std::size_t i = 0; i < surface.heights.size(); ++i) {
        if (std::isfinite(surface.heights[i])) continue;
        const int row = int(i / std::size_t(surface.columns));
        const int column = int(i % std::size_t(surface.columns));
        const Point4 at = surface.Vertex(column, row);
        result.error = "the formula is not finite at x=" + Number(at.x) + ", y=" + Number(at.y);
        return result;
    }
    result.surface = std::move(surface);
    return result;
}
