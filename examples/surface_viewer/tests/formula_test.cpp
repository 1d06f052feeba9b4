// SPDX-License-Identifier: MIT

#include "formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Checks ParseFormula purely through what it returns: either a `formula` that can be called with x
// and y, or an `error` holding a message and a position. Two tables drive parameterized tests, one
// pairing texts with their value at a point, the other pairing texts with the exact message and
// position expected. Plain tests then probe the limits on length and nesting, at the bound and
// beyond it, with texts built from Formula's own constants. The last test covers texts that parse
// well but whose value is infinite or NaN.
constexpr double kPi = std::numbers::pi;
// Library functions may differ from the exact value in their last bits.
constexpr double kTolerance = 1e-12;

// One row of the table of good texts: `text`, evaluated at (`x`, `y`), must give `value`. Rows
// that use neither variable pass zeros.
struct GoodCase {
    std::string text;
    double x;
    double y;
    double value;
};

// Failures name the formula rather than the bytes of the case.
void PrintTo(const GoodCase& c, std::ostream* os) {
    *os << c.text;
}

// Holds no state of its own. It ties the parameter type to the test, and gtest runs each row as a
// separate test, so one failing row does not hide the others.
class GoodFormula : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodFormula, HasItsValue) {
    const GoodCase& c = GetParam();
    const ParsedFormula parsed = ParseFormula(c.text);
    // An ASSERT, because the next line dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(parsed.formula.has_value()) << c.text << ": " << parsed.error.message;
    // The tolerance is absolute, not relative. It still tells 1e-310 * 1e300 = 1e-10 from zero,
    // which is what would come out if the tiny literal were flushed to 0.
    EXPECT_NEAR((*parsed.formula)(c.x, c.y), c.value, kTolerance) << c.text;
}

// Where a row is about grouping, its value differs from that of the other reading: 2^3^2 is 2^9 =
// 512, not 8^2 = 64; 8 / 4 / 2 is 1, not 4; -x^2 at x = 3 is -9, not 9. sinc(0) must be 1, where
// plain sin(x) / x would give 0 / 0.
INSTANTIATE_TEST_SUITE_P(
    Formula, GoodFormula,
    testing::Values(
        // Names, and the optional "z =".
        GoodCase{"x", 0.25, -3.0, 0.25}, GoodCase{"y", 0.25, -3.0, -3.0},
        GoodCase{"z = x + y", 1.0, 2.0, 3.0}, GoodCase{"  z=x*y ", 3.0, 4.0, 12.0},
        GoodCase{"\tx\n-\ry", 5.0, 2.0, 3.0}, GoodCase{"pi", 0.0, 0.0, kPi},
        GoodCase{"e", 0.0, 0.0, std::numbers::e},
        // Numbers in every form.
        GoodCase{"42", 0.0, 0.0, 42.0}, GoodCase{"0.5", 0.0, 0.0, 0.5},
        GoodCase{".5", 0.0, 0.0, 0.5}, GoodCase{"3.", 0.0, 0.0, 3.0},
        GoodCase{"1.5e3", 0.0, 0.0, 1500.0}, GoodCase{"2.5E-1", 0.0, 0.0, 0.25},
        GoodCase{"1e+2", 0.0, 0.0, 100.0}, GoodCase{"007", 0.0, 0.0, 7.0},
        // Too small for a double: the zero it rounds to.
        GoodCase{"1e-400", 0.0, 0.0, 0.0}, GoodCase{"0.000001e-320", 0.0, 0.0, 0.0},
        GoodCase{"1e-310 * 1e300", 0.0, 0.0, 1e-10},
        // Precedence and associativity.
        GoodCase{"2 + 3 * 4", 0.0, 0.0, 14.0}, GoodCase{"(2 + 3) * 4", 0.0, 0.0, 20.0},
        GoodCase{"1 - 2 - 3", 0.0, 0.0, -4.0}, GoodCase{"8 / 4 / 2", 0.0, 0.0, 1.0},
        GoodCase{"2^3^2", 0.0, 0.0, 512.0}, GoodCase{"-x^2", 3.0, 0.0, -9.0},
        GoodCase{"(-x)^2", 3.0, 0.0, 9.0}, GoodCase{"2^-1", 0.0, 0.0, 0.5},
        GoodCase{"--x", 2.0, 0.0, 2.0}, GoodCase{"+x", 2.0, 0.0, 2.0},
        GoodCase{"x * -y", 2.0, 3.0, -6.0}, GoodCase{"2 * x^2 - y / 4", 3.0, 8.0, 16.0},
        // Every function.
        GoodCase{"sin(pi / 2)", 0.0, 0.0, 1.0}, GoodCase{"cos(pi)", 0.0, 0.0, -1.0},
        GoodCase{"tan(pi / 4)", 0.0, 0.0, 1.0}, GoodCase{"asin(1)", 0.0, 0.0, kPi / 2},
        GoodCase{"acos(-1)", 0.0, 0.0, kPi}, GoodCase{"atan(1)", 0.0, 0.0, kPi / 4},
        GoodCase{"atan2(1, -1)", 0.0, 0.0, 3 * kPi / 4}, GoodCase{"sqrt(16)", 0.0, 0.0, 4.0},
        GoodCase{"abs(-3)", 0.0, 0.0, 3.0}, GoodCase{"exp(2)", 0.0, 0.0, std::exp(2.0)},
        GoodCase{"log(e^3)", 0.0, 0.0, 3.0}, GoodCase{"log10(1000)", 0.0, 0.0, 3.0},
        GoodCase{"pow(2, 10)", 0.0, 0.0, 1024.0}, GoodCase{"min(3, -2)", 0.0, 0.0, -2.0},
        GoodCase{"max(3, -2)", 0.0, 0.0, 3.0}, GoodCase{"floor(-1.5)", 0.0, 0.0, -2.0},
        GoodCase{"ceil(-1.5)", 0.0, 0.0, -1.0}, GoodCase{"hypot(3, 4)", 0.0, 0.0, 5.0},
        GoodCase{"sinc(0)", 0.0, 0.0, 1.0}, GoodCase{"sinc(pi / 2)", 0.0, 0.0, 2 / kPi},
        GoodCase{"sinc(x)", -0.5, 0.0, std::sin(0.5) / 0.5}, GoodCase{"sin (x)", kPi / 6, 0.0, 0.5},
        GoodCase{"max(min(x, y), 0) + atan2(y, x)", 1.0, 2.0, 1.0 + std::atan2(2.0, 1.0)},
        // The three surfaces the viewer offers.
        GoodCase{"sin(2 * pi * x) * cos(pi * y) / 2", 0.25, 0.0, 0.5},
        GoodCase{"x^2 - y^2", 0.5, 1.0, -0.75},
        GoodCase{"sinc(3 * pi * hypot(x, y))", 0.0, 0.0, 1.0}));

// One row of the table of bad texts. `text` is a std::string, not a char pointer, so that it can
// carry a NUL byte in its middle.
struct BadCase {
    std::string text;
    std::string message;
    // Counted from 1 and equal to the number that ends the message. It is 0 for an empty formula,
    // where the message names no place.
    std::size_t position;
};

// PrintToString quotes the text and escapes its bytes, which matters here because some rows hold
// control characters or malformed UTF-8. gtest finds this overload by argument-dependent lookup,
// so it has to stay in the namespace of BadCase.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.text);
}

class BadFormula : public testing::TestWithParam<BadCase> {};

// Nothing here dereferences the formula, so the checks are all EXPECTs and one run reports a wrong
// message and a wrong position together.
TEST_P(BadFormula, SaysWhatAndWhere) {
    const BadCase& c = GetParam();
    const ParsedFormula parsed = ParseFormula(c.text);
    EXPECT_FALSE(parsed.formula.has_value()) << c.text;
    EXPECT_EQ(parsed.error.message, c.message) << c.text;
    EXPECT_EQ(parsed.error.position, c.position) << c.text;
}

// An unclosed '(' is reported where it opens, a surplus ')' at itself, and a wrong argument count
// at the function's name. When the text ends too soon the position is one past its last character:
// "x +" has 3 characters, so 4. Malformed UTF-8, such as the overlong E0 80 80 or the surrogate ED
// A0 80, is reported by its first byte.
INSTANTIATE_TEST_SUITE_P(
    Formula, BadFormula,
    testing::Values(
        BadCase{"", "empty formula", 0}, BadCase{"  \t ", "empty formula", 0},
        BadCase{"z =", "empty formula", 0}, BadCase{"z = ", "empty formula", 0},
        // Parentheses.
        BadCase{"(x + 1", "unbalanced '(' at 1", 1}, BadCase{"sin(x", "unbalanced '(' at 4", 4},
        BadCase{"((x) + 1", "unbalanced '(' at 1", 1}, BadCase{"x + 1)", "unbalanced ')' at 6", 6},
        BadCase{")", "unbalanced ')' at 1", 1}, BadCase{"(x))", "unbalanced ')' at 4", 4},
        BadCase{"z = x + )", "unbalanced ')' at 9", 9},
        BadCase{"()", "expected a number or a name at 2", 2},
        // Operands and operators.
        BadCase{"x +", "expected a number or a name at 4", 4},
        BadCase{"1+*2", "expected a number or a name at 3", 3},
        BadCase{"2 ** 3", "expected a number or a name at 4", 4},
        BadCase{".", "expected a number or a name at 1", 1},
        BadCase{"2x", "missing operator before 'x' at 2", 2},
        BadCase{"2e", "missing operator before 'e' at 2", 2},
        BadCase{"1 2", "missing operator before '2' at 3", 3},
        BadCase{"1.2.3", "missing operator before '.3' at 4", 4},
        BadCase{"x.", "unexpected character '.' at 2", 2},
        BadCase{"2 (y)", "missing operator before '(' at 3", 3},
        BadCase{"x (y)", "'x' is not a function at 1", 1},
        BadCase{"(x y)", "missing operator before 'y' at 4", 4},
        // Names.
        BadCase{"z = foo + 1", "unknown name 'foo' at 5", 5},
        BadCase{"z", "unknown name 'z' at 1", 1},
        BadCase{"Sin(x)", "unknown function 'Sin' at 1", 1},
        BadCase{"foo(x)", "unknown function 'foo' at 1", 1},
        BadCase{"x(2)", "'x' is not a function at 1", 1},
        BadCase{"1 + pi(2)", "'pi' is not a function at 5", 5},
        BadCase{"sin", "expected '(' after 'sin' at 4", 4},
        BadCase{"sin x", "expected '(' after 'sin' at 5", 5},
        BadCase{"a_very_long_name_indeed_that_goes_on",
                "unknown name 'a_very_long_name_indeed_...' at 1", 1},
        // Calls.
        BadCase{"atan2(1)", "'atan2' takes 2 arguments, not 1, at 1", 1},
        BadCase{"1 + sin(1, 2)", "'sin' takes 1 argument, not 2, at 5", 5},
        BadCase{"sin()", "expected a number or a name at 5", 5},
        BadCase{"min(1,)", "expected a number or a name at 7", 7},
        BadCase{"(x + )", "expected a number or a name at 6", 6},
        BadCase{"max(1 2)", "missing operator before '2' at 7", 7},
        // Characters that start nothing.
        BadCase{"1,2", "unexpected character ',' at 2", 2},
        BadCase{"x = y", "unexpected character '=' at 3", 3},
        BadCase{"x # y", "unexpected character '#' at 3", 3},
        BadCase{"x + #", "unexpected character '#' at 5", 5},
        BadCase{"x + ,", "expected a number or a name at 5", 5},
        BadCase{"x \x01", "unexpected character U+0001 at 3", 3},
        BadCase{std::string("x\0y", 3), "unexpected character U+0000 at 2", 2},
        BadCase{"x \xC3\xA9", "unexpected character '\xC3\xA9' at 3", 3},
        BadCase{"x \xC2\x85", "unexpected character U+0085 at 3", 3},
        BadCase{"x \xFF", "unexpected character byte 0xFF at 3", 3},
        BadCase{"x \xC3", "unexpected character byte 0xC3 at 3", 3},
        BadCase{"x \xE0\x80\x80", "unexpected character byte 0xE0 at 3", 3},
        BadCase{"x \xED\xA0\x80", "unexpected character byte 0xED at 3", 3},
        // Numbers.
        BadCase{"1e999", "the number '1e999' is out of range at 1", 1},
        BadCase{"x + 1e99999999999999999999",
                "the number '1e99999999999999999999' is out of range at 5", 5}));

// Sizes: the length is counted in characters, not bytes.
TEST(FormulaLength, LongestAllowedParses) {
    // 1999 blanks and the x make exactly 2000 characters, so leading blanks count towards the
    // length.
    const std::string text = std::string(Formula::kMaxLength - 1, ' ') + "x";
    const ParsedFormula parsed = ParseFormula(text);
    ASSERT_TRUE(parsed.formula.has_value()) << parsed.error.message;
    // Exact equality is right here: x is handed back with no arithmetic that could round.
    EXPECT_EQ((*parsed.formula)(7.0, 0.0), 7.0);
}

// Returns an empty string for n = 0. The nesting lambdas pass an int, which converts to an
// unsigned size, so it must not be negative.
std::string Repeat(const std::string& s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

// Two bytes in UTF-8.
const std::string kAccent = "\xC3\xA9";

// The messages spell out 2000 and 2001, so they must change together with kMaxLength. In the final
// check, 1500 accented characters take 3000 bytes and must still pass the length test.
TEST(FormulaLength, LongerIsRefusedWithItsLength) {
    struct Case {
        std::string text;
        std::string message;
    };
    // The 10000 parentheses also break the nesting limit, so this row requires the length to be
    // reported first. The last row has 4001 bytes but 2001 characters.
    const Case cases[] = {
        {std::string(10000, '('), "the formula is too long: 10000 characters, at most 2000"},
        {std::string(Formula::kMaxLength, ' ') + "x",
         "the formula is too long: 2001 characters, at most 2000"},
        {std::string("x") + Repeat(kAccent, Formula::kMaxLength),
         "the formula is too long: 2001 characters, at most 2000"},
    };
    for (const Case& c : cases) {
        const ParsedFormula parsed = ParseFormula(c.text);
        EXPECT_FALSE(parsed.formula.has_value());
        EXPECT_EQ(parsed.error.message, c.message);
        // The error concerns the text as a whole, hence no place in it.
        EXPECT_EQ(parsed.error.position, 0u);
    }
    // More bytes than the bound, fewer characters: not too long, and wrong for its own reason.
    EXPECT_EQ(ParseFormula(Repeat(kAccent, Formula::kMaxLength * 3 / 4)).error.message,
              "unexpected character '\xC3\xA9' at 1");
}

// Nesting: each way down a level, at the bound and one beyond it. `make` builds the formula of
// n levels; `value` gives its value at x = -0.75 the slow way.
struct Nesting {
    const char* name;
    std::function<std::string(int)> make;
    std::function<double(int, double)> value;
    // Where the level beyond the bound starts, counted from 1.
    std::function<std::size_t(int)> errorAt;
};

// `errorAt` follows from the length of the repeated piece. The n-th '^' in "x^1^1..." is character
// 2n, and the n-th '(' of "abs(" is 4n. "1+2*hypot(0," has 12 characters with its '(' as the 10th,
// giving 12(n - 1) + 10 = 12n - 2.
const Nesting kNestings[] = {
    {"parentheses", [](int n) { return Repeat("(", n) + "x" + Repeat(")", n); },
     [](int, double x) { return x; }, [](int n) { return std::size_t(n); }},
    {"signs", [](int n) { return Repeat("-", n) + "x"; },
     [](int n, double x) { return n % 2 == 0 ? x : -x; }, [](int n) { return std::size_t(n); }},
    {"powers", [](int n) { return std::string("x") + Repeat("^1", n); },
     [](int, double x) { return x; }, [](int n) { return std::size_t(2 * n); }},
    {"calls", [](int n) { return Repeat("abs(", n) + "x" + Repeat(")", n); },
     [](int, double x) { return std::fabs(x); }, [](int n) { return std::size_t(4 * n); }},
    // Three values waiting on the stack a level, the most a level can hold.
    {"stack", [](int n) { return Repeat("1+2*hypot(0,", n) + "x" + Repeat(")", n); },
     [](int n, double x) {
         // Works from the innermost level outwards: from x = -0.75, one level gives 1 + 2 * 0.75 =
         // 2.5 and two give 1 + 2 * 2.5 = 6. At 100 levels it is about 2.2e30, far from
         // overflowing.
         double v = x;
         for (int i = 0; i < n; ++i) v = 1.0 + 2.0 * std::hypot(0.0, v);
         return v;
     },
     [](int n) { return std::size_t(12 * n - 2); }},
};

TEST(FormulaNesting, AtTheBoundParsesAndEvaluates) {
    // Negative, so that the calls to abs change the result: 0.75, where the parentheses give
    // -0.75.
    constexpr double kX = -0.75;
    for (const Nesting& nesting : kNestings) {
        const ParsedFormula parsed = ParseFormula(nesting.make(Formula::kMaxNesting));
        ASSERT_TRUE(parsed.formula.has_value()) << nesting.name << ": " << parsed.error.message;
        // Compared without a tolerance: `value` takes the same steps in double as the formula
        // spells out, so both should round alike.
        EXPECT_EQ((*parsed.formula)(kX, 0.0), nesting.value(Formula::kMaxNesting, kX))
            << nesting.name;
    }
}

TEST(FormulaNesting, BeyondTheBoundSaysWhere) {
    for (const Nesting& nesting : kNestings) {
        // One level too many, 101, puts the error at 101 for parentheses and signs, 202 for
        // powers, 404 for calls and 1210 for the stack formula.
        const int n = Formula::kMaxNesting + 1;
        const ParsedFormula parsed = ParseFormula(nesting.make(n));
        EXPECT_FALSE(parsed.formula.has_value()) << nesting.name;
        const std::size_t at = nesting.errorAt(n);
        EXPECT_EQ(parsed.error.message,
                  "too deeply nested (at most 100 levels) at " + std::to_string(at))
            << nesting.name;
        EXPECT_EQ(parsed.error.position, at) << nesting.name;
    }
}

// Evaluation outside a function's domain or by a zero divisor is not finite; the viewer checks.
TEST(FormulaValue, OutsideTheDomainIsNotFinite) {
    struct Case {
        const char* text;
        double x;
    };
    // The rows cover both infinities (1 / 0, log(0)), NaN (0 / 0, sqrt(-1)) and overflow
    // (exp(1000), 1e308 * 10). Overflow while evaluating is thus a value, whereas a literal such
    // as 1e999 is refused by the parser.
    const Case cases[] = {{"1 / x", 0.0},    {"-1 / x", 0.0},    {"x / x", 0.0},
                          {"sqrt(x)", -1.0}, {"log(x)", 0.0},    {"asin(x)", 2.0},
                          {"x^0.5", -4.0},   {"exp(x)", 1000.0}, {"x * 10", 1e308}};
    for (const Case& c : cases) {
        const ParsedFormula parsed = ParseFormula(c.text);
        // Parsing has to succeed, since whether the value is finite depends on x and not on the
        // text.
        ASSERT_TRUE(parsed.formula.has_value()) << c.text;
        EXPECT_FALSE(std::isfinite((*parsed.formula)(c.x, 0.0))) << c.text;
    }
}

}  // namespace
