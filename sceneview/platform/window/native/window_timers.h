// SPDX-License-Identifier: MIT

#pragma once

// The timers of one native window, per identifier: each tick becomes a WM_TIMER for the object
// that receives the window's messages, or a call of the timer's callback.

#include <sceneview/platform/draw/win_types.h>
#include <sceneview/platform/window/window_handle.h>

#include <QObject>
#include <vector>

class QTimerEvent;

namespace sceneview {
class NativeWindow;

class WindowTimers : public QObject {
  public:
    explicit WindowTimers(NativeWindow& window);

    // Starts timer `timerId`, or restarts it with the new period; false once suspended.
    bool Start(UINT timerId, UINT elapseMs, TIMERPROC callback);
    // Stops timer `timerId`; false when it was not running.
    bool Stop(UINT timerId);
    // Stops every timer and lets no further tick through, not even one already due.
    void Suspend();
    // Called before a nested modal loop starts: Qt does not fire a timer again while its own
    // tick is being handled, so the timers whose ticks are being handled are started afresh and
    // keep ticking inside the nested loop, as every window's timers must.
    static void RearmDispatching();

  protected:
    void timerEvent(QTimerEvent* event) override;

  private:
    struct Timer {
        UINT id = 0;
        int qtTimerId = 0;  // 0 while the slot is free
        UINT periodMs = 0;
        TIMERPROC callback = nullptr;
    };
    // The running timer with this identifier, or null.
    Timer* Find(UINT timerId);
    // The running timer behind this Qt timer, or null.
    Timer* FindQt(int qtTimerId);

    NativeWindow& window_;
    // A window has a timer or two, stopped and started every frame: the slots are kept, so a
    // restart reuses its slot and allocates nothing.
    std::vector<Timer> timers_;
    bool suspended_ = false;
};

}  // namespace sceneview
