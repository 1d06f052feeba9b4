// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/default_font.h>
#include <sceneview/platform/resource/resources.h>
#include <sceneview/platform/window/application_hooks.h>
#include <sceneview/platform/window/controls/control_factory.h>
#include <sceneview/platform/window/data_exchange.h>
#include <sceneview/platform/window/device_pixels.h>
#include <sceneview/platform/window/dialog.h>
#include <sceneview/platform/window/dialog_font.h>
#include <sceneview/platform/window/dialog_units.h>
#include <sceneview/platform/window/native/native_window.h>
#include <sceneview/platform/window/native/window_timers.h>

#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace sceneview {

// Builds a dialog window from a resource template, runs it modally or modeless, and ties member
// objects to its controls. DoModal and Create both go through CreateFromTemplate, then send
// WM_INITDIALOG, whose result decides whether the first tab stop gets the focus. EndDialog only
// records the result, hides the window and quits a running loop; DoModal destroys the window
// afterwards. The state struct carries the base units, the outcome and the loop between these
// calls.
struct Dialog::State {
    DialogBaseUnits baseUnits;
    bool ended = false;
    int result = -1;
    // Points at the loop on DoModal's stack while that loop may run, and is null otherwise, so
    // EndDialog on a modeless dialog has nothing to quit.
    QEventLoop* loop = nullptr;
};

namespace {

constexpr int kFailed = -1;

// The dialogs whose modal loops are running, innermost last.
std::vector<Dialog*> modalDialogs;

// The widget a new dialog stays above: its parent's window, else the innermost running modal
// dialog, else the application's main window.
QWidget* OwnerWidget(Window* parent, const Dialog* dialog) {
    Window* owner = parent;
    if (owner == nullptr && !modalDialogs.empty()) owner = modalDialogs.back();
    if (owner == nullptr) {
        const auto mainWindow = GetApplicationHooks().mainWindow;
        Window* main = mainWindow != nullptr ? mainWindow() : nullptr;
        // The main window can be the very dialog being created, which cannot own itself; it then
        // gets no owner.
        if (main != dialog) owner = main;
    }
    const NativeWindow* native = NativeWindow::Of(owner);
    if (native == nullptr || native->Widget() == nullptr) return nullptr;
    return native->Widget()->window();
}

// Takes the children in the order Children() gives them. A widget is not visible before its window
// is shown, so this has to run after show() or it finds no candidate.
void FocusFirstTabStop(const NativeWindow& dialog) {
    for (const NativeWindow* child : dialog.Children()) {
        QWidget* widget = child->Widget();
        if ((child->Style() & WS_TABSTOP) != 0 && widget->isVisible() && widget->isEnabled()) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

}  // namespace

Dialog::Dialog(UINT dialogTemplateId, Window* parent)
    : templateId_(dialogTemplateId), parentWindow_(parent), state_(std::make_unique<State>()) {}

Dialog::~Dialog() {
    if (IsWindow()) DestroyWindow();
}

// The return value becomes the result of SendMessage(WM_INITDIALOG), which DoModal and Create read
// as the wish to have the focus set.
LRESULT Dialog::HandleInitDialog(WPARAM, LPARAM) {
    return OnInitDialog();
}

const MessageMap* Dialog::GetThisMessageMap() {
    static constexpr MessageMapEntry kEntries[] = {
        OnMessageEntry<&Dialog::HandleInitDialog>(WM_INITDIALOG),
        OnBnClickedEntry<&Dialog::OnOK>(IDOK),
        OnBnClickedEntry<&Dialog::OnCancel>(IDCANCEL),
    };
    static const MessageMap map{Window::GetThisMessageMap(), kEntries};
    return &map;
}

const MessageMap* Dialog::GetMessageMap() const {
    return GetThisMessageMap();
}

BOOL Dialog::CreateFromTemplate(const DialogTemplate& dialogTemplate, Window* parent) {
    // Qt widgets need a QApplication, and one object stands for one window at a time, so a second
    // creation is refused while the first window exists.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr || IsWindow())
        return FALSE;
    NativeWindow* native =
        ControlFactory::CreateDialogWindow(this, OwnerWidget(parent, this), dialogTemplate.style);
    QWidget* widget = native->Widget();
    // The dialog keeps the ratio of the screen it starts on until it ends: moved to another
    // screen it is scaled by Qt as a whole rather than laid out again.
    const DevicePixels pixels = DevicePixels::KeepRatio(widget);

    // Qt scales the controls' text itself; the base units and the programs' own texts come from
    // the font at the screen's pixel size.
    const QFont font = DialogFont(dialogTemplate.fontName, dialogTemplate.pointSize);
    widget->setFont(font);
    QFont deviceFont = font;
    // The base units are measured in device pixels: an 11-pixel font at ratio 1.5 is measured at
    // 17. Qt rejects a pixel size of zero or less, hence the lower bound of 1.
    deviceFont.setPixelSize(std::max(pixels.ToDevice(font.pixelSize()), 1));
    SetDefaultFont(deviceFont.family().toUtf8().constData(), deviceFont.pixelSize());
    state_->baseUnits = MeasureBaseUnits(deviceFont);
    widget->setWindowTitle(
        QString::fromUtf8(dialogTemplate.caption != nullptr ? dialogTemplate.caption : ""));

    const Rect client =
        DialogRectToPixels(0, 0, dialogTemplate.cx, dialogTemplate.cy, state_->baseUnits);
    // Template units become device pixels first and Qt's logical size second, because widgets are
    // sized in logical coordinates.
    const QSize size = pixels.ToLogical(std::max(client.Width(), 0), std::max(client.Height(), 0));
    if ((dialogTemplate.style & WS_THICKFRAME) != 0)
        widget->resize(size);
    else
        widget->setFixedSize(size);

    for (const ControlTemplate& control : dialogTemplate.controls) {
        ControlFactory::CreateControl(
            native, control,
            DialogRectToPixels(control.x, control.y, control.cx, control.cy, state_->baseUnits));
    }

    // Centred on the window it stays above, or on the screen.
    QRect area;
    if (const QWidget* owner = widget->parentWidget())
        area = owner->window()->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    widget->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    return TRUE;
}

int Dialog::DoModal() {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(templateId_);
    if (dialogTemplate == nullptr || !CreateFromTemplate(*dialogTemplate, parentWindow_))
        return kFailed;
    // Qt applies a modality change only when the window is next shown, so this precedes show().
    NativeWindow::Of(this)->Widget()->setWindowModality(Qt::ApplicationModal);
    // The outcome is reset and the dialog listed before WM_INITDIALOG goes out: its handler may
    // already call EndDialog, or open another dialog that should be owned by this one.
    state_->ended = false;
    state_->result = kFailed;
    modalDialogs.push_back(this);

    const LRESULT focusFirst = SendMessage(WM_INITDIALOG);
    // A dialog ended or destroyed by its WM_INITDIALOG handler is never shown; a code passed to
    // EndDialog there is still returned.
    if (!state_->ended && IsWindow()) {
        NativeWindow* native = NativeWindow::Of(this);
        native->Widget()->show();
        native->Widget()->activateWindow();
        if (focusFirst != FALSE) FocusFirstTabStop(*native);
        WindowTimers::RearmDispatching();
        QEventLoop loop;
        state_->loop = &loop;
        // Showing, activating and focusing can run handlers that end the dialog. A quit before
        // exec() would have no effect and the loop would then wait on a hidden window, so the flag
        // is checked once more.
        if (!state_->ended) loop.exec(QEventLoop::DialogExec);
        state_->loop = nullptr;
    }

    // Removal is by value, so it does not depend on this dialog being the last entry.
    modalDialogs.erase(std::remove(modalDialogs.begin(), modalDialogs.end(), this),
                       modalDialogs.end());
    const int result = state_->ended ? state_->result : kFailed;
    if (IsWindow()) DestroyWindow();
    return result;
}

BOOL Dialog::Create(Window* parent) {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(templateId_);
    if (dialogTemplate == nullptr || !CreateFromTemplate(*dialogTemplate, parent)) return FALSE;
    state_->ended = false;
    const LRESULT focusFirst = SendMessage(WM_INITDIALOG);
    NativeWindow* native = NativeWindow::Of(this);
    // The WM_INITDIALOG handler may have destroyed the window, so it is looked up only after the
    // message.
    if (native == nullptr) return FALSE;
    if ((dialogTemplate->style & WS_VISIBLE) != 0 && !state_->ended) {
        native->Widget()->show();
        if (focusFirst != FALSE) FocusFirstTabStop(*native);
    }
    return TRUE;
}

// Without a window this does nothing. A modeless dialog stays hidden but existing until
// DestroyWindow or the destructor, and its result is only stored.
void Dialog::EndDialog(int result) {
    NativeWindow* native = NativeWindow::Of(this);
    if (native == nullptr) return;
    state_->ended = true;
    state_->result = result;
    // No tick may reach the dialog once it has ended, even one already due in this turn of the
    // event loop.
    native->SuspendTimers();
    native->Widget()->hide();
    if (state_->loop != nullptr) state_->loop->quit();
}

// An override that calls this first can use its bound members afterwards.
BOOL Dialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void Dialog::OnOK() {
    EndDialog(IDOK);
}

void Dialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL Dialog::UpdateData(BOOL saveAndValidate) {
    DataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void Dialog::DoDataExchange(DataExchange*) {}

// Converts each edge by itself, whereas DialogRectToPixels converts sizes: at base height 13,
// vertical units 1 to 2 become pixels 2 to 3 here, but 2 to 4 there. Before the window is created
// the base units are zero, and so is the result.
void Dialog::MapDialogRect(Rect* rect) const {
    if (rect == nullptr) return;
    const DialogBaseUnits& base = state_->baseUnits;
    *rect = Rect{DialogUnitsToPixelsX(rect->left, base), DialogUnitsToPixelsY(rect->top, base),
                 DialogUnitsToPixelsX(rect->right, base), DialogUnitsToPixelsY(rect->bottom, base)};
}

void Dialog::BindControl(int id, Window& control) {
    NativeWindow* native = NativeWindow::Of(this);
    if (native == nullptr) return;
    if (NativeWindow* child = native->FindChild(id)) child->AttachHandle(&control, true);
}

void DDX_Control(DataExchange* dx, int id, Window& control) {
    // Each UpdateData call runs the exchange again, in either direction; controls bound earlier
    // are skipped here.
    if (dx == nullptr || dx->dialog == nullptr || control.IsWindow()) return;
    dx->dialog->BindControl(id, control);
}

}  // namespace sceneview
