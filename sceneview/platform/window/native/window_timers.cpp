// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/check.h>
#include <sceneview/platform/window/messages.h>
#include <sceneview/platform/window/native/native_window.h>
#include <sceneview/platform/window/native/window_timers.h>
#include <sceneview/platform/window/pointer_read_scope.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <QPointer>
#include <QSocketNotifier>
#include <QTimerEvent>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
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

bool useTimerFiles = true;

// Wraps to 0 after 2^32 ms, about 49.7 days, so intervals need unsigned subtraction.
std::uint32_t TickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

// Tells its timers when its timer file has expired. The event is taken here rather than through
// the activated signal: the tick then costs no signal emission.
class WindowTimers::Notifier : public QSocketNotifier {
  public:
    Notifier(int fd, WindowTimers& owner, std::size_t slot)
        : QSocketNotifier(fd, QSocketNotifier::Read), owner_(owner), slot_(slot) {}

  protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::SockAct) return QSocketNotifier::event(event);
        owner_.Expired(slot_);
        return true;
    }

  private:
    WindowTimers& owner_;
    std::size_t slot_;
};

WindowTimers::WindowTimers(NativeWindow& window) : window_(window) {}

WindowTimers::~WindowTimers() {
    for (Timer& timer : timers_) {
        timer.notifier.reset();  // before its file goes
        if (timer.fd >= 0) ::close(timer.fd);
    }
}

void WindowTimers::UseTimerFiles(bool use) {
    useTimerFiles = use;
}

int WindowTimers::TimerFileCount() const {
    return int(std::count_if(timers_.begin(), timers_.end(),
                             [](const Timer& timer) { return timer.fd >= 0; }));
}

WindowTimers::Timer* WindowTimers::Find(UINT timerId) {
    for (Timer& timer : timers_)
        if (timer.running && timer.id == timerId) return &timer;
    return nullptr;
}

WindowTimers::Timer* WindowTimers::FindQt(int qtTimerId) {
    // Without this test, 0 would match a free slot.
    if (qtTimerId == 0) return nullptr;
    for (Timer& timer : timers_)
        if (timer.qtTimerId == qtTimerId) return &timer;
    return nullptr;
}

WindowTimers::Timer& WindowTimers::SlotFor(UINT timerId) {
    for (Timer& timer : timers_)
        if (timer.id == timerId) return timer;
    for (Timer& timer : timers_)
        if (!timer.running) return timer;
    Timer& fresh = timers_.emplace_back();
    if (useTimerFiles) {
        // Where a timer file cannot be had (no such call, no descriptor left), the slot runs on
        // Qt's timers.
        fresh.fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fresh.fd >= 0)
            fresh.notifier = std::make_unique<Notifier>(fresh.fd, *this, timers_.size() - 1);
    }
    return fresh;
}

bool WindowTimers::Arm(Timer& timer) {
    if (timer.fd < 0) {
        timer.qtTimerId = startTimer(int(timer.periodMs), Qt::PreciseTimer);
        return timer.qtTimerId != 0;
    }
    const timespec period{time_t(timer.periodMs / 1000), long(timer.periodMs % 1000) * 1000000L};
    // Setting the time also drops an expiry not yet read: a restart waits a whole period.
    const itimerspec due{period, period};
    return ::timerfd_settime(timer.fd, 0, &due, nullptr) == 0;
}

void WindowTimers::Disarm(Timer& timer) {
    // A timer file is left to run out: the frame tick stops its timer and starts it again at
    // once, and the start sets the file's time anyway. One that is not started again is stopped
    // at its next expiry, which delivers nothing.
    if (timer.qtTimerId != 0) {
        killTimer(timer.qtTimerId);
        timer.qtTimerId = 0;
    }
}

bool WindowTimers::Start(UINT timerId, UINT elapseMs, TIMERPROC callback) {
    if (suspended_) return false;
    Stop(timerId);
    Timer& timer = SlotFor(timerId);
    timer.id = timerId;
    timer.periodMs = std::clamp(elapseMs, kShortestTimerMs, kLongestTimerMs);
    timer.callback = callback;
    timer.running = Arm(timer);
    return timer.running;
}

bool WindowTimers::Stop(UINT timerId) {
    Timer* timer = Find(timerId);
    if (timer == nullptr) return false;
    Disarm(*timer);
    timer->running = false;
    return true;
}

void WindowTimers::Suspend() {
    for (Timer& timer : timers_) {
        if (timer.running) Disarm(timer);
        timer.running = false;
    }
    suspended_ = true;
}

void WindowTimers::Expired(std::size_t slot) {
    const Timer& timer = timers_[slot];
    // However many periods went by unread, one tick: a timer's ticks never pile up. Nothing to
    // read means the timer was stopped or restarted since the file became readable.
    std::uint64_t expiries = 0;
    if (::read(timer.fd, &expiries, sizeof expiries) != ssize_t(sizeof expiries)) return;
    if (timer.running) {
        Dispatch(timer);
    } else {
        const itimerspec never{};
        ::timerfd_settime(timer.fd, 0, &never, nullptr);
    }
}

void WindowTimers::timerEvent(QTimerEvent* event) {
    const Timer* found = FindQt(event->timerId());
    if (found == nullptr) {
        QObject::timerEvent(event);
        return;
    }
    Dispatch(*found);
}

void WindowTimers::Dispatch(const Timer& timer) {
    WindowHandle* const receiver = window_.Target();
    if (suspended_ || receiver == nullptr) return;
    // The handler may start timers and so move the slots: `timer` is not read after it.
    const UINT timerId = timer.id;
    const TIMERPROC callback = timer.callback;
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
    SCENEVIEW_CHECK(!dispatchingTimers.empty() && dispatchingTimers.back().timerId == timerId);
    dispatchingTimers.pop_back();
}

void WindowTimers::RearmDispatching() {
    for (const DispatchingTimer& ticking : dispatchingTimers) {
        WindowTimers* owner = ticking.timers.data();
        if (owner == nullptr || owner->suspended_) continue;
        Timer* timer = owner->Find(ticking.timerId);
        if (timer == nullptr || timer->fd >= 0) continue;
        const int fresh = owner->startTimer(int(timer->periodMs), Qt::PreciseTimer);
        if (fresh == 0) continue;
        owner->killTimer(timer->qtTimerId);
        timer->qtTimerId = fresh;
    }
}

}  // namespace sceneview
