// SPDX-License-Identifier: MIT

// Device pixels against Qt's logical coordinates: rounding at whole and fractional ratios, edges
// that meet staying met, and numbers at the int range's ends.

#include <gtest/gtest.h>
#include <sceneview/platform/window/device_pixels.h>

#include <QWidget>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>

namespace sceneview {

namespace {

struct ScaleCase {
    double ratio;
    int logical;
    int device;  // logical × ratio, rounded
};

TEST(DevicePixelsTest, ScalesAndRoundsToWholePixels) {
    const ScaleCase cases[] = {
        {1.0, 7, 7},
        {1.0, -7, -7},
        {2.0, 7, 14},
        {2.0, -3, -6},
        {1.25, 7, 9},
        {1.25, 5, 6},
        {1.5, 3, 5},
        {1.5, -3, -5},
        {1.75, 437, 765},
        {2.0, INT_MAX, INT_MAX},
        {2.0, INT_MIN, INT_MIN},
    };
    for (const ScaleCase& c : cases) {
        const DevicePixels pixels(c.ratio);
        EXPECT_EQ(pixels.ToDevice(c.logical), c.device) << c.ratio << " x " << c.logical;
        // Every logical pixel is a whole number of device pixels away, so it comes back.
        if (c.logical != INT_MAX && c.logical != INT_MIN) {
            EXPECT_EQ(pixels.ToLogical(c.device), c.logical) << c.ratio << " / " << c.device;
        }
    }
}

TEST(DevicePixelsTest, RatiosThatAreNoRatioCountAsOne) {
    for (const double ratio : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity()}) {
        const DevicePixels pixels(ratio);
        EXPECT_EQ(pixels.Ratio(), 1.0) << ratio;
        EXPECT_EQ(pixels.ToDevice(13), 13) << ratio;
    }
}

TEST(DevicePixelsTest, RectanglesThatMeetStillMeetAtFractionalRatios) {
    for (const double ratio : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        const DevicePixels pixels(ratio);
        const Rect left = pixels.ToDevice(QRect(0, 0, 3, 5));
        const Rect right = pixels.ToDevice(QRect(3, 0, 3, 5));
        EXPECT_EQ(left.right, right.left) << ratio;
        EXPECT_EQ(right.right, pixels.ToDevice(6)) << ratio;
        // Back in logical coordinates the two are where they started.
        EXPECT_EQ(pixels.ToLogical(left), QRect(0, 0, 3, 5)) << ratio;
        EXPECT_EQ(pixels.ToLogical(right), QRect(3, 0, 3, 5)) << ratio;
    }
}

// A child's client area in its window's device pixels rounds its edges, as Qt rounds what it
// paints and flushes: a 459-pixel-wide child at x = 9 covers device columns 14 to 701 at 1.5,
// 688 of them, not the 689 its width alone would round to.
TEST(DevicePixelsTest, AClientAreaInItsWindowRoundsItsEdges) {
    struct Case {
        double ratio;
        QRect logical;
        Rect device;
    };
    const Case cases[] = {
        {1.0, QRect(9, 0, 459, 10), Rect{9, 0, 468, 10}},
        {1.5, QRect(9, 0, 459, 10), Rect{14, 0, 702, 15}},
        {1.5, QRect(9, 3, 438, 317), Rect{14, 5, 671, 480}},
        {1.25, QRect(9, 0, 438, 317), Rect{11, 0, 559, 396}},
        {1.75, QRect(9, 0, 438, 317), Rect{16, 0, 782, 555}},
        {2.0, QRect(9, 0, 438, 317), Rect{18, 0, 894, 634}},
    };
    for (const Case& c : cases) {
        QWidget window;
        window.resize(1000, 700);
        auto* child = new QWidget(&window);
        child->setGeometry(c.logical);
        auto* grandchild = new QWidget(child);
        grandchild->setGeometry(QRect(1, 1, 2, 2));
        const DevicePixels pixels(c.ratio);
        EXPECT_EQ(pixels.ClientInWindow(child), c.device) << c.ratio;
        // A window's own client area starts at its origin.
        EXPECT_EQ(pixels.ClientInWindow(&window),
                  (Rect{0, 0, pixels.ToDevice(1000), pixels.ToDevice(700)}))
            << c.ratio;
        // Nested widgets are placed by their place in the window, not in their parent.
        EXPECT_EQ(pixels.ClientInWindow(grandchild),
                  pixels.ToDevice(QRect(c.logical.topLeft() + QPoint(1, 1), QSize(2, 2))))
            << c.ratio;
    }
    EXPECT_EQ(DevicePixels(1.5).ClientInWindow(nullptr), Rect{});
}

TEST(DevicePixelsTest, RectanglesAtTheIntRangeSaturate) {
    const DevicePixels pixels(2.0);
    const Rect far = pixels.ToDevice(QRect(INT_MAX - 1, INT_MIN, 1, 1));
    EXPECT_EQ(far.left, INT_MAX);
    EXPECT_EQ(far.right, INT_MAX);
    EXPECT_EQ(far.top, INT_MIN);
    const QRect wide = DevicePixels(0.5).ToLogical(Rect{INT_MIN, 0, INT_MAX, 1});
    EXPECT_EQ(wide.left(), INT_MIN);
    EXPECT_EQ(wide.width(), INT_MAX);
}

// Each top-level window converts with its own kept ratio, however the calls alternate, and a
// window made after another is gone never inherits the gone one's ratio.
TEST(DevicePixelsTest, EachWindowConvertsWithItsOwnKeptRatio) {
    constexpr const char* kKept = "sceneviewDevicePixelRatio";  // where KeepRatio keeps it
    auto first = std::make_unique<QWidget>();
    QWidget second;
    first->setProperty(kKept, 2.0);
    second.setProperty(kKept, 3.0);
    auto* child = new QWidget(&second);
    EXPECT_EQ(DevicePixels::Of(first.get()).Ratio(), 2.0);
    EXPECT_EQ(DevicePixels::Of(child).Ratio(), 3.0);
    EXPECT_EQ(DevicePixels::Of(first.get()).Ratio(), 2.0);
    EXPECT_EQ(DevicePixels::Of(&second).Ratio(), 3.0);

    first.reset();
    QWidget later;  // may well take the gone window's address
    EXPECT_EQ(DevicePixels::Of(&later).Ratio(), DevicePixels::ScreenRatio(&later));

    const double screen = DevicePixels::KeepRatio(&second).Ratio();
    EXPECT_EQ(screen, DevicePixels::ScreenRatio(&second));
    EXPECT_EQ(DevicePixels::Of(child).Ratio(), screen);
}

}  // namespace

}  // namespace sceneview
