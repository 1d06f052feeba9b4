// SPDX-License-Identifier: MIT

#pragma once

// Our pixels against Qt's logical coordinates. The platform counts device pixels, as a DPI-aware
// desktop program does: on a screen of pixel ratio r a window's client area, the cursor and every
// rectangle are r times Qt's logical numbers, rounded to whole pixels. A dialog keeps the ratio of
// the screen it was made on; every conversion of its windows goes through that ratio.

#include <sceneview/platform/draw/win_types.h>

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace sceneview {

class DevicePixels {
  public:
    // A conversion at `ratio` device pixels per logical one; a ratio that is not a positive
    // finite number counts as 1.
    explicit DevicePixels(double ratio);
    // The conversion of `widget`'s windows: the ratio kept for its top-level window, else the
    // ratio of the screen it is on now; 1 without a widget.
    static DevicePixels Of(const QWidget* widget);
    // Keeps the ratio of the screen top-level `window` is on now for it and its children, and
    // returns that conversion.
    static DevicePixels KeepRatio(QWidget* window);
    // The ratio of the screen `widget` is on now.
    static double ScreenRatio(const QWidget* widget);

    double Ratio() const { return ratio_; }

    int ToDevice(int logical) const;
    QPoint ToDevice(QPoint logical) const;
    QSize ToDevice(QSize logical) const;
    // Each edge on its own, so rectangles that meet in logical coordinates meet in device pixels.
    Rect ToDevice(const QRect& logical) const;

    // Where `widget`'s client area lies in its top-level window, in device pixels: the edges of
    // its logical rectangle there, each rounded on its own, as Qt rounds what it paints and
    // flushes of the window. A client area's size, its place in the window's pixels and its
    // origin on the screen all come from this one rounding, so every device pixel of it is shown
    // and a point inside it is inside the picture.
    Rect ClientInWindow(const QWidget* widget) const;

    int ToLogical(int device) const;
    QPoint ToLogical(const Point& device) const;
    QSize ToLogical(int width, int height) const;
    // Each edge on its own, like ToDevice.
    QRect ToLogical(const Rect& device) const;

  private:
    double ratio_;
};

}  // namespace sceneview
