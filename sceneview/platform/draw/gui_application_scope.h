// SPDX-License-Identifier: MIT

#pragma once

// Qt's fonts need a QGuiApplication, and a program that only draws off screen may have made
// none. Then the drawing layer makes one of its own for as long as one scope lasts (a text call)
// and destroys it again at the scope's end. It never outlives the call, so the program stays free
// to make its own QApplication later, on the platform it chooses: Qt allows one application
// object at a time, and ours is gone by then. Ours runs on Qt's offscreen platform, which needs no
// display; it leaves the C locale and the message handler as it found them and says nothing on
// the console. It is made only on the process's main thread, where Qt wants it.

#include <memory>
#include <string>

namespace sceneview {

class GuiApplicationScope {
  public:
    GuiApplicationScope();
    // Destroys the application made here, if any.
    ~GuiApplicationScope();
    GuiApplicationScope(const GuiApplicationScope&) = delete;
    GuiApplicationScope& operator=(const GuiApplicationScope&) = delete;

    // Whether a QGuiApplication exists from now to the scope's end: the program's own, or one
    // made here. When there cannot be one, false, and Why() says why.
    bool Enter();
    // Why Enter failed: one sentence without a final stop.
    const std::string& Why() const { return why_; }

    // Why Qt's fonts cannot be used on this thread now, without making anything; empty when a
    // QGuiApplication exists, or when none exists and one may be made here.
    static std::string Refusal();

  private:
    struct Made;
    std::unique_ptr<Made> made_;
    std::string why_;
};

}  // namespace sceneview
