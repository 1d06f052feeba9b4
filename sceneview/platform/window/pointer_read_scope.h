// SPDX-License-Identifier: MIT

#pragma once

namespace sceneview {

// Which pointer reads may share one answer of the X server: those made while one message is
// handled. Kept apart from the reads themselves, so that the dispatch of messages and timers
// marks its scope without knowing how the pointer is read; the scopes are counted by the pointer
// state in input.cpp, beside the reply they share.

// Held while a message is handled: the pointer reads inside it (cursor, buttons, modifiers, the
// window under the pointer) share one reply of the X server. Outside any scope every read asks
// afresh.
class PointerReadScope {
  public:
    PointerReadScope();
    ~PointerReadScope();
    PointerReadScope(const PointerReadScope&) = delete;
    PointerReadScope& operator=(const PointerReadScope&) = delete;

    // Changes whenever a scope begins or ends: a reply read under one value may be reused while
    // the value stays and a scope is open.
    static unsigned Current();
    // Whether a scope is open.
    static bool Open();
};

}  // namespace sceneview
