// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// A window: a control or a dialog. The object stands for a native window made by the platform
/// (a Qt widget behind a pimpl); it receives that window's messages through WindowProc, its
/// message map and the default processing. An object that stands for no window answers every
/// query with an empty result.
///
/// This header and the windowing library behind it come with the window half of the scene view
/// (SceneView::scene_window, pkg-config `sceneview-window`): SceneView::AttachWindow and
/// SceneView::TrackMouse take a context from GetDC of such a window.

#include <sceneview/platform/draw/win_types.h>
#include <sceneview/platform/window/command_target.h>
#include <sceneview/platform/window/message_map.h>
#include <sceneview/platform/window/messages.h>
#include <sceneview/platform/window/window_handle.h>
#include <sceneview/window_export.h>

#include <cstdint>
#include <string>

namespace sceneview {

class DeviceContext;
class DrawingContext;
class Menu;
class NativeWindow;

/// \name ShowWindow commands
///@{
inline constexpr int SW_HIDE = 0;           ///< hides the window
inline constexpr int SW_SHOWNORMAL = 1;     ///< shows and restores it
inline constexpr int SW_SHOWMINIMIZED = 2;  ///< shows it minimised
inline constexpr int SW_SHOW = 5;           ///< shows it as it was
inline constexpr int SW_MINIMIZE = 6;       ///< minimises it
inline constexpr int SW_RESTORE = 9;        ///< restores it from minimised
///@}

/// A control or a dialog: the object that stands for one native window, as the file describes.
class SCENEVIEW_WINDOW_EXPORT Window : public CommandTarget, public WindowHandle {
  public:
    Window();
    ~Window() override;

    /// The control identifier of the window; 0 for a window that is not a control.
    int GetDlgCtrlID() const;
    /// The child control with this identifier, or null; the object belongs to the platform.
    Window* GetDlgItem(int id) const;
    /// The parent window, or null for a top-level window.
    Window* GetParent() const;
    /// True while this object stands for a native window.
    BOOL IsWindow() const;

    /// The client area: (0, 0, width, height) in pixels. Pixels are the screen's device pixels
    /// throughout, on a high-density screen too (see DevicePixels).
    void GetClientRect(Rect* rect) const;
    /// The window's rectangle in screen pixels, a top-level window's frame included.
    void GetWindowRect(Rect* rect) const;
    /// Moves and sizes the window: a control in its parent's client pixels, a top-level window's
    /// client area in screen pixels.
    BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    /// Turns screen pixels into client pixels of this window.
    void ScreenToClient(Point* point) const;
    /// Turns client pixels of this window into screen pixels.
    void ClientToScreen(Point* point) const;

    /// Enables or disables input; TRUE when the window was disabled before.
    BOOL EnableWindow(BOOL enable = TRUE);
    /// Whether the window takes input.
    BOOL IsWindowEnabled() const;
    /// Shows, hides, minimises or restores the window (SW_*); TRUE when it was visible before.
    BOOL ShowWindow(int command);
    /// Whether the window and its parents are shown.
    BOOL IsWindowVisible() const;
    /// Whether the window is minimised.
    BOOL IsIconic() const;
    /// The title of a dialog, the text of a control.
    void SetWindowText(const std::string& text);
    /// The title of a dialog, the text of a control.
    std::string GetWindowText() const;
    /// The name assistive tools (screen readers) give the window instead of its text, for a
    /// window whose text means nothing to a user, such as a drawing area's template text; an
    /// empty name gives the text that role again.
    void SetAccessibleName(const std::string& name);
    /// The text shown while the pointer rests on the window; an empty text shows none.
    void SetToolTip(const std::string& text);
    /// Asks for the window to be painted again.
    void Invalidate(BOOL erase = TRUE);
    /// Paints the window now when it is waiting to be painted.
    void UpdateWindow();
    /// Destroys the native window; this object then stands for none.
    BOOL DestroyWindow();

    /// A drawing context of the client area: origin at its top-left corner, one unit per pixel,
    /// owned by the platform; null when the window cannot be drawn on.
    DrawingContext* GetDC();
    /// Gives a context from GetDC back; what was drawn is shown. 1 when it was this window's.
    int ReleaseDC(DrawingContext* dc);

    /// Starts or restarts timer `id`: one WM_TIMER (or call of `callback`) per period until
    /// KillTimer. Returns the identifier (1 for identifier 0), or 0 on failure.
    UINT SetTimer(UINT id, UINT elapseMs, TIMERPROC callback = nullptr);
    /// Stops timer `id`; FALSE when it was not running.
    BOOL KillTimer(UINT id);

    /// The window menu, or null. With `revert` TRUE it goes back to its default and null is
    /// returned.
    Menu* GetSystemMenu(BOOL revert);
    /// Sets the large (big TRUE) or small icon; the one set before.
    HICON SetIcon(HICON icon, BOOL big);
    /// The large or small icon.
    HICON GetIcon(BOOL big) const;

    /// Delivers a message to this window now and returns the handler's result.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) override;
    /// The default processing of the message being handled.
    LRESULT Default();

    /// This class's map: no entries of its own.
    const MessageMap* GetMessageMap() const override;
    /// The map of this class, for derived maps to fall back to.
    static const MessageMap* GetThisMessageMap();
    /// Routes a message: the message map first, then the default processing.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  protected:
    /// The platform's default processing of a message for this kind of window.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    /// The native window this object stands for, or null.
    NativeWindow* GetNative() const { return native_; }

  private:
    Window* AsWindow() override { return this; }

    struct CurrentMessage {
        UINT message = WM_NULL;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    };

    CurrentMessage current_;  // the message being handled, for Default
};

/// The window a context from GetDC or PaintDC draws into; null for every other context.
SCENEVIEW_WINDOW_EXPORT Window* WindowFromDC(DeviceContext* dc);

/// A system metric (SM_*): icon sizes, screen size; 0 for one not known.
SCENEVIEW_WINDOW_EXPORT int GetSystemMetrics(int index);

}  // namespace sceneview
