// SPDX-License-Identifier: MIT

#include <fcntl.h>
#include <sceneview/platform/app/session_end.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <csignal>

namespace sceneview {

namespace {

// The signal handler may only write to a pipe; the event loop reads the other end. The write end
// of the SessionEnd that holds the signals is the one thing of it the handler can reach, so it
// stays outside the object, in a lock-free atomic as a signal handler needs.
std::atomic<int> wakeWrite = -1;

// What a session, a terminal and a user at one send to end a program.
constexpr std::array<int, 3> kEndSignals = {SIGTERM, SIGINT, SIGHUP};

void OnTerminate(int) {
    const char byte = 1;
    const int fd = wakeWrite.load();
    if (fd >= 0) static_cast<void>(write(fd, &byte, 1));
}

}  // namespace

struct SessionEnd::Impl {
    int pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    std::array<struct sigaction, kEndSignals.size()> previous{};
};

SessionEnd::SessionEnd(void (*end)()) : impl_(std::make_unique<Impl>()) {
    if (::pipe2(impl_->pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    impl_->notifier = std::make_unique<QSocketNotifier>(impl_->pipe[0], QSocketNotifier::Read);
    QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated,
                     [fd = impl_->pipe[0], end] {
                         char drained[16];
                         while (read(fd, drained, sizeof drained) > 0) {
                         }
                         end();
                     });
    wakeWrite = impl_->pipe[1];
    struct sigaction action {};
    action.sa_handler = &OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kEndSignals.size(); ++i)
        sigaction(kEndSignals[i], &action, &impl_->previous[i]);
}

SessionEnd::~SessionEnd() {
    if (impl_->pipe[0] < 0) return;
    for (std::size_t i = 0; i < kEndSignals.size(); ++i)
        sigaction(kEndSignals[i], &impl_->previous[i], nullptr);
    wakeWrite = -1;
    impl_->notifier.reset();
    close(impl_->pipe[0]);
    close(impl_->pipe[1]);
}

}  // namespace sceneview
