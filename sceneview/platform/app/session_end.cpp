// SPDX-License-Identifier: MIT

#include <fcntl.h>
#include <sceneview/platform/app/session_end.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

namespace sceneview {

namespace {

// The signal handler may only write to a pipe; the event loop reads the other end.
int wakeWrite = -1;

void OnTerminate(int) {
    const char byte = 1;
    if (wakeWrite >= 0) static_cast<void>(write(wakeWrite, &byte, 1));
}

}  // namespace

struct SessionEnd::Impl {
    int pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    struct sigaction previous {};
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
    sigaction(SIGTERM, &action, &impl_->previous);
}

SessionEnd::~SessionEnd() {
    if (impl_->pipe[0] < 0) return;
    sigaction(SIGTERM, &impl_->previous, nullptr);
    wakeWrite = -1;
    impl_->notifier.reset();
    close(impl_->pipe[0]);
    close(impl_->pipe[1]);
}

}  // namespace sceneview
