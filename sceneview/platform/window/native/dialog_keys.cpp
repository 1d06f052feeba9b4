// SPDX-License-Identifier: MIT

#include <sceneview/platform/window/messages.h>
#include <sceneview/platform/window/native/dialog_keys.h>
#include <sceneview/platform/window/native/native_window.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

namespace sceneview {

namespace {

struct KeyChord {
    Qt::Key key;
    Qt::KeyboardModifier modifiers;
};

// Alt+Space opens the window menu; window managers often keep it for themselves, so Shift+F10
// and the Menu key open it too.
constexpr KeyChord kWindowMenuKeys[] = {
    {Qt::Key_Space, Qt::AltModifier},
    {Qt::Key_F10, Qt::ShiftModifier},
    {Qt::Key_Menu, Qt::NoModifier},
};

bool OpensWindowMenu(const QKeyEvent* key, Qt::KeyboardModifiers modifiers) {
    return std::any_of(std::begin(kWindowMenuKeys), std::end(kWindowMenuKeys),
                       [&](const KeyChord& chord) {
                           return key->key() == chord.key && modifiers == chord.modifiers;
                       });
}

// The virtual key of the keys a dialog may take for itself: arrows, digits and letters, whose Qt
// codes are their ASCII codes as the virtual keys are; 0 for the rest, which stay the controls'.
int VirtualKeyOf(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        default:
            break;
    }
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;
    return 0;
}

}  // namespace

DialogKeys::DialogKeys(NativeWindow& dialogWindow) : dialog_(dialogWindow) {}

void DialogKeys::SendCommand(NativeWindow& dialog, int commandId) {
    const NativeWindow* control = dialog.FindChild(commandId);
    Window* controlWindow = control != nullptr ? control->TargetWindow() : nullptr;
    dialog.Send(WM_COMMAND, MAKEWPARAM(UINT(commandId), BN_CLICKED),
                reinterpret_cast<LPARAM>(controlWindow));
}

bool DialogKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || dialog_.Target() == nullptr)
        return QObject::eventFilter(watched, event);
    return HandleKey(watched, static_cast<const QKeyEvent*>(event));
}

bool DialogKeys::HandleKey(QObject* watched, const QKeyEvent* key) {
    if (HandleDialogKey(watched, key)) return true;
    // What the dialog's own keys leave, the dialog may take before the control gets it.
    const int virtualKey = VirtualKeyOf(key->key());
    return virtualKey != 0 && dialog_.Send(WM_KEYDOWN, WPARAM(virtualKey)) == 0;
}

bool DialogKeys::HandleDialogKey(QObject* watched, const QKeyEvent* key) {
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (OpensWindowMenu(key, modifiers)) {
        WindowMenu& menu = dialog_.SystemMenu();
        if (menu.Items(false) == nullptr) return false;
        menu.Show(dialog_.Widget()->mapToGlobal(QPoint(0, 0)));
        return true;
    }
    if (modifiers != Qt::NoModifier) return false;
    switch (key->key()) {
        case Qt::Key_Escape:
            SendCommand(dialog_, IDCANCEL);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // The focused push button, else the default button, else IDOK.
            const NativeWindow* focused = NativeWindow::FromWidget(watched);
            int commandId = IDOK;
            if (focused != nullptr && focused->Parent() == &dialog_ &&
                focused->GetKind() == NativeWindow::Kind::PushButton)
                commandId = focused->Id();
            else if (const NativeWindow* defaultButton = dialog_.DefaultButton())
                commandId = defaultButton->Id();
            const NativeWindow* button = dialog_.FindChild(commandId);
            if (button != nullptr && !button->Widget()->isEnabled()) return true;
            SendCommand(dialog_, commandId);
            return true;
        }
        case Qt::Key_Up:
        case Qt::Key_Left:
            return MoveFocusInGroup(false);
        case Qt::Key_Down:
        case Qt::Key_Right:
            return MoveFocusInGroup(true);
        default:
            return false;
    }
}

bool DialogKeys::MoveFocusInGroup(bool forward) {
    // Arrow keys move among the controls of the focused control's group: from a WS_GROUP control
    // up to the next one, wrapping around.
    const NativeWindow* current = NativeWindow::FromWidget(QApplication::focusWidget());
    if (current == nullptr || current->Parent() != &dialog_) return false;
    const std::vector<NativeWindow*>& children = dialog_.Children();
    const auto count = std::ptrdiff_t(children.size());
    const auto at = std::find(children.begin(), children.end(), current) - children.begin();
    std::ptrdiff_t first = at;
    while (first > 0 && (children[std::size_t(first)]->Style() & WS_GROUP) == 0) --first;
    std::ptrdiff_t last = at + 1;
    while (last < count && (children[std::size_t(last)]->Style() & WS_GROUP) == 0) ++last;
    const std::ptrdiff_t size = last - first;
    for (std::ptrdiff_t step = 1; step < size; ++step) {
        const std::ptrdiff_t offset = forward ? step : size - step;
        NativeWindow* next = children[std::size_t(first + (at - first + offset) % size)];
        QWidget* nextWidget = next->Widget();
        if (nextWidget->isVisible() && nextWidget->isEnabled() &&
            nextWidget->focusPolicy() != Qt::NoFocus) {
            nextWidget->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

}  // namespace sceneview
