// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/check.h>
#include <sceneview/platform/window/messages.h>
#include <sceneview/platform/window/native/native_window.h>
#include <sceneview/platform/window/native/window_timers.h>
#include <sceneview/platform/window/pointer_read_scope.h>

#include <QPointer>
#include <QTimerEvent>
#include <algorithm>
#include <chrono>
#include <vector>

namespace sceneview {

namespace {

// The classic bounds of a timer's period (USER_TIMER_MINIMUM and USER_TIMER_MAXIMUM).
constexpr UINT kShortestTimerMs = 10;
// Also the largest int, so the casts for startTimer cannot go negative: 0xFFFFFFFF becomes
// 2147483647.
constexpr UINT kLongestTimerMs = 0x7FFFFFFFu;

// The ticks being handled, innermost last: the window's timers and our timer identifier.
struct DispatchingTimer {
    // Turns null if the timers are destroyed during their own tick; RearmDispatching then skips
    // the entry.
    QPointer<WindowTimers> timers;
    UINT timerId;
};
std::vector<DispatchingTimer> dispatchingTimers;

// Wraps to 0 after 2^32 ms, about 49.7 days, so intervals need unsigned subtraction.
std::uint32_t TickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

WindowTimers::WindowTimers(NativeWindow& window) : window_(window) {}

// A stopped slot keeps its old identifier, so a match also needs a nonzero Qt timer.
WindowTimers::Timer* WindowTimers::Find(UINT timerId) {
    for (Timer& timer : timers_)
        if (timer.qtTimerId != 0 && timer.id == timerId) return &timer;
    return nullptr;
}

WindowTimers::Timer* WindowTimers::FindQt(int qtTimerId) {
    // Without this test, 0 would match a free slot.
    if (qtTimerId == 0) return nullptr;
    for (Timer& timer : timers_)
        if (timer.qtTimerId == qtTimerId) return &timer;
    return nullptr;
}

bool WindowTimers::Start(UINT timerId, UINT elapseMs, TIMERPROC callback) {
    if (suspended_) return false;
    // Stopping first keeps one slot per identifier; if startTimer then fails, the old timer is
    // gone too.
    Stop(timerId);
    // A period of 0 becomes 10 ms.
    const UINT period = std::clamp(elapseMs, kShortestTimerMs, kLongestTimerMs);
    const int qtTimerId = startTimer(int(period), Qt::PreciseTimer);
    if (qtTimerId == 0) return false;
    const Timer started{timerId, qtTimerId, period, callback};
    const auto free = std::find_if(timers_.begin(), timers_.end(),
                                   [](const Timer& timer) { return timer.qtTimerId == 0; });
    if (free != timers_.end())
        *free = started;
    else
        timers_.push_back(started);
    return true;
}

bool WindowTimers::Stop(UINT timerId) {
    Timer* timer = Find(timerId);
    if (timer == nullptr) return false;
    killTimer(timer->qtTimerId);
    timer->qtTimerId = 0;
    return true;
}

void WindowTimers::Suspend() {
    for (Timer& timer : timers_) {
        if (timer.qtTimerId != 0) killTimer(timer.qtTimerId);
        timer.qtTimerId = 0;
    }
    // From here Start refuses, and timerEvent drops ticks that still arrive.
    suspended_ = true;
}

void WindowTimers::timerEvent(QTimerEvent* event) {
    const Timer* found = FindQt(event->timerId());
    if (found == nullptr) {
        QObject::timerEvent(event);
        return;
    }
    WindowHandle* const receiver = window_.Target();
    if (suspended_ || receiver == nullptr) return;
    // Copied out because the handler may start another timer, and a growing vector would leave
    // found dangling.
    const UINT timerId = found->id;
    const TIMERPROC callback = found->callback;
    // Pushed before the handler runs, so that a modal loop opened inside it finds this tick in
    // RearmDispatching.
    dispatchingTimers.push_back(DispatchingTimer{this, timerId});
    if (callback != nullptr) {
        window_.EnterDispatch();
        // A timer callback handles its tick as a message would.
        const PointerReadScope pointerReads;
        callback(receiver->AsWindow(), WM_TIMER, timerId, TickCount());
        window_.LeaveDispatch();
    } else {
        window_.Send(WM_TIMER, timerId, 0);
    }
    // Nested ticks end before the one enclosing them, so this tick's entry is on top again.
    SCENEVIEW_CHECK(!dispatchingTimers.empty() && dispatchingTimers.back().timerId == timerId);
    dispatchingTimers.pop_back();
}

void WindowTimers::RearmDispatching() {
    for (const DispatchingTimer& ticking : dispatchingTimers) {
        WindowTimers* owner = ticking.timers.data();
        if (owner == nullptr || owner->suspended_) continue;
        Timer* timer = owner->Find(ticking.timerId);
        // The handler may already have stopped its own timer, which must then stay stopped.
        if (timer == nullptr) continue;
        // The new timer is started before the old one is killed, so a failure leaves the old one
        // in place.
        const int fresh = owner->startTimer(int(timer->periodMs), Qt::PreciseTimer);
        if (fresh == 0) continue;
        owner->killTimer(timer->qtTimerId);
        timer->qtTimerId = fresh;
    }
}

}  // namespace sceneview
