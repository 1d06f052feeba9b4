// SPDX-License-Identifier: MIT

// The corner labels under a German locale, which writes 1.5 as "1,5": they must read as in the C
// locale, since the programs' application object sets the C locale from the environment. ctest
// runs this through tools/with-locale.sh de_DE.UTF-8, which makes the locale where the system
// has none and names its folder in LOCPATH.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/recording_device.h>
#include <sceneview/scene/scene_view.h>
#include <sceneview/scene/tests/format_cases.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace sceneview {

namespace {

constexpr const char* kGerman = "de_DE.UTF-8";
constexpr int kArea = 400;
constexpr float kFieldOfView = 45.0f;
constexpr float kAspect = 1.0f;

class GermanLocale : public testing::Test {
  protected:
    void SetUp() override {
        saved = std::setlocale(LC_ALL, nullptr);
        if (std::setlocale(LC_ALL, kGerman) == nullptr) {
            // Made for this run and still not there is a fault; never made is a skip.
            if (std::getenv("LOCPATH") != nullptr)
                FAIL() << kGerman << " is in LOCPATH but unusable";
            GTEST_SKIP() << kGerman << " is not installed; tools/with-locale.sh makes it";
        }
        char sample[8];
        std::snprintf(sample, sizeof sample, "%.1f", 1.5);
        ASSERT_STREQ(sample, "1,5") << "the locale writes a decimal comma";
    }
    void TearDown() override { std::setlocale(LC_ALL, saved.c_str()); }

    std::string saved;
};

class GermanLocaleFormats : public GermanLocale,
                            public testing::WithParamInterface<format_cases::FormatCase> {};

TEST_P(GermanLocaleFormats, AsInTheCLocale) {
    const format_cases::FormatCase& c = GetParam();
    EXPECT_EQ(FormatCoordinates(c.x, c.y, c.z), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, GermanLocaleFormats, testing::ValuesIn(format_cases::kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// The texts the overlay draws at the eight corners of a view fitted to the unit box.
std::vector<std::string> CornerTexts() {
    RecordingDevice device(kArea, kArea);
    DrawingContext dc;
    if (dc.Attach(CreateDeviceDC(&device)) != TRUE) return {};
    SceneView view;
    view.SetViewport(0, 0, kArea, kArea);
    view.boxMin = Point4(-1.0f, -1.0f, -1.0f);
    view.boxMax = Point4(1.0f, 1.0f, 1.0f);
    view.FitToBox(kFieldOfView, kAspect);
    view.DrawBoundingBox(&dc, 0, 1);
    std::vector<std::string> texts;
    for (const RecordedCall& call : device.Calls()) {
        if (call.kind == RecordedKind::TextOut) texts.push_back(call.text);
    }
    return texts;
}

TEST_F(GermanLocale, OverlayDrawsTheCLocalesTexts) {
    const std::vector<std::string> german = CornerTexts();
    std::setlocale(LC_ALL, "C");
    const std::vector<std::string> plain = CornerTexts();
    ASSERT_EQ(plain.size(), 8u);
    EXPECT_EQ(plain.front(), "(-1.0, -1.0, -1.0)");
    EXPECT_EQ(german, plain);
}

}  // namespace

}  // namespace sceneview
