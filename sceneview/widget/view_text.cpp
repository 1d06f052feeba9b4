// SPDX-License-Identifier: MIT

#include <sceneview/scene/angles.h>
#include <sceneview/widget/view_text.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

namespace sceneview {

namespace {

constexpr std::string_view kKeyword = "view";
// A pasted text longer than this is not a view; it is refused before it is read.
constexpr std::size_t kMaxTextLength = 256;
constexpr std::size_t kFields = 5;
// Room for "view", three floats in their shortest form (at most 15 characters each) and a zoom.
constexpr std::size_t kTextCapacity = 80;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Splits at blanks into exactly kFields fields; false for any other count.
bool SplitFields(std::string_view text, std::array<std::string_view, kFields>& fields) {
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        if (count == kFields) return false;
        fields[count++] = text.substr(i, end - i);
        i = end;
    }
    return count == kFields;
}

// The whole field as one number of type T, or nothing.
template <class T>
std::optional<T> ReadNumber(std::string_view field) {
    T value{};
    const char* end = field.data() + field.size();
    const std::from_chars_result result = std::from_chars(field.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

std::optional<float> ReadAngle(std::string_view field) {
    const std::optional<float> value = ReadNumber<float>(field);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return ReducedDegrees(*value);
}

char* Append(char* at, char* end, std::string_view text) {
    for (char c : text) {
        if (at == end) return end;
        *at++ = c;
    }
    return at;
}

template <class T>
char* AppendNumber(char* at, char* end, T value) {
    const std::to_chars_result result = std::to_chars(at, end, value);
    return result.ec == std::errc() ? result.ptr : end;
}

}  // namespace

std::string FormatViewText(const ViewState& view) {
    std::array<char, kTextCapacity> text{};
    char* const end = text.data() + text.size();
    char* at = Append(text.data(), end, kKeyword);
    for (float angle : {view.angleX, view.angleY, view.angleZ}) {
        at = Append(at, end, " ");
        at = AppendNumber(at, end, angle);
    }
    at = Append(at, end, " ");
    at = AppendNumber(at, end, view.zoomSteps);
    return std::string(text.data(), std::size_t(at - text.data()));
}

std::optional<ViewState> ParseViewText(std::string_view text) {
    if (text.size() > kMaxTextLength) return std::nullopt;
    std::array<std::string_view, kFields> fields;
    if (!SplitFields(text, fields) || fields[0] != kKeyword) return std::nullopt;
    const std::optional<float> x = ReadAngle(fields[1]);
    const std::optional<float> y = ReadAngle(fields[2]);
    const std::optional<float> z = ReadAngle(fields[3]);
    const std::optional<int> zoom = ReadNumber<int>(fields[4]);
    if (!x || !y || !z || !zoom || *zoom < kMinZoomSteps || *zoom > kMaxZoomSteps) {
        return std::nullopt;
    }
    return ViewState{*x, *y, *z, *zoom};
}

}  // namespace sceneview
