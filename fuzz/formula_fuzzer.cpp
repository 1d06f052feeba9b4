// SPDX-License-Identifier: MIT

// Fuzzes the surface viewer's formula parser with any bytes as the text typed. A text is either a
// formula, which evaluates anywhere (NaN and infinities included) to the same value each time,
// or an error whose position lies in the text and is the one its message ends with. A formula
// in parentheses is the same formula, unless that makes it too long or too deeply nested.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "formula.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPoints[][2] = {
    {0.0, 0.0}, {1.0, -1.0}, {0.5, 0.25}, {-0.0, 1e-308}, {1e308, -1e308}, {kInf, kNaN},
};

// Bit for bit, with every NaN equal to every other.
bool SameResult(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) ||
           std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// True when `message` ends in " at " and a number.
bool NamesPlace(const std::string& message) {
    const std::size_t at = message.rfind(" at ");
    if (at == std::string::npos || at + 4 == message.size()) return false;
    return message.find_first_not_of("0123456789", at + 4) == std::string::npos;
}

void CheckError(const FormulaError& error, std::size_t size) {
    FUZZ_CHECK(!error.message.empty(), "an error says what is wrong");
    FUZZ_CHECK(error.position <= size + 1, "an error lies in the text or just after it");
    if (error.position == 0) {
        FUZZ_CHECK(!NamesPlace(error.message), "an error at no place names no place");
        return;
    }
    const std::string suffix = " at " + std::to_string(error.position);
    FUZZ_CHECK(error.message.ends_with(suffix), "the message names the error's position");
}

// True when the first character that is not a space is z: the text names its result, and
// parentheses round it would not be a formula.
bool NamesResult(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\n\r");
    return first != std::string_view::npos && text[first] == 'z';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ParsedFormula parsed = ParseFormula(text);
    if (!parsed.formula) {
        CheckError(parsed.error, size);
        return 0;
    }
    FUZZ_CHECK(parsed.error.message.empty(), "a formula comes with no error");
    const Formula& formula = *parsed.formula;
    for (const auto& p : kPoints) {
        FUZZ_CHECK(SameResult(formula(p[0], p[1]), formula(p[0], p[1])),
                   "a formula has one value at a point");
    }
    if (NamesResult(text)) return 0;
    const ParsedFormula wrapped = ParseFormula("(" + std::string(text) + ")");
    if (!wrapped.formula) {
        CheckError(wrapped.error, size + 2);
        FUZZ_CHECK(wrapped.error.message.starts_with("too deeply nested") ||
                       wrapped.error.message.starts_with("the formula is too long"),
                   "parentheses round a formula make a formula");
        return 0;
    }
    for (const auto& p : kPoints) {
        FUZZ_CHECK(SameResult((*wrapped.formula)(p[0], p[1]), formula(p[0], p[1])),
                   "parentheses change no value");
    }
    return 0;
}
