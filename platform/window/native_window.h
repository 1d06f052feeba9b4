#pragma once

// The native window behind a Window object (the role of a window handle): the Qt widget, the
// control identifier and styles, the children, the timers, the drawing surface, the icons and
// the window menu, and the translation of Qt events into messages. Private to the platform.

#include <QObject>
#include <QPoint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/window/message_map.h"
#include "platform/window/window.h"
#include "platform/window/window_surface.h"

class QAbstractButton;
class QCloseEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QWidget;
class DrawingContext;
class Menu;
class NativeWindow;
struct ControlTemplate;

// What a host widget offers its native window.
class WidgetHost {
  public:
    virtual ~WidgetHost() = default;
    // The native window the widget belongs to, or null once it is going away.
    virtual NativeWindow* Native() const = 0;
    // The widget's own painting, as Qt would do it.
    virtual void PaintNatively(QPaintEvent* event) = 0;
    // True while the widget is handling an event, when it must not be deleted.
    virtual bool InEvent() const = 0;
    // Stops handing events to the native window, which is going away.
    virtual void Detach() = 0;
};

class NativeWindow : public QObject {
  public:
    enum class Kind { Dialog, PushButton, CheckBox, GroupBox, StaticText, StaticIcon };

    // A top-level dialog window whose messages go to `target`, which also owns it (its
    // destruction destroys the window); `ownerWidget` is the window it stays above, or null.
    static NativeWindow* CreateDialogWindow(Window* target, QWidget* ownerWidget, UINT style);
    // A control of `parent` from its template, at `pixels` in the parent's client area; its
    // messages go to a platform-owned object of the control's class.
    static NativeWindow* CreateControl(NativeWindow* parent, const ControlTemplate& control,
                                       const Rect& pixels);
    // Destroys the window and its children; every object that stood for them then stands for
    // nothing. Safe inside the window's own handlers: the Qt objects then go at the next turn of
    // the event loop.
    static void Destroy(NativeWindow* window);
    // The native window an object stands for, or null.
    static NativeWindow* Of(const Window* window) {
        return window != nullptr ? window->native : nullptr;
    }
    // The native window of a Qt widget, or null.
    static NativeWindow* FromWidget(const QObject* widget);

    Kind GetKind() const { return kind; }
    QWidget* Widget() const { return widget; }
    NativeWindow* Parent() const { return parent; }
    Window* Target() const { return target; }
    Window* Owner() const { return owner; }
    int Id() const { return id; }
    UINT Style() const { return style; }
    const std::vector<NativeWindow*>& Children() const { return children; }

    // Makes `window` stand for this native window too; with `receive` it also gets the messages
    // (a member object bound to a control).
    void AttachHandle(Window* window, bool receive);
    // Makes `window` stand for nothing, and gives the messages back when it received them.
    void DetachHandle(Window* window);
    // Brackets the handling of a message, during which the window is not deleted at once.
    void EnterDispatch() { ++dispatchDepth; }
    void LeaveDispatch() { --dispatchDepth; }

    // Delivers a message to the object that receives this window's messages.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // The default processing of a message for this kind of window.
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);

    // The direct child with this identifier, or null.
    NativeWindow* FindChild(int childId) const;
    // The dialog's default push button, or null.
    NativeWindow* DefaultButton() const;
    // The text of the window: a dialog's title, a control's label.
    QString Text() const;
    void SetText(const QString& text);

    // Timers per identifier: started, restarted and stopped.
    bool StartTimer(UINT timerId, UINT elapseMs, TIMERPROC callback);
    bool StopTimer(UINT timerId);
    // Stops every timer of this window and its children and lets no further tick through.
    void SuspendTimers();
    // Called before a nested modal loop starts: Qt does not fire a timer again while its own
    // tick is being handled, so the timers whose ticks are being handled are started afresh and
    // keep ticking inside the nested loop, as every window's timers must.
    static void RearmDispatchingTimers();

    // The window menu of a dialog with WS_SYSMENU (made with its "Close" item), or null.
    Menu* SystemMenu(bool revert);
    // Opens the window menu at a screen point and sends the chosen item's WM_SYSCOMMAND.
    void ShowWindowMenu(QPoint screenPosition);

    // Large and small icons (WM_SETICON); the one set before.
    HICON SetIcon(HICON icon, bool big);
    HICON GetIcon(bool big) const { return big ? bigIcon : smallIcon; }

    // A drawing context of the client area for `requester`; null when there is no widget.
    DrawingContext* AcquireDC(Window* requester);
    // Takes a context from AcquireDC back and shows what was drawn; 0 when it is not ours.
    int ReleaseDC(DrawingContext* dc);
    // The surface a paint context draws into, erased to the background colour; null when the
    // window cannot be painted.
    PixelBuffer* BeginPaint();
    // Ends a paint context: what it drew is shown by this (or the next) paint.
    void EndPaint();
    // The colour the window's background is painted in.
    COLORREF BackgroundColour() const;

    // Qt event entry points of the host widget.
    void HandlePaint(QPaintEvent* event);
    void HandleClose(QCloseEvent* event);
    bool HandleMousePress(QMouseEvent* event);
    void HandleResize();

  protected:
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    NativeWindow(Kind kind, NativeWindow* parent, int id, UINT style);
    ~NativeWindow() override;

    void SetWidget(QWidget* qtWidget, WidgetHost* qtHost);
    NativeWindow* TopLevel();
    bool TreeBusy() const;
    void Teardown(bool keepWidget);
    void NotifyParent(UINT code);
    QAbstractButton* QtButton() const;
    void PaintDefault();
    void DrawSurface();
    void PrepareSurface();
    bool HandleDialogKey(QObject* watched, const QKeyEvent* key);
    void SendCommand(int commandId);
    bool MoveFocusInGroup(bool forward);
    LRESULT EraseIconBackground(WPARAM hdc);

    struct Timer {
        int qtTimerId = 0;
        UINT periodMs = 0;
        TIMERPROC callback = nullptr;
    };

    Kind kind;
    NativeWindow* parent;
    int id;
    UINT style;
    QWidget* widget = nullptr;
    WidgetHost* host = nullptr;
    std::vector<NativeWindow*> children;  // owned, in template (and tab) order

    Window* target = nullptr;                // receives the messages
    Window* owner = nullptr;                 // a top-level window's creator, which destroys it
    std::unique_ptr<Window> platformObject;  // a control's own object
    std::vector<Window*> handles;            // every object that stands for this window
    int dispatchDepth = 0;

    std::map<UINT, Timer> timers;
    std::unordered_map<int, UINT> timerIds;  // Qt timer id -> our identifier
    bool timersSuspended = false;

    std::unique_ptr<Menu> systemMenu;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;

    WindowSurface surface;
    QPaintEvent* paintEvent = nullptr;  // the paint event being handled, for Default
    bool paintedDefault = false;
    bool renderingOwnLook = false;
};
