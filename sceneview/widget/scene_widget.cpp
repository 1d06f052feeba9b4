// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/default_font.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/platform/draw/pixel_image.h>
#include <sceneview/scene/angles.h>
#include <sceneview/scene/scene_view.h>
#include <sceneview/widget/content_drawer.h>
#include <sceneview/widget/picture_zoom.h>
#include <sceneview/widget/scene_widget.h>
#include <sceneview/widget/view_framing.h>

#include <QClipboard>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

namespace sceneview {

namespace {

// A turn a press of an arrow key makes, degrees; with Shift the larger one.
constexpr float kKeyTurn = 5.0f;
constexpr float kShiftKeyTurn = 15.0f;
// A wheel notch in QWheelEvent::angleDelta's eighths of a degree.
constexpr int kWheelNotch = 120;
// Pixels of touchpad scrolling that zoom a step.
constexpr int kScrollPixelsPerStep = 40;
// A pinch larger than this many steps in one event is taken as this many.
constexpr double kMostPinchSteps = 64.0;
// The focus frame's width and the readout's distance from the edges, in logical pixels.
constexpr double kFocusFrameWidth = 2.0;
constexpr double kReadoutMargin = 4.0;
constexpr COLORREF kReadoutColour = RGB(200, 200, 200);
constexpr int kSizeHintWidth = 400;
constexpr int kSizeHintHeight = 300;
constexpr int kMinimumWidth = 64;
constexpr int kMinimumHeight = 48;
constexpr float kQuarterTurn = 90.0f;
constexpr float kHalfTurn = 180.0f;
// The view a widget starts in: a little above the front, turned a little to the side.
constexpr ViewState kStartView{60.0f, 180.0f, -30.0f, 0};

// A picture no larger than the bitmaps the drawing layer makes; 0 by 0 when the scaled size is
// out of range.
QSize ScaledSize(QSize logical, double scale) {
    // The negated test also turns away NaN, which fails each comparison, and the area is taken in
    // double so that a large product cannot overflow an int. Both checks come before the casts.
    // 401 by 301 at 1.5 gives 601.5 by 451.5, rounded to 602 by 452.
    const double width = std::round(logical.width() * scale);
    const double height = std::round(logical.height() * scale);
    if (!(width >= 1.0 && height >= 1.0) || width * height > double(Bitmap::kMaxPixels)) {
        return QSize();
    }
    return QSize(int(width), int(height));
}

// A whole number of pixels of a logical length at a ratio, at least 1.
int ScaledPixels(double logical, double ratio) {
    // The clamp comes before the rounding, so a huge product never reaches lround: 2.0 at a ratio
    // of 1.5 gives 3, 0.3 at 1.0 gives 1, and nothing exceeds 1024.
    return std::max(1, int(std::lround(std::clamp(logical * ratio, 1.0, 1024.0))));
}

bool IsFinite(const ViewState& v) {
    return std::isfinite(v.angleX) && std::isfinite(v.angleY) && std::isfinite(v.angleZ);
}

// The gate SetView and SetHomeView share. A zoom beyond the limits is refused here, not clamped.
// The finite check covers the angles, which may otherwise be of any size since SetView reduces
// them.
bool IsUsable(const ViewState& v) {
    return IsFinite(v) && v.zoomSteps >= kMinZoomSteps && v.zoomSteps <= kMaxZoomSteps;
}

COLORREF ColourOf(const QColor& c) {
    return RGB(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue()));
}

// "x 45.0°  y 10.0°  z 0.0°", then "  zoom 2" when zoomed; the C locale's numbers.
std::string ReadoutText(const ViewState& v) {
    constexpr int kDecimals = 1;
    // The largest float has 39 digits before the point; with a sign, the point and one decimal
    // that is 42 characters. The conversion therefore fits, which is why its error code is not
    // looked at.
    constexpr std::size_t kNumberCapacity = 64;  // any float in fixed notation with one decimal
    const std::pair<const char*, float> angles[] = {
        {"x ", v.angleX}, {"  y ", v.angleY}, {"  z ", v.angleZ}};
    std::string text;
    for (const auto& [name, degrees] : angles) {
        char number[kNumberCapacity];
        // to_chars ignores the locale and writes no terminating zero, so the text is appended as
        // the range from the buffer's start to result.ptr.
        const std::to_chars_result result = std::to_chars(
            number, number + kNumberCapacity, double(degrees), std::chars_format::fixed, kDecimals);
        text += name;
        text.append(number, result.ptr);
        text += "\u00B0";
    }
    if (v.zoomSteps != 0) text += "  zoom " + std::to_string(v.zoomSteps);
    return text;
}

// Makes the drawing layer's font the widget's at `scale` device pixels a logical one, unless it
// is that already.
void UseFont(const QFont& font, double scale) {
    // QFontInfo gives the font Qt resolved, with a pixel size even where the QFont was set in
    // points. The drawing layer's font is shared by all contexts, so another widget may have
    // replaced it since the last frame; that is why it is compared on each call and not remembered
    // here.
    const int pixels = ScaledPixels(QFontInfo(font).pixelSize(), scale);
    const std::string family = QFontInfo(font).family().toStdString();
    const FontSpec& current = GetDefaultFont();
    if (current.pixelSize != pixels || current.family != family) {
        SetDefaultFont(family.c_str(), pixels);
    }
}

}  // namespace

ViewState StandardViewAngles(StandardView view) {
    // Top leaves the switch and is answered by the last return, so a value outside the enumeration
    // also gives the top view. The zoom of 0 is no request to zoom out: ShowStandardView applies
    // the angles alone.
    switch (view) {
        case StandardView::Front:
            return ViewState{kQuarterTurn, kHalfTurn, 0.0f, 0};
        case StandardView::Side:
            return ViewState{kQuarterTurn, kHalfTurn, -kQuarterTurn, 0};
        case StandardView::Top:
            break;
    }
    return ViewState{0.0f, kHalfTurn, 0.0f, 0};
}

// The view on screen is held in two places, the angles in view.mouse and the zoom with its shift
// in zoom; Current joins them. The member order matters: bounds is initialised from content, so
// content must be declared before it. bounds is a cached result and has to be computed again
// whenever content is replaced.
struct SceneWidget::State {
    SceneContent content;
    Bounds bounds = content.FramedBounds();
    ContentDrawer drawer;
    SceneView view;
    PictureZoom zoom;
    ViewState home = kStartView;
    bool keepProportions = false;
    bool readout = false;
    DepthOptions depth;
    COLORREF background = RGB(0, 0, 0);
    // The frame's buffer at the widget's device pixels, selected into a memory context.
    DrawingContext dc;
    Bitmap bitmap;
    Bitmap* firstBitmap = nullptr;
    // The device size the view is framed for; empty when it must be framed again.
    QSize framed;
    // What scrolling and pinching have moved short of a whole step.
    long long wheelRest = 0;
    long long scrollRest = 0;
    double pinchRest = 0.0;
    std::uint64_t renders = 0;

    State() {
        dc.CreateCompatibleDC(nullptr);
        // Selecting returns what the context held before. That bitmap is kept so it can be put
        // back when the buffer is deleted or replaced.
        firstBitmap = dc.SelectObject(&bitmap);
    }
    ~State() {
        // The buffer leaves the context before it is deleted, since a bitmap should not be deleted
        // while a context still draws into it.
        if (firstBitmap != nullptr) dc.SelectObject(firstBitmap);
        bitmap.DeleteObject();
    }

    ViewState Current() const {
        return ViewState{view.mouse.angleX, view.mouse.angleY, view.mouse.angleZ, zoom.Steps()};
    }

    // The view is a parameter, so SaveImage can frame a copy for the picture's size while
    // paintEvent's view stays framed for the screen. Bounds, proportions and zoom come from the
    // shared state in both cases.
    void Frame(SceneView& v, QSize size) const {
        FrameView(v, size.width(), size.height(), bounds, keepProportions, zoom);
    }

    // A buffer of `size` in the context.
    void EnsureBuffer(QSize size) {
        // A buffer of the right size is kept from frame to frame; its old pixels do no harm
        // because DrawScene fills the whole area first.
        if (bitmap.IsCreated() && bitmap.GetSize().cx == size.width() &&
            bitmap.GetSize().cy == size.height()) {
            return;
        }
        // The order is fixed: the old bitmap is taken out of the context, deleted, created at the
        // new size and selected again. Drawing before the last step would not reach the new
        // buffer.
        dc.SelectObject(firstBitmap);
        bitmap.DeleteObject();
        bitmap.CreateCompatibleBitmap(&dc, size.width(), size.height());
        dc.SelectObject(&bitmap);
    }

    // The scene, without the widget's own marks, onto `target` through `v`.
    void DrawScene(DrawingContext& target, SceneView& v, ContentDrawer& with, QSize size,
                   double scale) {
        // The fill must cover the full size: the buffer still holds the previous frame, and the
        // widget has told Qt not to clear anything behind it.
        target.FillSolidRect(0, 0, size.width(), size.height(), background);
        // The drawer takes a whole-number scale, so a ratio of 1.25 becomes 1 and 1.5 becomes 2.
        // The cap at 64 keeps the rounding in range for a very large picture scale.
        with.Draw(content, target, v, std::max(1, int(std::lround(std::min(scale, 64.0)))), depth);
    }
};

// The shift is part of the comparison because a picture can move while angles and steps stay
// equal. Zooming in at a corner and then calling SetZoomSteps with the same number centres it
// again: a new frame is needed, but no signal is due.
struct SceneWidget::Look {
    ViewState view;
    double shiftX = 0.0;
    double shiftY = 0.0;
    friend bool operator==(const Look&, const Look&) = default;
};

SceneWidget::Look SceneWidget::CurrentLook() const {
    return Look{View(), state_->zoom.ShiftX(), state_->zoom.ShiftY()};
}

SceneWidget::SceneWidget(QWidget* parent) : QWidget(parent), state_(std::make_unique<State>()) {
    setFocusPolicy(Qt::StrongFocus);
    // Every pixel is drawn by the frame: Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAccessibleName(tr("3D scene view"));
    setAccessibleDescription(
        tr("A three-dimensional scene. Arrow keys turn it, with Shift faster; plus and minus "
           "zoom; Home returns to the first view; 1, 3 and 7 show the front, side and top. "
           "Dragging with the left mouse button turns it, the right button turns it back, the "
           "wheel zooms. Ctrl+C copies the view as text and Ctrl+V pastes one."));
    state_->drawer.Prepare(state_->content);
    // The angles are set directly and not through SetView, so construction sends no signal. The
    // size the view is framed for is still empty, which makes the first resize or paint frame it.
    state_->view.SetRotation(kStartView.angleX, kStartView.angleY, kStartView.angleZ, 1);
}

SceneWidget::~SceneWidget() = default;

void SceneWidget::SetContent(SceneContent content) {
    // The argument is moved from here on, so bounds and drawer must both be fed from the stored
    // content. Clearing the framed size at the end is needed because EnsureFramed compares sizes
    // alone and would otherwise keep the framing of the old bounds.
    state_->content = std::move(content);
    state_->bounds = state_->content.FramedBounds();
    state_->drawer.Prepare(state_->content);
    state_->framed = QSize();
    update();
}

const SceneContent& SceneWidget::Content() const {
    return state_->content;
}

void SceneWidget::SetBoxOptions(const BoxOptions& box) {
    // The box flags are read from the content when it is drawn, so a repaint is enough, without
    // preparing the drawer or framing again.
    state_->content.box = box;
    update();
}

QVector3D SceneWidget::Angles() const {
    const ViewState v = View();
    return QVector3D(v.angleX, v.angleY, v.angleZ);
}

void SceneWidget::SetAngles(const QVector3D& degrees) {
    // The current zoom is passed along, but SetView also removes any shift, so the picture is
    // centred afterwards.
    SetView(ViewState{degrees.x(), degrees.y(), degrees.z(), ZoomSteps()});
}

int SceneWidget::ZoomSteps() const {
    return state_->zoom.Steps();
}

void SceneWidget::SetZoomSteps(int steps) {
    // The pattern of the methods that move the view: take the look, change the state, then let
    // ViewChanged compare. The look has to be taken before the first change, or the difference is
    // lost and neither a repaint nor a signal follows.
    const Look before = CurrentLook();
    state_->zoom.Reset(steps);
    ViewChanged(before);
}

ViewState SceneWidget::View() const {
    return state_->Current();
}

bool SceneWidget::SetView(const ViewState& view) {
    // The check comes before any assignment, so a refused view leaves angles and zoom as they
    // were.
    if (!IsUsable(view)) return false;
    const Look before = CurrentLook();
    MouseRotator& mouse = state_->view.mouse;
    // The angles are stored reduced, so View may return other numbers than were passed in. Setting
    // an equivalent angle that reduces to the present one counts as no change.
    mouse.angleX = ReducedDegrees(view.angleX);
    mouse.angleY = ReducedDegrees(view.angleY);
    mouse.angleZ = ReducedDegrees(view.angleZ);
    state_->zoom.Reset(view.zoomSteps);
    ViewChanged(before);
    return true;
}

ViewState SceneWidget::HomeView() const {
    return state_->home;
}

bool SceneWidget::SetHomeView(const ViewState& view) {
    if (!IsUsable(view)) return false;
    // The home view is stored as given and reduced when it is shown, so HomeView returns the
    // caller's own numbers. As it has passed the check, SetView inside ResetView cannot refuse it.
    state_->home = view;
    ResetView();
    return true;
}

void SceneWidget::ResetView() {
    SetView(state_->home);
}

void SceneWidget::ShowStandardView(StandardView view) {
    ViewState v = StandardViewAngles(view);
    v.zoomSteps = ZoomSteps();
    // The angles are written straight to the rotator because SetView would reset the zoom and with
    // it the shift. A picture zoomed in on a detail thus keeps both when it is turned to a
    // standard view.
    const Look before = CurrentLook();
    MouseRotator& mouse = state_->view.mouse;
    mouse.angleX = v.angleX;
    mouse.angleY = v.angleY;
    mouse.angleZ = v.angleZ;
    ViewChanged(before);
}

void SceneWidget::TurnBy(float acrossDegrees, float downDegrees) {
    // A NaN or infinity added to the angles would stay in them through later turns, so it is
    // dropped before it reaches the rotator.
    if (!std::isfinite(acrossDegrees) || !std::isfinite(downDegrees)) return;
    const Look before = CurrentLook();
    state_->view.mouse.TurnBy(acrossDegrees, downDegrees);
    ViewChanged(before);
}

void SceneWidget::ZoomBy(int steps) {
    const Look before = CurrentLook();
    // 0, 0 is the picture's middle in units that run from -1 to 1 across it, the same ones the
    // private ZoomAt computes from a cursor position.
    state_->zoom.ZoomAt(steps, 0.0, 0.0);
    ViewChanged(before);
}

QString SceneWidget::ViewText() const {
    return QString::fromStdString(FormatViewText(View()));
}

bool SceneWidget::SetViewText(const QString& text) {
    const std::optional<ViewState> view = ParseViewText(text.toStdString());
    return view.has_value() && SetView(*view);
}

void SceneWidget::CopyView() const {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(ViewText());
}

bool SceneWidget::PasteView() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard != nullptr && SetViewText(clipboard->text());
}

bool SceneWidget::ReadoutVisible() const {
    return state_->readout;
}

void SceneWidget::SetReadoutVisible(bool visible) {
    state_->readout = visible;
    update();
}

COLORREF SceneWidget::Background() const {
    return state_->background;
}

void SceneWidget::SetBackground(COLORREF colour) {
    state_->background = colour;
    update();
}

bool SceneWidget::KeepProportions() const {
    return state_->keepProportions;
}

void SceneWidget::SetKeepProportions(bool keep) {
    state_->keepProportions = keep;
    // Proportions enter the picture through the framing, so it must be made again. The background,
    // the readout and the depth options are read while drawing and need no more than a repaint.
    state_->framed = QSize();
    update();
}

bool SceneWidget::HiddenLineRemoval() const {
    return state_->depth.hideLines;
}

void SceneWidget::SetHiddenLineRemoval(bool on) {
    state_->depth.hideLines = on;
    update();
}

float SceneWidget::DepthCueFar() const {
    return state_->depth.depthCueFar;
}

void SceneWidget::SetDepthCueFar(float fraction) {
    // NaN fades nothing, as DepthCue takes it.
    state_->depth.depthCueFar = std::isnan(fraction) ? 1.0f : std::clamp(fraction, 0.0f, 1.0f);
    update();
}

QPointF SceneWidget::MapToWidget(const Point4& world) const {
    // A setter may have cleared the framing without a paint since, so it is brought up to date
    // before projecting. Project answers in device pixels: at a ratio of 1.5, device pixel 300 is
    // logical pixel 200.
    EnsureFramed();
    const Point4 p = state_->view.Project(world);
    const double ratio = devicePixelRatioF();
    return QPointF(p.x / ratio, p.y / ratio);
}

bool SceneWidget::SaveImage(const QString& path, double scale) const {
    if (!std::isfinite(scale) || !(scale > 0.0)) return false;
    const QString type = QFileInfo(path).suffix().toLower();
    const bool png = type == QStringLiteral("png");
    if (!png && type != QStringLiteral("svg") && type != QStringLiteral("pdf")) return false;
    const QSize size = ScaledSize(this->size(), scale);
    if (size.isEmpty()) return false;
    // The view is copied and a separate drawer prepared, so saving at another size leaves the
    // screen's framing and prepared drawing alone. The copy is framed from scratch and does not
    // depend on whether the screen's view is up to date.
    SceneView view = state_->view;
    state_->Frame(view, size);
    ContentDrawer drawer;
    drawer.Prepare(state_->content);
    // The text at the picture's scale while it is drawn, the screen's again after.
    const FontSpec screenFont = GetDefaultFont();
    // From here to the restoring call at the end there must be no early return, or the shared font
    // would stay at the picture's size.
    UseFont(font(), scale);
    DrawingContext dc;
    bool saved = false;
    if (png) {
        Bitmap bitmap;
        if (dc.CreateCompatibleDC(nullptr) == TRUE &&
            bitmap.CreateCompatibleBitmap(&dc, size.width(), size.height()) == TRUE) {
            Bitmap* first = dc.SelectObject(&bitmap);
            state_->DrawScene(dc, view, drawer, size, scale);
            // The bitmap leaves the context before its pixels are read and before it is deleted
            // below. That deletion also runs when creating the context or the bitmap failed.
            dc.SelectObject(first);
            saved = ImageOf(std::as_const(bitmap.Pixels())).save(path, "PNG");
        }
        bitmap.DeleteObject();
    } else {
        // A page of the picture's size, a unit a pixel, with the same lines and texts.
        const std::string file = path.toStdString();
        const Size page{size.width(), size.height()};
        const HDC document =
            type == QStringLiteral("svg") ? CreateSvgDC(file, page) : CreatePdfDC(file, page);
        // If attaching fails, saved stays false. Otherwise the outcome is EndDoc's, which ends the
        // document after the last drawing call, so it must follow DrawScene.
        if (dc.Attach(document) == TRUE) {
            state_->DrawScene(dc, view, drawer, size, scale);
            saved = EndDoc(dc.outputHandle) == TRUE;
        }
    }
    // Reached whether or not the picture was saved, this gives the drawing layer back the font
    // noted before UseFont.
    SetDefaultFont(screenFont.family.c_str(), screenFont.pixelSize);
    return saved;
}

std::uint64_t SceneWidget::RenderCount() const {
    return state_->renders;
}

QSize SceneWidget::sizeHint() const {
    return QSize(kSizeHintWidth, kSizeHintHeight);
}

QSize SceneWidget::minimumSizeHint() const {
    return QSize(kMinimumWidth, kMinimumHeight);
}

void SceneWidget::EnsureFramed() const {
    // Although const, this changes the state through the pointer: the framed size serves as the
    // key of a cache. Whatever alters the framing's other inputs must clear that key. A widget
    // with no area returns early and keeps its earlier framing.
    const QSize device = ScaledSize(size(), devicePixelRatioF());
    if (device.isEmpty() || device == state_->framed) return;
    state_->Frame(state_->view, device);
    state_->framed = device;
}

void SceneWidget::ViewChanged(const Look& before) {
    // Taken once, so both comparisons below refer to the same change. Turns that end where they
    // began stop at the next line, without a frame or a signal.
    const Look after = CurrentLook();
    if (after == before) return;
    // Clearing the framing before the signals go out means that a slot calling MapToWidget gets
    // positions in the new view, not the old one.
    state_->framed = QSize();
    update();
    const ViewState& was = before.view;
    const ViewState& is = after.view;
    if (is.angleX != was.angleX || is.angleY != was.angleY || is.angleZ != was.angleZ) {
        Q_EMIT AnglesChanged(Angles());
    }
    if (is.zoomSteps != was.zoomSteps) Q_EMIT ZoomChanged(is.zoomSteps);
}

void SceneWidget::paintEvent(QPaintEvent*) {
    const double ratio = devicePixelRatioF();
    const QSize device = ScaledSize(size(), ratio);
    if (device.isEmpty()) return;
    EnsureFramed();
    State& s = *state_;
    // Buffer and font must be ready before the scene is drawn, and the font also before the
    // readout is measured below. The ratio is read at each paint, so moving to a screen of another
    // density replaces both as needed.
    s.EnsureBuffer(device);
    UseFont(font(), ratio);
    s.DrawScene(s.dc, s.view, s.drawer, device, ratio);
    if (s.readout) {
        const std::string text = ReadoutText(View());
        const int margin = ScaledPixels(kReadoutMargin, ratio);
        const Size extent = s.dc.GetTextExtent(text);
        // The opaque background blanks the scene behind the letters so that lines do not cross the
        // readout.
        s.dc.SetBkMode(OPAQUE);
        s.dc.SetBkColor(s.background);
        s.dc.SetTextColor(kReadoutColour);
        // The text is placed by its top edge, so its height is subtracted as well: with 300 device
        // pixels, a margin of 4 and a text 16 high it starts at 280.
        s.dc.TextOut(margin, device.height() - margin - extent.cy, text);
    }
    if (hasFocus()) {
        // The focus frame is drawn last, as four filled strips along the edges, so it lies over
        // both scene and readout. At a ratio of 1.5 its width is 3 device pixels.
        const int w = ScaledPixels(kFocusFrameWidth, ratio);
        const COLORREF colour = ColourOf(palette().color(QPalette::Highlight));
        s.dc.FillSolidRect(0, 0, device.width(), w, colour);
        s.dc.FillSolidRect(0, device.height() - w, device.width(), w, colour);
        s.dc.FillSolidRect(0, 0, w, device.height(), colour);
        s.dc.FillSolidRect(device.width() - w, 0, w, device.height(), colour);
    }
    ++s.renders;
    QImage image = ImageOf(std::as_const(s.bitmap.Pixels()));
    // Tagged with the ratio, the image is drawn one buffer pixel to one device pixel: 600 pixels
    // at 1.5 fill 400 logical ones. Without it Qt would take the image as 600 logical pixels wide.
    image.setDevicePixelRatio(ratio);
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), image);
}

void SceneWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    EnsureFramed();
}

void SceneWidget::Poll(const QPointF& position, Qt::MouseButtons buttons) {
    EnsureFramed();
    const double ratio = devicePixelRatioF();
    // The rotator is given states, not events: which buttons are down and where the cursor is, in
    // the device pixels the view is framed in. Press, move and release all come through here, and
    // the rotator works out the drag from successive readings.
    MouseReading reading;
    reading.leftDown = buttons.testFlag(Qt::LeftButton) ? 1 : 0;
    reading.rightDown = buttons.testFlag(Qt::RightButton) ? 1 : 0;
    reading.cursorX = ToPixel(position.x() * ratio);
    reading.cursorY = ToPixel(position.y() * ratio);
    const Look before = CurrentLook();
    state_->view.mouse.Advance(reading, nullptr, nullptr);
    ViewChanged(before);
}

void SceneWidget::mousePressEvent(QMouseEvent* event) {
    // In a press event, buttons() already includes the button just pressed. It is masked out for
    // the first poll and left in for the second, which gives the rotator a change from up to down.
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press is two polls, the one before it and the one that sees the button down, so a drag
    // whose release the widget never saw ends before the new one starts.
    Poll(event->position(), event->buttons() & ~Qt::MouseButtons(button));
    Poll(event->position(), event->buttons());
    event->accept();
}

void SceneWidget::mouseMoveEvent(QMouseEvent* event) {
    Poll(event->position(), event->buttons());
    event->accept();
}

void SceneWidget::mouseReleaseEvent(QMouseEvent* event) {
    Poll(event->position(), event->buttons());
    event->accept();
}

void SceneWidget::ZoomAt(int steps, const QPointF& position) {
    EnsureFramed();
    // The framed size is used as the divisor, so an empty one must stop here. Zero steps are
    // common, as the wheel and pinch handlers call this even when no whole step has gathered.
    const QSize device = state_->framed;
    if (steps == 0 || device.isEmpty()) return;
    // The point in the projection's units: -1 to 1 across the picture.
    const double ratio = devicePixelRatioF();
    // With a widget 400 logical pixels wide, a cursor at 100 gives -0.5, at 200 gives 0 and at 400
    // gives 1. The ratio brings the position to the device pixels of the divisor.
    const double x = 2.0 * position.x() * ratio / device.width() - 1.0;
    const double y = 2.0 * position.y() * ratio / device.height() - 1.0;
    const Look before = CurrentLook();
    state_->zoom.ZoomAt(steps, x, y);
    ViewChanged(before);
}

void SceneWidget::wheelEvent(QWheelEvent* event) {
    State& s = *state_;
    // Each delta is clamped so the sums stay far inside their range.
    constexpr long long kLargestDelta = 1 << 20;
    int steps = 0;
    // Touchpads that report pixels use that path, and other wheels use angles. Each has its own
    // remainder because the units differ.
    if (!event->pixelDelta().isNull()) {
        s.scrollRest +=
            std::clamp<long long>(event->pixelDelta().y(), -kLargestDelta, kLargestDelta);
        steps = int(s.scrollRest / kScrollPixelsPerStep);
        s.scrollRest -= static_cast<long long>(steps) * kScrollPixelsPerStep;
    } else {
        s.wheelRest +=
            std::clamp<long long>(event->angleDelta().y(), -kLargestDelta, kLargestDelta);
        // Integer division truncates towards zero, so the remainder keeps its sign and works in
        // both directions. Three deltas of 50 add up to 150: one step, with 30 kept. A sum of -150
        // gives -1 step and keeps -30.
        steps = int(s.wheelRest / kWheelNotch);
        s.wheelRest -= static_cast<long long>(steps) * kWheelNotch;
    }
    ZoomAt(steps, event->position());
    // Accepted even without a whole step, so that a scroll area around the widget does not scroll
    // as well.
    event->accept();
}

bool SceneWidget::event(QEvent* event) {
    if (event->type() != QEvent::NativeGesture) return QWidget::event(event);
    auto* gesture = static_cast<QNativeGestureEvent*>(event);
    State& s = *state_;
    switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
        case Qt::EndNativeGesture:
            // A new pinch starts from zero, so a fraction left by the previous one cannot bring
            // its first step early.
            s.pinchRest = 0.0;
            break;
        case Qt::ZoomNativeGesture: {
            // value() is the change of scale: the picture grows by 1 + value.
            const double grow = 1.0 + gesture->value();
            // Zero, negative and NaN factors are ignored, as their logarithm is not a usable
            // number and would spoil the remainder.
            if (!(grow > 0.0) || !std::isfinite(grow)) break;
            // The logarithm turns successive factors into steps that add up: a factor of 2 gives
            // kZoomStepsPerDoubling steps and 0.5 gives as many back. Clamping the sum keeps the
            // cast to int in range.
            s.pinchRest = std::clamp(s.pinchRest + std::log2(grow) * kZoomStepsPerDoubling,
                                     -kMostPinchSteps, kMostPinchSteps);
            // Truncation towards zero keeps the rest on the side of the movement: 2.7 zooms 2
            // steps and leaves 0.7, while -1.3 zooms -1 and leaves -0.3.
            const int steps = int(std::trunc(s.pinchRest));
            s.pinchRest -= steps;
            ZoomAt(steps, gesture->position());
            break;
        }
        default:
            return QWidget::event(event);
    }
    event->accept();
    return true;
}

void SceneWidget::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        CopyView();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        PasteView();
        return;
    }
    // The keypad flag is dropped so that the keypad's keys act like the main ones. The modifiers
    // are then compared for equality, so a combination such as Ctrl+Shift matches none of the
    // three.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    const bool shift = modifiers == Qt::ShiftModifier;
    const bool control = modifiers == Qt::ControlModifier;
    const float turn = shift ? kShiftKeyTurn : kKeyTurn;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // In this switch break means not handled: the key goes on to QWidget, which lets a
            // parent have it. Handled keys return instead.
            if (!plain && !shift) break;
            if (event->key() == Qt::Key_Left) TurnBy(-turn, 0.0f);
            if (event->key() == Qt::Key_Right) TurnBy(turn, 0.0f);
            if (event->key() == Qt::Key_Up) TurnBy(0.0f, -turn);
            if (event->key() == Qt::Key_Down) TurnBy(0.0f, turn);
            return;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            // Shift is allowed because many keyboards need it to type a plus; the equals key
            // serves those where plus shares its key.
            if (!plain && !shift && !control) break;
            ZoomBy(1);
            return;
        case Qt::Key_Minus:
            if (!plain && !shift && !control) break;
            ZoomBy(-1);
            return;
        case Qt::Key_Home:
            if (!plain) break;
            ResetView();
            return;
        case Qt::Key_1:
        case Qt::Key_3:
        case Qt::Key_7:
            if (!plain && !control) break;
            ShowStandardView(event->key() == Qt::Key_1   ? StandardView::Front
                             : event->key() == Qt::Key_3 ? StandardView::Side
                                                         : StandardView::Top);
            return;
        default:
            break;
    }
    QWidget::keyPressEvent(event);
}

void SceneWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // paintEvent asks hasFocus each time, so a repaint is all it takes to show the frame, and
    // likewise to remove it when the focus leaves.
    update();
}

void SceneWidget::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void SceneWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The font and the highlight colour are fetched anew in paintEvent, so nothing has to be
    // stored here; the framing does not depend on either.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) update();
}

}  // namespace sceneview
