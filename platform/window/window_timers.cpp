/*
 * Runs a window's numbered timers on top of Qt's. Two maps kept in step lead from the window's
 * timer identifier to the Qt timer and back, so a Qt tick can be handed on as a callback or a
 * WM_TIMER message. A file-wide list of ticks in progress lets RearmDispatching give those timers
 * fresh Qt timers.
 */
#include "platform/window/window_timers.h"

#include <QPointer>
#include <QTimerEvent>
#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/window/messages.h"
#include "platform/window/pointer_read_scope.h"
#include "platform/window/window_core.h"

namespace {

// The classic bounds of a timer's period (USER_TIMER_MINIMUM and USER_TIMER_MAXIMUM).
constexpr UINT kShortestTimerMs = 10;
constexpr UINT kLongestTimerMs = 0x7FFFFFFFu;

// The ticks being handled, innermost last: the window's timers and our timer identifier.
struct DispatchingTimer {
    // Becomes null if the timers object is destroyed during its own tick, so RearmDispatching can
    // skip the entry.
    QPointer<WindowTimers> timers;
    UINT timerId;
};
std::vector<DispatchingTimer> dispatchingTimers;

std::uint32_t TickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Keeps the low 32 bits, so the count wraps to 0 after about 49.7 days.
    return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

WindowTimers::WindowTimers(WindowCore& owner) : window(owner) {}

bool WindowTimers::Start(UINT timerId, UINT elapseMs, TIMERPROC callback) {
    if (suspended) return false;
    // An identifier already in use is replaced; its old timer is gone even if the new one fails to
    // start.
    Stop(timerId);
    // A period of 0 becomes 10 ms, and the upper bound keeps the conversion to int from
    // overflowing.
    const UINT period = std::clamp(elapseMs, kShortestTimerMs, kLongestTimerMs);
    const int qtTimerId = startTimer(int(period), Qt::PreciseTimer);
    if (qtTimerId == 0) return false;
    timers[timerId] = Timer{qtTimerId, period, callback};
    timerIds[qtTimerId] = timerId;
    return true;
}

bool WindowTimers::Stop(UINT timerId) {
    const auto found = timers.find(timerId);
    if (found == timers.end()) return false;
    killTimer(found->second.qtTimerId);
    timerIds.erase(found->second.qtTimerId);
    timers.erase(found);
    return true;
}

void WindowTimers::Suspend() {
    for (const auto& [timerId, timer] : timers) killTimer(timer.qtTimerId);
    timers.clear();
    timerIds.clear();
    // From here on Start refuses new timers.
    suspended = true;
}

void WindowTimers::timerEvent(QTimerEvent* event) {
    const auto found = timerIds.find(event->timerId());
    if (found == timerIds.end()) {
        QObject::timerEvent(event);
        return;
    }
    WindowHandle* const receiver = window.Target();
    // The tick is dropped, but the timer keeps running.
    if (suspended || receiver == nullptr) return;
    // Copied out, as the handler may stop this timer and invalidate the iterator.
    const UINT timerId = found->second;
    const TIMERPROC callback = timers[timerId].callback;
    dispatchingTimers.push_back(DispatchingTimer{this, timerId});
    if (callback != nullptr) {
        window.EnterDispatch();
        // A timer callback handles its tick as a message would.
        const PointerReadScope pointerReads;
        callback(receiver->AsWindow(), WM_TIMER, timerId, TickCount());
        window.LeaveDispatch();
    } else {
        window.Send(WM_TIMER, timerId, 0);
    }
    dispatchingTimers.pop_back();
}

void WindowTimers::RearmDispatching() {
    for (const DispatchingTimer& ticking : dispatchingTimers) {
        WindowTimers* owner = ticking.timers.data();
        if (owner == nullptr || owner->suspended) continue;
        const auto found = owner->timers.find(ticking.timerId);
        if (found == owner->timers.end()) continue;
        Timer& timer = found->second;
        // Started before the old timer is killed, so a failure leaves the old one in place.
        const int fresh = owner->startTimer(int(timer.periodMs), Qt::PreciseTimer);
        if (fresh == 0) continue;
        owner->killTimer(timer.qtTimerId);
        owner->timerIds.erase(timer.qtTimerId);
        timer.qtTimerId = fresh;
        owner->timerIds[fresh] = ticking.timerId;
    }
}
