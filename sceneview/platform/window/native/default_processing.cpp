// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/window/application_hooks.h>
#include <sceneview/platform/window/controls/check_box_widget.h>
#include <sceneview/platform/window/messages.h>
#include <sceneview/platform/window/native/default_processing.h>
#include <sceneview/platform/window/native/dialog_keys.h>
#include <sceneview/platform/window/native/native_window.h>

#include <QAbstractButton>
#include <QWidget>

namespace sceneview {

namespace {

// WM_ICONERASEBKGND: the minimised window's context filled with the window's background.
LRESULT EraseIconBackground(NativeWindow& window, WPARAM hdc) {
    HDC handle = reinterpret_cast<HDC>(hdc);
    // A null handle and a failed attach both answer 0, before any drawing.
    if (handle == nullptr) return 0;
    DrawingContext dc;
    if (!dc.Attach(handle)) return 0;
    Rect area;
    dc.GetClipBox(&area);
    // The context is the sender's, so its background colour is read before the fill and put back
    // after it.
    const COLORREF previous = dc.GetBkColor();
    dc.FillSolidRect(area, window.Paint().BackgroundColour());
    dc.SetBkColor(previous);
    // Detaching lets go of the handle before the local context is destroyed, since the handle came
    // with the message.
    dc.Detach();
    return 1;
}

LRESULT SystemCommand(NativeWindow& window, WPARAM wParam) {
    QWidget* widget = window.Widget();
    switch (UINT(wParam) & SYSTEM_COMMAND_MASK) {
        case SC_CLOSE:
            // Goes through the window's message target, so a handler of its own can answer the
            // close before DefaultProc turns it into Cancel.
            return window.Send(WM_CLOSE);
        case SC_MINIMIZE:
            if (widget != nullptr && widget->isWindow()) widget->showMinimized();
            return 0;
        case SC_MAXIMIZE:
            if (widget != nullptr && widget->isWindow()) widget->showMaximized();
            return 0;
        case SC_RESTORE:
            if (widget != nullptr && widget->isWindow()) widget->showNormal();
            return 0;
        default:
            return 0;
    }
}

}  // namespace

LRESULT DefaultProc(NativeWindow& window, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool dialog = window.GetKind() == NativeWindow::Kind::Dialog;
    switch (message) {
        case WM_PAINT:
            window.Paint().PaintDefault();
            return 0;
        case WM_SYSCOMMAND:
            return SystemCommand(window, wParam);
        case WM_CLOSE:
            // A dialog closes as if its Cancel command was given.
            if (dialog) DialogKeys::SendCommand(window, IDCANCEL);
            return 0;
        case WM_COMMAND:
            // Commands a dialog does not handle go on to the application object.
            if (dialog) {
                if (const auto route = GetApplicationHooks().routeCommand) {
                    LRESULT result = 0;
                    // The result counts only when the hook says it took the command; an unset hook
                    // or a refusal ends in the 0 below.
                    if (route(wParam, lParam, &result)) return result;
                }
            }
            return 0;
        case WM_SETICON:
            // Any wParam but ICON_BIG means the small icon. The answer is the icon set before,
            // null if there was none.
            return reinterpret_cast<LRESULT>(
                window.SetIcon(reinterpret_cast<HICON>(lParam), wParam == ICON_BIG));
        case WM_GETICON:
            return reinterpret_cast<LRESULT>(window.GetIcon(wParam == ICON_BIG));
        case WM_ICONERASEBKGND:
            return EraseIconBackground(window, wParam);
        case WM_KEYDOWN:
            // DialogKeys::HandleKey reads 0 as the dialog having used the key, so a 0 here would
            // keep arrows, digits and letters from the control.
            return 1;  // not taken: the key goes on to the focused control
        case BM_GETCHECK:
            if (window.GetKind() == NativeWindow::Kind::CheckBox)
                return window.QtButton()->isChecked() ? BST_CHECKED : BST_UNCHECKED;
            return BST_UNCHECKED;
        case BM_SETCHECK:
            // Values other than BST_CHECKED, BST_INDETERMINATE among them, ask for an unchecked
            // box.
            if (window.GetKind() == NativeWindow::Kind::CheckBox)
                window.WidgetAs<CheckBoxWidget>()->SetCheckQuietly(int(wParam) == BST_CHECKED);
            return 0;
        case BM_CLICK:
            // Qt ignores click() while the button is disabled; QtButton is null for group boxes,
            // statics and dialogs, which makes the message do nothing there.
            if (QAbstractButton* button = window.QtButton()) button->click();
            return 0;
        case WM_INITDIALOG:
            return TRUE;
        case WM_TIMER:
        case WM_QUERYDRAGICON:
        default:
            return 0;
    }
}

}  // namespace sceneview
