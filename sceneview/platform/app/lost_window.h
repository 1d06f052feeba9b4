// SPDX-License-Identifier: MIT

#pragma once

// A window of the program destroyed by another program (`xdotool windowclose`, a task killer):
// Qt carries on without noticing, animating into a window that is no longer there. The X server's
// notice of the destruction, for a window Qt still holds as its own, becomes a call on the event
// loop.

#include <memory>

namespace sceneview {

class LostWindowWatch {
  public:
    // Watches the X server's notices until destroyed, calling `lost` from the event loop once
    // when one of the program's windows is destroyed by someone else; needs a running Qt
    // application, and does nothing off X11.
    explicit LostWindowWatch(void (*lost)());
    ~LostWindowWatch();
    LostWindowWatch(const LostWindowWatch&) = delete;
    LostWindowWatch& operator=(const LostWindowWatch&) = delete;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sceneview
