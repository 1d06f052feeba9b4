// SPDX-License-Identifier: MIT

#pragma once

// Formulas z = f(x, y) as a user types them, parsed once and evaluated for every point of a
// grid. What a formula may hold:
//
//   numbers      2, 0.5, .5, 3., 1e-3, 2.5E+4
//   names        x, y, pi, e
//   operators    + - * / and ^ (power, right to left: 2^3^2 is 2^9), signs (-x^2 is -(x^2))
//   parentheses  ( )
//   functions    sin cos tan asin acos atan sqrt abs exp log (natural) log10 floor ceil
//                sinc (sin(t) / t, 1 at 0), and of two arguments atan2 pow min max hypot
//
// A leading "z =" is allowed. A text that is none of this gives a message naming what is wrong
// and where, never a crash: the length and the nesting are bounded, so no input can exhaust the
// stack. Evaluation is plain double arithmetic: a division by zero or a function outside its
// domain gives an infinity or NaN, which the caller checks for.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Formula {
  public:
    // The longest formula, in characters.
    static constexpr std::size_t kMaxLength = 2000;
    // How deeply parentheses, function calls, signs and powers may nest.
    static constexpr int kMaxNesting = 100;

    // The value at (x, y).
    double operator()(double x, double y) const;

  private:
    friend class FormulaParser;

    enum class Op : unsigned char { Number, X, Y, Negate, Add, Subtract, Multiply, Divide, Call };
    struct Step {
        Op op;
        // The Number's value, or for a Call the index of the function in the table.
        double number = 0.0;
        unsigned function = 0;
    };
    // Enough for any formula the nesting bound lets through; the parser checks each one's need
    // against it, so evaluation never looks past its end.
    static constexpr std::size_t kStackSize = 4 * std::size_t(kMaxNesting + 2);

    Formula() = default;

    // The formula in postfix order.
    std::vector<Step> steps_;
};

// Why a text is not a formula.
struct FormulaError {
    // What is wrong, ending in " at N" where it lies at a place.
    std::string message;
    // The character where it lies, counted from 1; 0 when it lies at no one place.
    std::size_t position = 0;
};

// A formula, or why the text is none.
struct ParsedFormula {
    std::optional<Formula> formula;
    // Set when formula is not.
    FormulaError error;
};

// Parses `text` (UTF-8).
ParsedFormula ParseFormula(std::string_view text);
