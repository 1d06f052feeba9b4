// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// The base of every object that receives messages through a message map: windows and the
/// application object.

#include <sceneview/platform/draw/win_types.h>
#include <sceneview/platform/window/message_map.h>
#include <sceneview/window_export.h>

namespace sceneview {

/// Receives messages through its class's message map (message_map.h).
class SCENEVIEW_WINDOW_EXPORT CommandTarget {
  public:
    CommandTarget() = default;
    virtual ~CommandTarget();
    CommandTarget(const CommandTarget&) = delete;
    CommandTarget& operator=(const CommandTarget&) = delete;

    /// This class's message map; derived classes return theirs, based on their base's.
    virtual const MessageMap* GetMessageMap() const;
    /// The (empty) map of this class, for derived maps to fall back to.
    static const MessageMap* GetThisMessageMap();

    /// Runs the map's handler for a WM_COMMAND with these parameters; FALSE when there is none.
    BOOL OnCmdMsg(WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr);
};

}  // namespace sceneview
