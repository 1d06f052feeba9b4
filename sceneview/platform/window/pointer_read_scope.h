// SPDX-License-Identifier: MIT

#pragma once

namespace sceneview {

// Which pointer reads share one state of the pointer: those made while one message is handled,
// so a poll's cursor, buttons and window under the pointer agree. Kept apart from the reads
// themselves, so that the dispatch of messages and timers marks its scope without knowing how the
// pointer is read; the scopes are counted by the pointer state in input.cpp, beside the state
// they share.

// Held while a message is handled: the pointer reads inside it share one state. Outside any scope
// every read takes the latest.
class PointerReadScope {
  public:
    PointerReadScope();
    ~PointerReadScope();
    PointerReadScope(const PointerReadScope&) = delete;
    PointerReadScope& operator=(const PointerReadScope&) = delete;

    // Changes whenever a scope begins or ends: a state read under one value may be reused while
    // the value stays and a scope is open.
    static unsigned Current();
    // Whether a scope is open.
    static bool Open();
};

}  // namespace sceneview
