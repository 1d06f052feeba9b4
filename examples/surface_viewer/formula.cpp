// SPDX-License-Identifier: MIT

#include "formula.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <system_error>

namespace {

double Sinc(double t) {
    return t == 0.0 ? 1.0 : std::sin(t) / t;
}

struct Function {
    std::string_view name;
    int arity;
    double (*one)(double);
    double (*two)(double, double);
};

// The std:: functions are wrapped: taking their address is not allowed.
constexpr Function kFunctions[] = {
    {"sin", 1, [](double t) { return std::sin(t); }, nullptr},
    {"cos", 1, [](double t) { return std::cos(t); }, nullptr},
    {"tan", 1, [](double t) { return std::tan(t); }, nullptr},
    {"asin", 1, [](double t) { return std::asin(t); }, nullptr},
    {"acos", 1, [](double t) { return std::acos(t); }, nullptr},
    {"atan", 1, [](double t) { return std::atan(t); }, nullptr},
    {"sqrt", 1, [](double t) { return std::sqrt(t); }, nullptr},
    {"abs", 1, [](double t) { return std::fabs(t); }, nullptr},
    {"exp", 1, [](double t) { return std::exp(t); }, nullptr},
    {"log", 1, [](double t) { return std::log(t); }, nullptr},
    {"log10", 1, [](double t) { return std::log10(t); }, nullptr},
    {"floor", 1, [](double t) { return std::floor(t); }, nullptr},
    {"ceil", 1, [](double t) { return std::ceil(t); }, nullptr},
    {"sinc", 1, Sinc, nullptr},
    {"atan2", 2, nullptr, [](double a, double b) { return std::atan2(a, b); }},
    {"pow", 2, nullptr, [](double a, double b) { return std::pow(a, b); }},
    {"min", 2, nullptr, [](double a, double b) { return std::fmin(a, b); }},
    {"max", 2, nullptr, [](double a, double b) { return std::fmax(a, b); }},
    {"hypot", 2, nullptr, [](double a, double b) { return std::hypot(a, b); }},
};
// The index of pow, which ^ calls too.
constexpr unsigned kPow = 15;
static_assert(kFunctions[kPow].name == "pow");

struct Constant {
    std::string_view name;
    double value;
};
constexpr Constant kConstants[] = {{"pi", std::numbers::pi}, {"e", std::numbers::e}};

// A name or number is quoted in a message up to this many characters, then cut with "...".
constexpr std::size_t kMaxQuoted = 24;

// Messages are built by appending: GCC 12 warns wrongly on `"literal" + std::string`.
template <typename... Parts>
std::string Concat(const Parts&... parts) {
    std::string out;
    (out += ... += parts);
    return out;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsNamePart(char c) {
    return IsNameStart(c) || IsDigit(c);
}

std::string Quoted(std::string_view token) {
    if (token.size() <= kMaxQuoted) return Concat("'", token, "'");
    return Concat("'", token.substr(0, kMaxQuoted), "...'");
}

// How a character that starts no token is named in a message: itself when it is printable,
// else its code point (U+XXXX), or the byte when the text is not valid UTF-8 there.
std::string DescribeCharacter(std::string_view rest) {
    const auto first = static_cast<unsigned char>(rest[0]);
    if (first >= 0x20 && first < 0x7F) return Concat("'", rest.substr(0, 1), "'");
    char text[16];
    int length = 0;
    std::uint32_t code = 0;
    if (first < 0x80) {
        code = first;
    } else if (first >= 0xC2 && first < 0xE0) {
        length = 2;
        code = first & 0x1Fu;
    } else if (first >= 0xE0 && first < 0xF0) {
        length = 3;
        code = first & 0x0Fu;
    } else if (first >= 0xF0 && first < 0xF5) {
        length = 4;
        code = first & 0x07u;
    } else {
        std::snprintf(text, sizeof text, "byte 0x%02X", unsigned(first));
        return text;
    }
    for (int i = 1; i < length; ++i) {
        const auto next = std::size_t(i) < rest.size() ? static_cast<unsigned char>(rest[i]) : 0;
        if ((next & 0xC0u) != 0x80u) {
            std::snprintf(text, sizeof text, "byte 0x%02X", unsigned(first));
            return text;
        }
        code = (code << 6) | (next & 0x3Fu);
    }
    // Printable text of another script is shown as typed; controls and the rest by number.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code < 0xE000;
    if (overlong || surrogate || code > 0x10FFFF) {
        std::snprintf(text, sizeof text, "byte 0x%02X", unsigned(first));
        return text;
    }
    if (length > 0 && code >= 0xA0) return Concat("'", rest.substr(0, std::size_t(length)), "'");
    std::snprintf(text, sizeof text, "U+%04X", unsigned(code));
    return text;
}

// Whether a number from_chars finds out of range is too small rather than too large: its
// decimal exponent (that of its first non-zero digit) is below 0. Zero itself never gets here.
bool Underflows(std::string_view number) {
    // Far beyond any double's exponent either way; the exponent's digits saturate here.
    constexpr long kExponentLimit = 100000;
    std::size_t i = 0;
    long leadingDigits = 0;
    bool seenNonZero = false;
    while (i < number.size() && IsDigit(number[i])) {
        seenNonZero = seenNonZero || number[i] != '0';
        if (seenNonZero) ++leadingDigits;
        ++i;
    }
    long magnitude = leadingDigits - 1;
    if (i < number.size() && number[i] == '.') ++i;
    if (!seenNonZero) {
        magnitude = -1;
        while (i < number.size() && number[i] == '0') {
            --magnitude;
            ++i;
        }
    }
    while (i < number.size() && IsDigit(number[i])) ++i;
    if (i < number.size()) {
        ++i;  // e or E
        const bool negative = number[i] == '-';
        if (number[i] == '-' || number[i] == '+') ++i;
        long exponent = 0;
        for (; i < number.size(); ++i) {
            exponent = std::min(kExponentLimit, exponent * 10 + (number[i] - '0'));
        }
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude < 0;
}

// Characters of UTF-8 text: every byte that does not continue a character.
std::size_t CountCharacters(std::string_view text) {
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    }));
}

}  // namespace

// Recursive descent, one function a precedence level, emitting postfix steps as it goes. Every
// way down a level (a parenthesis, a call, a sign, a power) goes through Enter, which bounds the
// recursion.
class FormulaParser {
  public:
    explicit FormulaParser(std::string_view text) : text_(text) {}

    ParsedFormula Parse() {
        ParsedFormula result;
        const std::size_t length = CountCharacters(text_);
        if (length > Formula::kMaxLength) {
            result.error.message =
                Concat("the formula is too long: ", std::to_string(length), " characters, at most ",
                       std::to_string(Formula::kMaxLength));
            return result;
        }
        SkipResultName();
        SkipSpace();
        if (at_ == text_.size()) {
            result.error.message = "empty formula";
            return result;
        }
        if (ParseSum(0)) ExpectEnd();
        // The nesting bound keeps the stack within kStackSize (at most 3 values a level); this
        // only makes sure that evaluation can never overrun it.
        if (!failed_ && std::size_t(maxHeight_) > Formula::kStackSize) {
            failed_ = true;
            error_ = FormulaError{"too deeply nested", 0};
        }
        if (failed_) {
            result.error = error_;
            return result;
        }
        result.formula = std::move(formula_);
        return result;
    }

  private:
    using Op = Formula::Op;

    // A leading "z =" names the result; it adds nothing.
    void SkipResultName() {
        std::size_t i = 0;
        while (i < text_.size() && IsSpace(text_[i])) ++i;
        if (i >= text_.size() || text_[i] != 'z') return;
        ++i;
        while (i < text_.size() && IsSpace(text_[i])) ++i;
        if (i < text_.size() && text_[i] == '=') at_ = i + 1;
    }

    void SkipSpace() {
        while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
    }

    bool AtEnd() {
        SkipSpace();
        return at_ == text_.size();
    }

    // The next character, or '\0' at the end (a NUL inside the text is an unexpected character).
    char Peek() { return AtEnd() ? '\0' : text_[at_]; }

    bool Fail(const std::string& what, std::size_t offset) {
        if (!failed_) {
            failed_ = true;
            error_.message = Concat(what, " at ", std::to_string(offset + 1));
            error_.position = offset + 1;
        }
        return false;
    }

    // One level deeper, at `offset`; false (and the error) beyond the bound.
    bool Enter(int depth, std::size_t offset) {
        if (depth <= Formula::kMaxNesting) return true;
        return Fail(
            Concat("too deeply nested (at most ", std::to_string(Formula::kMaxNesting), " levels)"),
            offset);
    }

    void Emit(Formula::Step step, int stackChange) {
        formula_.steps_.push_back(step);
        height_ += stackChange;
        if (height_ > maxHeight_) maxHeight_ = height_;
    }
    void Emit(Op op, int stackChange) { Emit(Formula::Step{op}, stackChange); }

    bool ParseSum(int depth) {
        if (!ParseProduct(depth)) return false;
        for (char c = Peek(); c == '+' || c == '-'; c = Peek()) {
            ++at_;
            if (!ParseProduct(depth)) return false;
            Emit(c == '+' ? Op::Add : Op::Subtract, -1);
        }
        return true;
    }

    bool ParseProduct(int depth) {
        if (!ParseSigned(depth)) return false;
        for (char c = Peek(); c == '*' || c == '/'; c = Peek()) {
            ++at_;
            if (!ParseSigned(depth)) return false;
            Emit(c == '*' ? Op::Multiply : Op::Divide, -1);
        }
        return true;
    }

    // Signs bind looser than ^, so -x^2 is -(x^2), and 2^-1 is allowed.
    bool ParseSigned(int depth) {
        const char c = Peek();
        if (c != '-' && c != '+') return ParsePower(depth);
        const std::size_t sign = at_++;
        if (!Enter(depth + 1, sign) || !ParseSigned(depth + 1)) return false;
        if (c == '-') Emit(Op::Negate, 0);
        return true;
    }

    bool ParsePower(int depth) {
        if (!ParseOperand(depth)) return false;
        if (Peek() != '^') return true;
        const std::size_t power = at_++;
        if (!Enter(depth + 1, power) || !ParseSigned(depth + 1)) return false;
        Formula::Step step{Op::Call};
        step.function = kPow;
        Emit(step, -1);
        return true;
    }

    bool ParseOperand(int depth) {
        const char c = Peek();
        const std::size_t start = at_;
        if (c == '(') {
            ++at_;
            ++open_;
            if (!Enter(depth + 1, start) || !ParseSum(depth + 1)) return false;
            if (Peek() != ')') return Unclosed(start);
            --open_;
            ++at_;
            return true;
        }
        if (StartsNumber()) return ParseNumber();
        if (IsNameStart(c)) return ParseName(depth);
        // Inside parentheses a ')' here closes them too early; outside, it closes nothing.
        if (c == ')' && open_ == 0) return Fail("unbalanced ')'", at_);
        // Where a character of the formula's own is out of place, or the text ends, the operand
        // is missing; any other character is wrong whatever comes before it.
        if (AtEnd() || std::string_view("+-*/^,.)").find(c) != std::string_view::npos) {
            return Fail("expected a number or a name", at_);
        }
        return Fail(Concat("unexpected character ", DescribeCharacter(text_.substr(at_))), at_);
    }

    // Where an opening parenthesis at `open` has no closing one: the end of the text, or
    // something that cannot go on the expression.
    bool Unclosed(std::size_t open) {
        if (AtEnd()) return Fail("unbalanced '('", open);
        return Unexpected();
    }

    // A digit, or a point with a digit after it.
    bool StartsNumber() const {
        if (at_ >= text_.size()) return false;
        const char c = text_[at_];
        return IsDigit(c) || (c == '.' && at_ + 1 < text_.size() && IsDigit(text_[at_ + 1]));
    }

    bool ParseNumber() {
        const std::size_t start = at_;
        std::size_t i = at_;
        while (i < text_.size() && IsDigit(text_[i])) ++i;
        if (i < text_.size() && text_[i] == '.') {
            ++i;
            while (i < text_.size() && IsDigit(text_[i])) ++i;
        }
        // An exponent only where digits follow: "2e" is 2 then the name e, which is an error.
        if (i < text_.size() && (text_[i] == 'e' || text_[i] == 'E')) {
            std::size_t j = i + 1;
            if (j < text_.size() && (text_[j] == '+' || text_[j] == '-')) ++j;
            if (j < text_.size() && IsDigit(text_[j])) {
                i = j;
                while (i < text_.size() && IsDigit(text_[i])) ++i;
            }
        }
        const std::string_view token = text_.substr(start, i - start);
        double value = 0.0;
        const auto [end, status] =
            std::from_chars(token.data(), token.data() + token.size(), value);
        // from_chars reads every form scanned above whole; it fails only on a value beyond a
        // double's range, and one too small is taken as the zero it rounds to.
        if (status == std::errc::result_out_of_range && Underflows(token)) {
            value = 0.0;
        } else if (status != std::errc() || end != token.data() + token.size()) {
            return Fail(Concat("the number ", Quoted(token), " is out of range"), start);
        }
        at_ = i;
        Formula::Step step{Op::Number};
        step.number = value;
        Emit(step, 1);
        return true;
    }

    bool ParseName(int depth) {
        const std::size_t start = at_;
        std::size_t i = at_;
        while (i < text_.size() && IsNamePart(text_[i])) ++i;
        const std::string_view name = text_.substr(start, i - start);
        at_ = i;
        const bool called = Peek() == '(';
        for (unsigned f = 0; f < std::size(kFunctions); ++f) {
            if (kFunctions[f].name == name) {
                if (!called) return Fail(Concat("expected '(' after ", Quoted(name)), at_);
                return ParseCall(depth, f, start);
            }
        }
        if (called) {
            const bool known = name == "x" || name == "y" ||
                               std::any_of(std::begin(kConstants), std::end(kConstants),
                                           [&](const Constant& k) { return k.name == name; });
            if (known) return Fail(Concat(Quoted(name), " is not a function"), start);
            return Fail(Concat("unknown function ", Quoted(name)), start);
        }
        if (name == "x" || name == "y") {
            Emit(name == "x" ? Op::X : Op::Y, 1);
            return true;
        }
        for (const Constant& k : kConstants) {
            if (k.name == name) {
                Formula::Step step{Op::Number};
                step.number = k.value;
                Emit(step, 1);
                return true;
            }
        }
        return Fail(Concat("unknown name ", Quoted(name)), start);
    }

    bool ParseCall(int depth, unsigned f, std::size_t nameStart) {
        const Function& function = kFunctions[f];
        const std::size_t open = at_++;
        if (!Enter(depth + 1, open)) return false;
        ++open_;
        int given = 0;
        for (;;) {
            if (!ParseSum(depth + 1)) return false;
            ++given;
            const char c = Peek();
            if (c == ',') {
                ++at_;
                continue;
            }
            if (c == ')') break;
            return Unclosed(open);
        }
        if (given != function.arity) {
            return Fail(Concat(Quoted(function.name), " takes ", std::to_string(function.arity),
                               function.arity == 1 ? " argument" : " arguments", ", not ",
                               std::to_string(given), ","),
                        nameStart);
        }
        --open_;
        ++at_;
        Formula::Step step{Op::Call};
        step.function = f;
        Emit(step, 1 - function.arity);
        return true;
    }

    // What follows a whole formula.
    bool ExpectEnd() {
        if (AtEnd()) return true;
        return Unexpected();
    }

    // At a character that cannot follow a complete operand.
    bool Unexpected() {
        const char c = text_[at_];
        if (c == ')') return Fail("unbalanced ')'", at_);
        if (StartsNumber() || IsNameStart(c) || c == '(') {
            std::size_t i = at_;
            if (c == '(') {
                ++i;
            } else {
                while (i < text_.size() && (IsNamePart(text_[i]) || text_[i] == '.')) ++i;
            }
            return Fail(Concat("missing operator before ", Quoted(text_.substr(at_, i - at_))),
                        at_);
        }
        return Fail(Concat("unexpected character ", DescribeCharacter(text_.substr(at_))), at_);
    }

    std::string_view text_;
    std::size_t at_ = 0;
    Formula formula_;
    int height_ = 0;
    int maxHeight_ = 0;
    // Parentheses opened and not yet closed, a call's included.
    int open_ = 0;
    bool failed_ = false;
    FormulaError error_;
};

ParsedFormula ParseFormula(std::string_view text) {
    return FormulaParser(text).Parse();
}

double Formula::operator()(double x, double y) const {
    std::array<double, kStackSize> stack;
    std::size_t top = 0;
    for (const Step& step : steps_) {
        switch (step.op) {
            case Op::Number:
                stack[top++] = step.number;
                break;
            case Op::X:
                stack[top++] = x;
                break;
            case Op::Y:
                stack[top++] = y;
                break;
            case Op::Negate:
                stack[top - 1] = -stack[top - 1];
                break;
            case Op::Add:
                --top;
                stack[top - 1] += stack[top];
                break;
            case Op::Subtract:
                --top;
                stack[top - 1] -= stack[top];
                break;
            case Op::Multiply:
                --top;
                stack[top - 1] *= stack[top];
                break;
            case Op::Divide:
                --top;
                stack[top - 1] /= stack[top];
                break;
            case Op::Call: {
                const Function& f = kFunctions[step.function];
                if (f.arity == 1) {
                    stack[top - 1] = f.one(stack[top - 1]);
                } else {
                    --top;
                    stack[top - 1] = f.two(stack[top - 1], stack[top]);
                }
                break;
            }
        }
    }
    return stack[0];
}
