// SPDX-License-Identifier: MIT

#pragma once

// SCENEVIEW_CHECK(condition): an invariant of the library's own bookkeeping (a live count, a
// selection count, a dispatch depth, the kind of a control's widget) that only a bug in the
// library can break, whatever a caller does. Built with SCENEVIEW_CHECKS defined (the sanitizer
// and fuzz builds define it), a false condition prints "file:line: check failed: condition" on
// stderr and aborts, so a sanitized test or a fuzzer stops at the call that broke it. Otherwise
// the check is compiled out and the condition is not evaluated. Used in source files only, so it
// is not installed.

#include <cstdio>
#include <cstdlib>

namespace sceneview {

// Reports a broken check and ends the process.
[[noreturn]] inline void CheckFailed(const char* file, int line, const char* condition) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}

}  // namespace sceneview

#if defined(SCENEVIEW_CHECKS)
#define SCENEVIEW_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::sceneview::CheckFailed(__FILE__, __LINE__, #condition))
#else
// The condition stays an unevaluated operand, so what only a check names is not "unused".
#define SCENEVIEW_CHECK(condition) static_cast<void>(sizeof(!(condition)))
#endif
