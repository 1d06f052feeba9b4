// SPDX-License-Identifier: MIT

#pragma once

// The part of a top-level window's backing store (the pixels Qt sends to the screen) that one
// child widget covers, opened for drawing straight into it and flushed on its own: a frame then
// costs one copy into those pixels and a flush of its own region, with no repaint of the window.

#include <QRect>
#include <QRegion>

class QBackingStore;
class QPainter;
class QWidget;

namespace sceneview {

class PixelBuffer;

class BackingStoreView {
  public:
    // Opens `widget`'s part of its window's backing store and points `pixels` at it. False, with
    // nothing opened, where that cannot be done: no store of raster pixels yet, the widget not
    // shown or not wholly inside it, a widget with a native window of its own, or a store at
    // another pixel ratio than the widget's dialog.
    bool Begin(QWidget* widget, PixelBuffer* pixels);
    // Closes what Begin opened; with `flush`, the widget's part reaches the screen.
    void End(bool flush);
    bool IsOpen() const { return store_ != nullptr; }

    // Whether `painter` paints into `widget`'s backing store itself (a repaint of the window),
    // rather than into another device (a grab of the widget).
    static bool PaintsIntoStore(QPainter& painter, const QWidget* widget);
    // Draws `widget`'s part of the store with `painter`, for a paint into another device.
    static void DrawStoredPart(QPainter& painter, const QWidget* widget);

  private:
    QBackingStore* store_ = nullptr;
    QWidget* top_ = nullptr;
    QRect rect_;      // the widget's part, in the store's device pixels
    QRegion region_;  // the same in logical coordinates, made again only when the part moves
};

}  // namespace sceneview
