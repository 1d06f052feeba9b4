// SPDX-License-Identifier: MIT

// The test dialog on a screen of pixel ratio R (QT_SCALE_FACTOR, set by the test's runner): every
// rectangle of its layout is R times the ratio-1 layout, to one device pixel (and exactly at
// ratio 1), so the drawing area keeps its ratio-1 proportions; the positions, sizes and origins
// the platform answers are one rounding of them and agree with each other.

#include <gtest/gtest.h>
#include <sceneview/platform/window/tests/window_test_dialog.h>
#include <sceneview/platform/window/tests/window_test_support.h>

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <string>

namespace sceneview {

namespace {

using namespace window_test;

// The ratio the runner asked for.
double AskedRatio() {
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    return factor != nullptr ? std::atof(factor) : 1.0;
}

// The ratio-1 layout, measured on its own: the classic face is DejaVu Sans at 11 pixels.
struct RatioOneLayout {
    double baseX;
    double baseY;

    RatioOneLayout() {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(11);
        const QFontMetrics metrics(font);
        baseX = std::round(metrics.horizontalAdvance(QStringLiteral(
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                           52.0);
        baseY = metrics.height();
    }
    int X(int units) const { return int(std::round(units * baseX / 4)); }
    int Y(int units) const { return int(std::round(units * baseY / 8)); }
    Rect Of(int x, int y, int cx, int cy) const {
        return Rect{X(x), Y(y), X(x) + X(cx), Y(y) + Y(cy)};
    }
};

// Where a window stands in the dialog's client area, in device pixels, from its own client rect
// and origin.
Rect InDialog(const Window& dialog, Window& control) {
    Point dialogOrigin{0, 0};
    dialog.ClientToScreen(&dialogOrigin);
    Point origin{0, 0};
    control.ClientToScreen(&origin);
    Rect client;
    control.GetClientRect(&client);
    const int left = origin.x - dialogOrigin.x;
    const int top = origin.y - dialogOrigin.y;
    return Rect{left, top, left + client.Width(), top + client.Height()};
}

// Each edge of `device` within `slack` of `ratio` times the edge of `plain`.
void ExpectScaled(const Rect& device, const Rect& plain, double ratio, double slack,
                  const std::string& what) {
    EXPECT_LE(std::abs(device.left - ratio * plain.left), slack) << what << " left";
    EXPECT_LE(std::abs(device.top - ratio * plain.top), slack) << what << " top";
    EXPECT_LE(std::abs(device.right - ratio * plain.right), slack) << what << " right";
    EXPECT_LE(std::abs(device.bottom - ratio * plain.bottom), slack) << what << " bottom";
}

TEST_F(DialogTest, TheLayoutIsTheRatioOneLayoutScaled) {
    const double ratio = AskedRatio();
    // At ratio 1 the dialog is as it always was, pixel for pixel.
    const double slack = ratio == 1.0 ? 0.0 : 1.0;
    const RatioOneLayout plain;

    Rect client;
    dialog.GetClientRect(&client);
    ExpectScaled(client, plain.Of(0, 0, 320, 200), ratio, slack, "the dialog's client area");

    for (const ControlTemplate& control : kMainControls) {
        const std::string name = control.text;
        Window* window = dialog.GetDlgItem(control.id);
        ASSERT_NE(window, nullptr) << name;
        const bool icon = control.kind == ControlKind::Static && (control.style & SS_ICON) != 0;
        Rect expected = plain.Of(control.x, control.y, control.cx, control.cy);
        if (icon)
            expected = Rect{expected.left, expected.top, expected.left + 32, expected.top + 32};
        const Rect device = InDialog(dialog, *window);
        ExpectScaled(device, expected, ratio, slack, name);

        // The window's rectangle on the screen is the same pixels.
        Rect onScreen;
        window->GetWindowRect(&onScreen);
        Point dialogOrigin{0, 0};
        dialog.ClientToScreen(&dialogOrigin);
        EXPECT_EQ(onScreen.left - dialogOrigin.x, device.left) << name;
        EXPECT_EQ(onScreen.top - dialogOrigin.y, device.top) << name;
        EXPECT_EQ(onScreen.Width(), device.Width()) << name;
        EXPECT_EQ(onScreen.Height(), device.Height()) << name;

        // The dialog maps the control's corners, each value on its own, as at ratio 1, scaled.
        Rect mapped{control.x, control.y, control.x + control.cx, control.y + control.cy};
        dialog.MapDialogRect(&mapped);
        const Rect plainMapped{plain.X(control.x), plain.Y(control.y),
                               plain.X(control.x + control.cx), plain.Y(control.y + control.cy)};
        ExpectScaled(mapped, plainMapped, ratio, slack, name + " mapped");
    }

    // The drawing area keeps its ratio-1 proportions.
    Rect area;
    dialog.GetDlgItem(kPlaceholder)->GetClientRect(&area);
    const Rect plainArea = plain.Of(5, 0, 250, 195);
    EXPECT_NEAR(double(area.Width()) / area.Height(),
                double(plainArea.Width()) / plainArea.Height(),
                double(plainArea.Width() + 1) / (plainArea.Height() - 1) -
                    double(plainArea.Width()) / plainArea.Height());
}

TEST(DialogRatioTest, TheScreenHasTheAskedRatio) {
    // Without this the layout test could pass at ratio 1 under any name.
    ScopedResources resources;
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    Rect client;
    dialog.GetClientRect(&client);
    const QWidget* widget = WidgetOf(&dialog);
    EXPECT_DOUBLE_EQ(widget->devicePixelRatioF(), AskedRatio());
    EXPECT_EQ(client.Width(), int(std::lround(widget->width() * AskedRatio())));
    dialog.DestroyWindow();
}

}  // namespace

}  // namespace sceneview
