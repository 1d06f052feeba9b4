// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/pixel.h>
#include <sceneview/platform/window/device_pixels.h>

#include <QPointer>
#include <QWidget>
#include <climits>
#include <cmath>
#include <cstdint>

namespace sceneview {

namespace {

constexpr double kUnitRatio = 1.0;
// The property of a top-level widget that holds the ratio its windows convert with.
constexpr const char* kKeptRatio = "sceneviewDevicePixelRatio";

// The nearest int, saturated at the int range, so no product of a ratio is undefined.
int RoundToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= double(INT_MAX)) return INT_MAX;
    if (value <= double(INT_MIN)) return INT_MIN;
    return int(std::lround(value));
}

bool Usable(double ratio) {
    return std::isfinite(ratio) && ratio > 0.0;
}

// The top-level window last asked about and the ratio kept for it. A frame converts a dozen
// coordinates of the same window, and a property found by name walks all the class's property
// names first. The guarded pointer goes null with its window, so a window made later at the
// same address is never taken for it.
struct KeptRatio {
    QPointer<QWidget> window;
    double ratio = kUnitRatio;
};
KeptRatio lastKept;

}  // namespace

DevicePixels::DevicePixels(double ratio) : ratio_(Usable(ratio) ? ratio : kUnitRatio) {}

DevicePixels DevicePixels::Of(const QWidget* widget) {
    if (widget == nullptr) return DevicePixels(kUnitRatio);
    QWidget* top = widget->window();
    if (lastKept.window == top) return DevicePixels(lastKept.ratio);
    bool kept = false;
    const double ratio = top->property(kKeptRatio).toDouble(&kept);
    if (!kept || !Usable(ratio)) return DevicePixels(ScreenRatio(widget));
    lastKept = KeptRatio{top, ratio};
    return DevicePixels(ratio);
}

DevicePixels DevicePixels::KeepRatio(QWidget* window) {
    const double ratio = ScreenRatio(window);
    if (window != nullptr) {
        window->setProperty(kKeptRatio, ratio);
        if (Usable(ratio)) lastKept = KeptRatio{window, ratio};
    }
    return DevicePixels(ratio);
}

double DevicePixels::ScreenRatio(const QWidget* widget) {
    return widget != nullptr ? widget->devicePixelRatioF() : kUnitRatio;
}

int DevicePixels::ToDevice(int logical) const {
    return RoundToInt(logical * ratio_);
}

QPoint DevicePixels::ToDevice(QPoint logical) const {
    return QPoint(ToDevice(logical.x()), ToDevice(logical.y()));
}

QSize DevicePixels::ToDevice(QSize logical) const {
    return QSize(ToDevice(logical.width()), ToDevice(logical.height()));
}

Rect DevicePixels::ToDevice(const QRect& logical) const {
    // QRect's right() is one short of the edge past the last pixel.
    return Rect{ToDevice(logical.left()), ToDevice(logical.top()),
                RoundToInt((double(logical.left()) + logical.width()) * ratio_),
                RoundToInt((double(logical.top()) + logical.height()) * ratio_)};
}

Rect DevicePixels::ClientInWindow(const QWidget* widget) const {
    if (widget == nullptr) return Rect{};
    return ToDevice(QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()));
}

int DevicePixels::ToLogical(int device) const {
    return RoundToInt(device / ratio_);
}

QPoint DevicePixels::ToLogical(const Point& device) const {
    return QPoint(ToLogical(device.x), ToLogical(device.y));
}

QSize DevicePixels::ToLogical(int width, int height) const {
    return QSize(ToLogical(width), ToLogical(height));
}

QRect DevicePixels::ToLogical(const Rect& device) const {
    const int left = ToLogical(device.left);
    const int top = ToLogical(device.top);
    return QRect(left, top, ClampToInt(std::int64_t(ToLogical(device.right)) - left),
                 ClampToInt(std::int64_t(ToLogical(device.bottom)) - top));
}

}  // namespace sceneview
