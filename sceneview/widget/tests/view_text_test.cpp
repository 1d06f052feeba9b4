// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>
#include <sceneview/widget/view_text.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace sceneview {

namespace {

// The same bits, so that -0 is told from 0 and a last-digit change shows.
void ExpectSameBits(const ViewState& a, const ViewState& b, const std::string& text) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(a.angleX), std::bit_cast<std::uint32_t>(b.angleX))
        << text;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(a.angleY), std::bit_cast<std::uint32_t>(b.angleY))
        << text;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(a.angleZ), std::bit_cast<std::uint32_t>(b.angleZ))
        << text;
    EXPECT_EQ(a.zoomSteps, b.zoomSteps) << text;
}

// std::to_chars without a precision gives the fewest digits that read back as the same float, so
// 0.1f is written as 0.1, and negative zero keeps its sign.
TEST(ViewText, WritesShortestNumbers) {
    const struct {
        ViewState view;
        const char* text;
    } cases[] = {
        {{45.0f, 10.0f, 0.0f, 2}, "view 45 10 0 2"},
        {{-7.25f, 0.1f, 359.5f, -3}, "view -7.25 0.1 359.5 -3"},
        {{-0.0f, 1e-45f, 89.99999f, 0}, "view -0 1e-45 89.99999 0"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatViewText(c.view), c.text);
}

// Angles here stay inside one turn either way, because ParseViewText drops whole turns: 370 would
// be written as 370 but come back as 10.
TEST(ViewText, ReadsBackTheSameBits) {
    const ViewState views[] = {
        {45.0f, 10.0f, 0.0f, 0},
        {0.1f, -0.3f, 1.0f / 3.0f, kMaxZoomSteps},
        {-0.0f, std::numeric_limits<float>::denorm_min(), 359.99997f, kMinZoomSteps},
        {-359.99997f, 123.456789f, -1e-30f, 7},
        {std::nextafter(90.0f, 0.0f), std::nextafter(90.0f, 100.0f), 270.0f, -1},
    };
    for (const ViewState& v : views) {
        const std::string text = FormatViewText(v);
        const std::optional<ViewState> back = ParseViewText(text);
        // ASSERT, not EXPECT, since the next line dereferences the optional.
        ASSERT_TRUE(back.has_value()) << text;
        ExpectSameBits(*back, v, text);
    }
}

// Dropping whole turns keeps the sign: -725 becomes -5, not 355.
TEST(ViewText, TakesBlanksAndWholeTurns) {
    const struct {
        const char* text;
        ViewState view;
    } cases[] = {
        {"  view\t45  10 0 2\n", {45.0f, 10.0f, 0.0f, 2}},
        {"view 1 2 3 4\r\n", {1.0f, 2.0f, 3.0f, 4}},
        {"view 370 -725 720 0", {10.0f, -5.0f, 0.0f, 0}},
        {"view 1e1 2.5e-1 -0.5 -8", {10.0f, 0.25f, -0.5f, -8}},
    };
    for (const auto& c : cases) {
        const std::optional<ViewState> v = ParseViewText(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(*v, c.view) << c.text;
    }
}

TEST(ViewText, RefusesAnythingElse) {
    // 12 characters and 250 blanks make 262, over the limit of 256; the fields themselves are
    // valid, so only the length refuses it.
    const std::string padded = "view 1 2 3 4" + std::string(250, ' ');
    // The explicit length keeps the NUL, which is no blank: the last field is then two characters
    // and the number ends before the field does.
    const std::string withNul("view 1 2 3 4\0", 13);
    const char* cases[] = {
        "",
        "view",
        "view 1 2 3",
        "view 1 2 3 4 5",
        "View 1 2 3 4",
        "views 1 2 3 4",
        "view 1,5 2 3 4",
        "view 1;2;3;4",
        "view nan 0 0 0",
        "view 0 inf 0 0",
        "view 0 0 -infinity 0",
        "view 1e39 0 0 0",
        "view 0x10 0 0 0",
        "view +1 0 0 0",
        "view 0 0 0 1.5",
        "view 0 0 0 33",
        "view 0 0 0 -9",
        "view 0 0 0 99999999999",
        "view 0 0 0 4 junk",
        "1 2 3 4",
        padded.c_str(),
    };
    // The texts fail at different steps: "view 1;2;3;4" has two fields, "0x10" leaves "x10"
    // unread, 1e39 overflows a float, and 33 is an int but outside the zoom range.
    for (const char* text : cases) EXPECT_FALSE(ParseViewText(text).has_value()) << text;
    // Passed as a std::string, since a const char* would end at the NUL.
    EXPECT_FALSE(ParseViewText(withNul).has_value());
    EXPECT_TRUE(ParseViewText(padded.substr(0, 256)).has_value()) << "256 characters are read";
}

}  // namespace

}  // namespace sceneview
