// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/check.h>
#include <sceneview/platform/resource/icon.h>
#include <sceneview/platform/resource/resources.h>
#include <sceneview/platform/window/controls/button.h>
#include <sceneview/platform/window/controls/check_box_widget.h>
#include <sceneview/platform/window/controls/control_factory.h>
#include <sceneview/platform/window/controls/group_box.h>
#include <sceneview/platform/window/controls/static_control.h>
#include <sceneview/platform/window/controls/static_widget.h>
#include <sceneview/platform/window/host_widget.h>
#include <sceneview/platform/window/native/accessible_dialog.h>
#include <sceneview/platform/window/native/dialog_keys.h>
#include <sceneview/platform/window/native/native_window.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace sceneview {

namespace {

// Turns dialog styles and control template rows into native windows paired with Qt widgets. Both
// factory functions create the NativeWindow first, because the host widget is constructed with it,
// and then hand the widget back through SetWidget. A dialog window comes before its controls,
// which need a parent with a widget and share the key filter held by the top-level window. KindOf
// settles a row's kind, the switch in CreateControl picks the widget and platform object for it,
// and the code after the switch applies what the kinds have in common.
NativeWindow::Kind KindOf(const ControlTemplate& control) {
    if (control.kind == ControlKind::Button) {
        // The type is a number in the low four bits, not a set of flags, so it is masked and
        // compared whole: 0x00010003 (WS_TABSTOP with BS_AUTOCHECKBOX) gives 3, a check box.
        const UINT type = control.style & BS_TYPEMASK;
        if (type == BS_GROUPBOX) return NativeWindow::Kind::GroupBox;
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) return NativeWindow::Kind::CheckBox;
        return NativeWindow::Kind::PushButton;
    }
    return (control.style & SS_TYPEMASK) == SS_ICON ? NativeWindow::Kind::StaticIcon
                                                    : NativeWindow::Kind::StaticText;
}

}  // namespace

NativeWindow* ControlFactory::CreateDialogWindow(Window* target, QWidget* ownerWidget, UINT style) {
    NativeWindow* native = NativeWindow::Create(NativeWindow::Kind::Dialog, nullptr, 0, style);
    auto* dialogWidget = new HostWidget<QWidget>(native, ownerWidget);
    MakeAccessibleDialog(dialogWidget);
    // CustomizeWindowHint turns off Qt's default title bar hints, so the window gets just the
    // parts its style bits add below.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if ((style & WS_CAPTION) != 0) flags |= Qt::WindowTitleHint;
    if ((style & WS_CAPTION) == 0) flags |= Qt::FramelessWindowHint;
    if ((style & WS_SYSMENU) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // This bit has the same value as WS_GROUP, and WS_MAXIMIZEBOX the same as WS_TABSTOP; they
    // mean title bar buttons here because the style is a top-level window's.
    if ((style & WS_MINIMIZEBOX) != 0) flags |= Qt::WindowMinimizeButtonHint;
    if ((style & WS_MAXIMIZEBOX) != 0) flags |= Qt::WindowMaximizeButtonHint;
    dialogWidget->setWindowFlags(flags);
    // Closing must not delete the widget, as the native window still refers to it.
    dialogWidget->setAttribute(Qt::WA_DeleteOnClose, false);
    dialogWidget->setFocusPolicy(Qt::NoFocus);
    native->SetWidget(dialogWidget, dialogWidget);
    native->SetOwner(target);
    auto keys = std::make_unique<DialogKeys>(*native);
    // Installed before the move below, which leaves `keys` empty; Qt does not take ownership of an
    // event filter.
    dialogWidget->installEventFilter(keys.get());
    native->SetKeyFilter(std::move(keys));
    return native;
}

NativeWindow* ControlFactory::CreateControl(NativeWindow* parent, const ControlTemplate& control,
                                            const Rect& logical) {
    if (parent == nullptr || parent->Widget() == nullptr) return nullptr;
    const NativeWindow::Kind kind = KindOf(control);
    SCENEVIEW_CHECK(kind != NativeWindow::Kind::Dialog);
    // Read only in the button cases; for a static control these bits belong to its SS_* type.
    const UINT buttonType = control.style & BS_TYPEMASK;

    NativeWindow* native = NativeWindow::Create(kind, parent, control.id, control.style);
    QWidget* parentWidget = parent->Widget();
    const QString text = QString::fromUtf8(control.text != nullptr ? control.text : "");
    // StrongFocus takes focus by Tab and by click, ClickFocus by click alone, so a button without
    // WS_TABSTOP is skipped by Tab.
    const Qt::FocusPolicy buttonFocus =
        (control.style & WS_TABSTOP) != 0 ? Qt::StrongFocus : Qt::ClickFocus;
    std::unique_ptr<Window> object;
    QAbstractButton* button = nullptr;
    switch (kind) {
        case NativeWindow::Kind::PushButton: {
            auto* push = new HostWidget<QPushButton>(native, parentWidget);
            // With auto-default off, the default mark comes from BS_DEFPUSHBUTTON alone.
            push->setAutoDefault(false);
            push->setDefault(buttonType == BS_DEFPUSHBUTTON);
            native->SetWidget(push, push);
            object = std::make_unique<Button>();
            button = push;
            break;
        }
        case NativeWindow::Kind::CheckBox: {
            auto* check =
                new HostWidget<CheckBoxWidget>(native, parentWidget, buttonType == BS_AUTOCHECKBOX);
            native->SetWidget(check, check);
            object = std::make_unique<Button>();
            button = check;
            break;
        }
        case NativeWindow::Kind::GroupBox: {
            auto* group = new HostWidget<QGroupBox>(native, parentWidget);
            // Set here because a QGroupBox is not a QAbstractButton, so the shared button step
            // below passes it by.
            group->setTitle(text);
            group->setFocusPolicy(Qt::NoFocus);
            native->SetWidget(group, group);
            object = std::make_unique<GroupBox>();
            break;
        }
        case NativeWindow::Kind::StaticText:
        case NativeWindow::Kind::StaticIcon: {
            auto* label = new HostWidget<StaticWidget>(native, parentWidget, control.style);
            if (kind == NativeWindow::Kind::StaticIcon)
                label->SetIcon(LoadIcon(control.iconId));
            else
                label->SetText(text);
            native->SetWidget(label, label);
            object = std::make_unique<StaticControl>();
            break;
        }
        // KindOf never returns this kind; `object` would stay null and fail the check below.
        case NativeWindow::Kind::Dialog:
            break;
    }
    // The widget made here is the one the native window's kind takes it for.
    SCENEVIEW_CHECK(object != nullptr && native->QtButton() == button);
    if (button != nullptr) {
        button->setText(text);
        button->setFocusPolicy(buttonFocus);
        // Passing `native` as the context ends the connection when it is destroyed, so the lambda
        // cannot run with a dangling pointer. CheckBoxWidget also emits clicked for changes made
        // outside a click, so those arrive here too.
        QObject::connect(button, &QAbstractButton::clicked, native,
                         [native] { native->NotifyParent(BN_CLICKED); });
    }

    QWidget* controlWidget = native->Widget();
    // A negative extent becomes 0: a width of -6 gives an empty control.
    const QRect geometry(logical.left, logical.top, std::max(logical.Width(), 0),
                         std::max(logical.Height(), 0));
    // An icon keeps only its position from the template: a 20 by 20 row still gets a 32 by 32
    // widget.
    if (kind == NativeWindow::Kind::StaticIcon)
        controlWidget->setGeometry(geometry.left(), geometry.top(), kLargeIconSize, kLargeIconSize);
    else
        controlWidget->setGeometry(geometry);
    controlWidget->setEnabled((control.style & WS_DISABLED) == 0);
    // An explicit hide also keeps the control hidden when its parent is shown later.
    controlWidget->setVisible((control.style & WS_VISIBLE) != 0);

    native->SetOwnObject(std::move(object));
    controlWidget->installEventFilter(parent->TopLevel()->KeyFilter());
    return native;
}

}  // namespace sceneview
