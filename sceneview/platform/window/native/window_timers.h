// SPDX-License-Identifier: MIT

#pragma once

// The timers of one native window, per identifier: each tick becomes a WM_TIMER for the object
// that receives the window's messages, or a call of the timer's callback.

#include <sceneview/platform/draw/win_types.h>
#include <sceneview/platform/window/window_handle.h>

#include <QObject>
#include <memory>
#include <vector>

class QTimerEvent;

namespace sceneview {
class NativeWindow;

class WindowTimers : public QObject {
  public:
    explicit WindowTimers(NativeWindow& window);
    ~WindowTimers() override;
    WindowTimers(const WindowTimers&) = delete;
    WindowTimers& operator=(const WindowTimers&) = delete;

    // Starts timer `timerId`, or restarts it with the new period; false once suspended.
    bool Start(UINT timerId, UINT elapseMs, TIMERPROC callback);
    // Stops timer `timerId`; false when it was not running.
    bool Stop(UINT timerId);
    // Stops every timer and lets no further tick through, not even one already due.
    void Suspend();
    // Called before a nested modal loop starts: Qt does not fire a timer again while its own
    // tick is being handled, so the timers on Qt's timers whose ticks are being handled are
    // started afresh and keep ticking inside the nested loop, as every window's timers must.
    // A timer on a timer file keeps ticking there by itself.
    static void RearmDispatching();

    // For tests: whether timers get a timer file of their own (as they do where the system has
    // them) or run on Qt's timers (as where opening one fails). Applies to the timers first
    // started after the call.
    static void UseTimerFiles(bool use);
    // Open timer files of this window.
    int TimerFileCount() const;

  protected:
    void timerEvent(QTimerEvent* event) override;

  private:
    class Notifier;
    struct Timer {
        UINT id = 0;
        bool running = false;
        UINT periodMs = 0;
        TIMERPROC callback = nullptr;
        int qtTimerId = 0;  // on Qt's timers: the running Qt timer, else 0
        // On a timer file: it and its notifier are kept for the window's life, so a restart
        // only sets the file's time.
        int fd = -1;
        std::unique_ptr<Notifier> notifier;
    };
    // The running timer with this identifier, or null.
    Timer* Find(UINT timerId);
    // The running timer behind this Qt timer, or null.
    Timer* FindQt(int qtTimerId);
    // The slot that timer `timerId` starts in: its own last one, else a stopped one, else new.
    Timer& SlotFor(UINT timerId);
    // Sets the timer running (its period already set); false when it could not be.
    bool Arm(Timer& timer);
    void Disarm(Timer& timer);
    // The timer file of slot `slot` became readable.
    void Expired(std::size_t slot);
    // Delivers one tick of `timer`.
    void Dispatch(const Timer& timer);

    NativeWindow& window_;
    // A window has a timer or two, stopped and started every frame: the slots are kept, so a
    // restart reuses its slot and allocates nothing.
    std::vector<Timer> timers_;
    bool suspended_ = false;
};

}  // namespace sceneview
