// SPDX-License-Identifier: MIT

#pragma once

// The desktop session asking the program to end (SIGTERM, as at log-out or from a compositor
// without a close button to press; SIGINT from the terminal it was started in; SIGHUP when that
// terminal goes away), turned into a call on the event loop: the application closes what is
// open as the windows' own close buttons do, so the program ends the way it always does, with
// its usual exit status.

#include <memory>

namespace sceneview {

class SessionEnd {
  public:
    // Takes over SIGTERM, SIGINT and SIGHUP until destroyed, calling `end` from the event loop
    // for each one; needs a running Qt application.
    explicit SessionEnd(void (*end)());
    ~SessionEnd();
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sceneview
