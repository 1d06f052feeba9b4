// SPDX-License-Identifier: MIT

#pragma once

// A drawing area shown from X shared memory: the widget gets an X window of its own, its frames
// are drawn straight into a shared-memory segment, and each reaches the screen in one put of the
// segment, with no trip through the dialog's backing store. Only on X11, with the MIT-SHM
// extension on a server that can reach our memory (a local one), a screen of our pixel layout
// (32-bit words of 24-bit colour) and a whole pixel ratio; elsewhere, or with SCENEVIEW_NO_SHM
// set, nothing is made and the widget stays as Qt made it.

#include <sceneview/platform/draw/pixel_buffer.h>

#include <QImage>
#include <memory>

class QWidget;

namespace sceneview {

class ShmWindowView {
  public:
    ShmWindowView();
    ~ShmWindowView();
    ShmWindowView(const ShmWindowView&) = delete;
    ShmWindowView& operator=(const ShmWindowView&) = delete;

    enum class Opened {
        No,     // not opened: the frame goes another way
        Kept,   // the pixels hold the last frame
        Fresh,  // a new segment (first frame, or a new size): its pixels are undefined
    };
    // Points `pixels` at the segment, sized to `widget`'s client area in device pixels. The first
    // call decides, once for the view, whether the widget is shown this way; from then on it
    // opens unless the widget is hidden or on a screen of another ratio than its dialog's.
    Opened Begin(QWidget* widget, PixelBuffer* pixels);
    // Closes what Begin opened; with `put`, the segment goes to the widget's window.
    void End(bool put);
    bool IsOpen() const { return open_; }

    // The frame last put, for a repaint of the widget; a null image when none was.
    QImage LastFrame();

    // Whether the environment leaves the choice to the view (SCENEVIEW_NO_SHM unset or empty).
    static bool AllowedByEnvironment();

  private:
    struct Server;
    std::unique_ptr<Server> server_;  // null until the widget is shown this way
    bool decided_ = false;
    bool open_ = false;
    bool framePut_ = false;
    double ratio_ = 1.0;
    PixelBuffer frame_;  // the segment's pixels, as big as the last frame
};

}  // namespace sceneview
