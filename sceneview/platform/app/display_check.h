// SPDX-License-Identifier: MIT

#pragma once

// Whether the window system the Qt application would start on can be reached, asked before the
// application is made: Qt itself aborts with a message about reinstalling when it cannot.

#include <string>
#include <vector>

namespace sceneview {

// The platform start-up hands Qt (as QT_QPA_PLATFORM) where Qt's own choice would miss the one
// display there is: "wayland" when neither -platform nor QT_QPA_PLATFORM chooses, the session
// type names no window system, and only a Wayland display is given. Empty otherwise.
std::string PlatformToSet(int argc, const char* const* argv);

// The platforms Qt would try, in order, without their options: Qt's -platform option, else
// QT_QPA_PLATFORM, else PlatformToSet, else Qt's own choice from the session type (X11 unless
// a Wayland session).
std::vector<std::string> PlatformCandidates(int argc, const char* const* argv);

// Empty when one of the candidate platforms can be reached; otherwise what is missing, as one
// line without the program's name. X11 is asked with a real connection, and its screen must be
// one Qt can draw on (TrueColor, 15 bits or more); Wayland is asked by connecting to the
// compositor's socket; platforms without a display (offscreen, minimal) always pass.
std::string DisplayProblem(int argc, const char* const* argv);

}  // namespace sceneview
