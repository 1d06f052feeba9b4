#pragma once

// The desktop session asking the program to end (SIGTERM, as at log-out or from a compositor
// without a close button to press): the main window is closed as its own close button closes
// it, so the program ends the way it always does, with its usual exit status.

#include <memory>

class SessionEnd {
  public:
    // Takes over SIGTERM until destroyed; needs a running Qt application.
    SessionEnd();
    ~SessionEnd();
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
