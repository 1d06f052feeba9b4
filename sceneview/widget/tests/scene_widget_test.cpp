// SPDX-License-Identifier: MIT

// SceneWidget shown on the platform the test main chose, driven by Qt's test events: drags,
// wheel, touchpad and keys, what it draws and when, its text of the view, its accessible name,
// and its export. Expectations are in logical pixels and scaled by the widget's own pixel ratio,
// so the same tests run at ratio 2 (QT_SCALE_FACTOR=2); SCENEVIEW_TEST_RATIO names the ratio the
// run must have.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/default_font.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/platform/draw/pixel_buffer.h>
#include <sceneview/scene/mouse_rotator.h>
#include <sceneview/widget/scene_widget.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QNativeGestureEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

namespace sceneview {

namespace {

// Half the width or height turns the scene by 90 degrees, so a pixel across is 0.5 degrees and a
// pixel down 0.75. The angles expected below rest on these sizes.
constexpr int kWidth = 360;
constexpr int kHeight = 240;
constexpr COLORREF kMarkColour = RGB(255, 128, 0);
constexpr COLORREF kLineColour = RGB(0, 255, 0);
// Qt counts a wheel's turn in eighths of a degree, and a usual notch is 15 degrees.
constexpr int kNotch = 120;

// A wave over the plane, the box with its axes, and one marked point.
SceneContent TestContent() {
    SceneContent content;
    content.surfaces.push_back(GridSurface::FromFunction(
        [](float x, float y) { return 0.5f * std::sin(3.0f * x) * std::cos(2.0f * y); }, 24, 18));
    content.box.axes = true;
    content.points.push_back(LabelledPoint{Point4(0.3f, -0.4f, 0.2f), "", kMarkColour});
    return content;
}

// A horizontal line through the middle of the top view, and nothing else.
SceneContent LineContent() {
    SceneContent content;
    content.box.visible = false;
    // The line alone has no extent in y or z, so the box to frame is given.
    content.bounds = Bounds{Point4(-1, -1, -1), Point4(1, 1, 1)};
    content.lines.push_back(LineStrip{{Point4(-1, 0, 0), Point4(1, 0, 0)}, kLineColour});
    return content;
}

// One fixed format of 32 bits a pixel lets two grabs be compared directly and their rows be read
// as QRgb.
QImage Grab(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The two types order their channels differently: the mark's colour is 0x000080ff as a COLORREF
// and 0xffff8000 as a QRgb. ToStored brings them into line, and the mask drops the bits that hold
// no colour.
bool Is(QRgb pixel, COLORREF colour) {
    return (pixel & PixelBuffer::kColourBits) ==
           (PixelBuffer::ToStored(colour) & PixelBuffer::kColourBits);
}

// The middle of the pixels of a colour, in device pixels; (-1, -1) when there are none.
QPointF CentreOf(const QImage& image, COLORREF colour) {
    double x = 0.0, y = 0.0;
    int n = 0;
    for (int row = 0; row < image.height(); ++row) {
        // The cast holds for images of 32 bits a pixel, so callers pass what Grab returns or
        // convert first.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        for (int col = 0; col < image.width(); ++col) {
            if (Is(line[col], colour)) {
                x += col;
                y += row;
                ++n;
            }
        }
    }
    // A real centre has no negative coordinate, so callers can test x against 0 to learn whether
    // the colour was found.
    return n == 0 ? QPointF(-1, -1) : QPointF(x / n, y / n);
}

// sendEvent delivers at once, so the view has changed by the time this returns. A wheel fills
// angleDelta; a touchpad is imitated with a zero angleDelta and a pixelDelta.
void Wheel(QWidget& w, QPointF at, QPoint angleDelta, QPoint pixelDelta = QPoint()) {
    QWheelEvent event(at, w.mapToGlobal(at), pixelDelta, angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &event);
}

// The value is the change relative to 1: 0.19 enlarges by 1.19, and a negative value shrinks.
void Pinch(QWidget& w, QPointF at, double value) {
    QNativeGestureEvent event(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2,
                              at, at, w.mapToGlobal(at), value, QPointF());
    QApplication::sendEvent(&w, &event);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // Returning false passes the event on, so the widget still paints while it is being
        // counted.
        return false;
    }
};

// A shown SceneWidget of kWidth by kHeight logical pixels with TestContent, in its home view.
class ShownWidget : public testing::Test {
  protected:
    void SetUp() override { widget = Show(TestContent()); }
    void TearDown() override {
        // Qt's test events remember buttons held; none may outlive a test.
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton}) {
            // The buttons held are state of the whole application, so a test that stops halfway
            // through a drag would disturb the next. The widget still exists here to take the
            // release.
            if (QApplication::mouseButtons().testFlag(b)) QTest::mouseRelease(widget.get(), b);
        }
    }

    static std::unique_ptr<SceneWidget> Show(const SceneContent& content) {
        auto w = std::make_unique<SceneWidget>();
        w->resize(kWidth, kHeight);
        w->SetContent(content);
        w->show();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return one. Waiting matters: the tests grab pictures and read the pixel ratio right
        // afterwards.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }

    double Ratio() const { return widget->devicePixelRatioF(); }

    // The picture without the focus frame.
    static QImage Picture(SceneWidget& w) {
        // Takes the focus away for good, not just for the grab. Without this, two widgets in the
        // same view could differ by the frame alone.
        w.clearFocus();
        return Grab(w);
    }

    // The release is at the place of the single move, so it adds no turn of its own and a drag
    // makes one change.
    static void Drag(SceneWidget& w, QPoint from, QPoint to) {
        QTest::mousePress(&w, Qt::LeftButton, {}, from);
        QTest::mouseMove(&w, to);
        QTest::mouseRelease(&w, Qt::LeftButton, {}, to);
    }

    std::unique_ptr<SceneWidget> widget;
};

TEST_F(ShownWidget, RunsAtTheRatioAsked) {
    const char* asked = std::getenv("SCENEVIEW_TEST_RATIO");
    // With the variable unset the ratio has to be 1, so a run scaled by accident fails here first.
    EXPECT_EQ(Ratio(), asked != nullptr ? std::atof(asked) : 1.0);
    EXPECT_EQ(Grab(*widget).size(), widget->size() * Ratio()) << "drawn at device pixels";
}

TEST_F(ShownWidget, HalfTheWidthTurns90DegreesAsTheRotatorDoes) {
    const QVector3D start = widget->Angles();
    const QPoint from(90, 120), to(270, 120);  // half of 360 across
    // 180 pixels at 0.5 degrees each make 90 degrees.
    Drag(*widget, from, to);

    // The rotator fed the same readings in device pixels, as the programs feed it.
    MouseRotator rotator;
    // Both the size and the cursor are in device pixels. Scaling just one of them would change the
    // angle by the ratio.
    rotator.SetSize(int(kWidth * Ratio()), int(kHeight * Ratio()));
    rotator.angleX = start.x();
    rotator.angleY = start.y();
    rotator.angleZ = start.z();
    auto poll = [&](QPoint at, bool left) {
        MouseReading r;
        r.leftDown = left ? 1 : 0;
        r.cursorX = ToPixel(at.x() * Ratio());
        r.cursorY = ToPixel(at.y() * Ratio());
        rotator.Advance(r, nullptr, nullptr);
    };
    // The order matters: a reading with the button up, the press at the same place, the move, then
    // the release. The turn comes from the step between the second and third readings.
    poll(from, false);
    poll(from, true);
    poll(to, true);
    poll(to, false);
    EXPECT_EQ(widget->Angles().x(), rotator.angleX);
    EXPECT_EQ(widget->Angles().y(), rotator.angleY);
    EXPECT_EQ(widget->Angles().z(), rotator.angleZ);
    // From the home view's 180 this gives 270.
    EXPECT_EQ(widget->Angles().y(), float(std::fmod(start.y() + 90.0, 360.0)));
    EXPECT_EQ(widget->Angles().x(), start.x()) << "a drag across turns about Y alone";

    // Down by half the height turns 90 degrees about X, the other way round from the drag's.
    Drag(*widget, QPoint(100, 30), QPoint(100, 150));
    // 120 of 240 pixels is half the height, so 60 - 90 = -30. fmod keeps the sign of its first
    // argument, so the angle stays at -30 and does not become 330.
    EXPECT_EQ(widget->Angles().x(), float(std::fmod(start.x() - 90.0, 360.0)));
}

TEST_F(ShownWidget, TheRightButtonTurnsItBack) {
    Drag(*widget, QPoint(100, 100), QPoint(160, 70));
    QTest::mouseClick(widget.get(), Qt::RightButton, {}, QPoint(200, 200));
    // The right button goes to zero angles, not to the home view of (60, 180, -30) that Home
    // restores.
    EXPECT_EQ(widget->Angles(), QVector3D(0, 0, 0));
    auto unturned = Show(TestContent());
    unturned->SetAngles(QVector3D(0, 0, 0));
    EXPECT_EQ(Picture(*widget), Picture(*unturned));
}

TEST_F(ShownWidget, ADragWhoseReleaseWasOutsideDoesNotJump) {
    const QVector3D start = widget->Angles();
    QTest::mousePress(widget.get(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(widget.get(), QPoint(150, 100));  // 25 degrees
    // The widget is 360 wide, so x 500 is outside it. If it counted, the angle would gain another
    // 175 degrees.
    QTest::mouseMove(widget.get(), QPoint(500, 100));  // outside: nothing
    QTest::mouseRelease(widget.get(), Qt::LeftButton, {}, QPoint(500, 100));
    const float turned = float(std::fmod(start.y() + 25.0, 360.0));
    EXPECT_EQ(widget->Angles().y(), turned);
    // The press lies far from the last cursor position. It has to set a new start, and not be read
    // as a long move from there.
    QTest::mousePress(widget.get(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(widget->Angles().y(), turned) << "a new drag starts where it is pressed";
    QTest::mouseMove(widget.get(), QPoint(30, 10));
    QTest::mouseRelease(widget.get(), Qt::LeftButton, {}, QPoint(30, 10));
    // 20 pixels more are 10 degrees, so from 180 the angle goes to 205 and then to 215.
    EXPECT_EQ(widget->Angles().y(), float(std::fmod(turned + 10.0, 360.0)));
}

TEST_F(ShownWidget, EighteenPressesOfRightEqualA90DegreeDrag) {
    auto dragged = Show(TestContent());
    // A press turns by 5 degrees, and 18 * 5 = 90.
    for (int i = 0; i < 18; ++i) QTest::keyClick(widget.get(), Qt::Key_Right);
    Drag(*dragged, QPoint(90, 120), QPoint(270, 120));
    EXPECT_EQ(widget->Angles(), dragged->Angles());
    const QImage keyed = Picture(*widget);
    EXPECT_EQ(keyed, Picture(*dragged)) << "pixel for pixel";
    // The equality above would also hold if neither widget had turned, so the picture is compared
    // with an unturned one as well.
    auto still = Show(TestContent());
    EXPECT_NE(keyed, Picture(*still)) << "the keys turned something";
}

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // The order is angle X, angle Y, angle Z and zoom steps.
    ViewState expected;  // from the home view (60, 180, -30)
};

TEST_F(ShownWidget, KeysTurnZoomAndPickViews) {
    // Arrows turn by 5 degrees, or 15 with Shift. Keypad keys act like the others, and Control is
    // accepted with the digits but not with the arrows. Rows that expect the home view stand for
    // keys the widget must leave alone, which the loop relies on.
    const KeyCase cases[] = {
        {"Right", Qt::Key_Right, Qt::NoModifier, {60, 185, -30, 0}},
        {"Left", Qt::Key_Left, Qt::NoModifier, {60, 175, -30, 0}},
        {"Up", Qt::Key_Up, Qt::NoModifier, {65, 180, -30, 0}},
        {"Down", Qt::Key_Down, Qt::NoModifier, {55, 180, -30, 0}},
        {"ShiftRight", Qt::Key_Right, Qt::ShiftModifier, {60, 195, -30, 0}},
        {"ShiftUp", Qt::Key_Up, Qt::ShiftModifier, {75, 180, -30, 0}},
        {"KeypadRight", Qt::Key_Right, Qt::KeypadModifier, {60, 185, -30, 0}},
        {"Plus", Qt::Key_Plus, Qt::ShiftModifier, {60, 180, -30, 1}},
        {"Equal", Qt::Key_Equal, Qt::NoModifier, {60, 180, -30, 1}},
        {"Minus", Qt::Key_Minus, Qt::NoModifier, {60, 180, -30, -1}},
        {"KeypadPlus", Qt::Key_Plus, Qt::KeypadModifier, {60, 180, -30, 1}},
        {"Front", Qt::Key_1, Qt::NoModifier, {90, 180, 0, 0}},
        {"Side", Qt::Key_3, Qt::NoModifier, {90, 180, -90, 0}},
        {"Top", Qt::Key_7, Qt::NoModifier, {0, 180, 0, 0}},
        {"ControlFront", Qt::Key_1, Qt::ControlModifier, {90, 180, 0, 0}},
        {"ControlTop", Qt::Key_7, Qt::ControlModifier, {0, 180, 0, 0}},
        {"KeypadSide", Qt::Key_3, Qt::KeypadModifier, {90, 180, -90, 0}},
        {"ControlRightIsLeftAlone", Qt::Key_Right, Qt::ControlModifier, {60, 180, -30, 0}},
        {"AltUpIsLeftAlone", Qt::Key_Up, Qt::AltModifier, {60, 180, -30, 0}},
    };
    for (const KeyCase& c : cases) {
        // Each case starts from the home view again, so the turns do not add up from row to row.
        widget->ResetView();
        // The event is built by hand because the test has to ask it afterwards whether it was
        // accepted.
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(widget.get(), &press);
        EXPECT_EQ(widget->View(), c.expected) << c.name;
        // Works because every key used in the table changes the view; a row for a used key that
        // leaves it unchanged would be judged wrongly. A key event starts out accepted, so the
        // widget must ignore the ones it does not use for them to reach its parent.
        const bool used = !(c.expected == widget->HomeView());
        EXPECT_EQ(press.isAccepted(), used) << c.name << ": keys it does not use go on";
    }
    // Turned and zoomed first, so that Home has both to undo.
    QTest::keyClick(widget.get(), Qt::Key_Right);
    QTest::keyClick(widget.get(), Qt::Key_Plus);
    QTest::keyClick(widget.get(), Qt::Key_Home);
    EXPECT_EQ(widget->View(), widget->HomeView()) << "Home";
    EXPECT_EQ(widget->HomeView(), (ViewState{60, 180, -30, 0})) << "the view it started with";
}

TEST_F(ShownWidget, StandardViewsPutZUpAndXOrYToTheRight) {
    widget->SetContent(LineContent());
    const QPointF middle = widget->MapToWidget(Point4(0, 0, 0));
    // Widget coordinates count downwards, so "up" shows as a negative y in the checks below.
    auto offset = [&](const Point4& p) { return widget->MapToWidget(p) - middle; };
    const double reach = 40.0;  // the unit lies farther than this from the middle in each view
    widget->ShowStandardView(StandardView::Top);
    EXPECT_GT(offset(Point4(1, 0, 0)).x(), reach) << "top: x to the right";
    EXPECT_LT(offset(Point4(0, 1, 0)).y(), -reach) << "top: y up";
    widget->ShowStandardView(StandardView::Front);
    EXPECT_GT(offset(Point4(1, 0, 0)).x(), reach) << "front: x to the right";
    EXPECT_LT(offset(Point4(0, 0, 1)).y(), -reach) << "front: z up";
    // An axis along the line of sight does not move sideways, which tells the front view from one
    // that is slightly turned.
    EXPECT_NEAR(offset(Point4(0, 1, 0)).x(), 0.0, 1e-3) << "front: y away from the eye";
    widget->ShowStandardView(StandardView::Side);
    EXPECT_GT(offset(Point4(0, 1, 0)).x(), reach) << "side: y to the right";
    EXPECT_LT(offset(Point4(0, 0, 1)).y(), -reach) << "side: z up";
    EXPECT_NEAR(offset(Point4(1, 0, 0)).x(), 0.0, 1e-3) << "side: x toward the eye";
}

TEST_F(ShownWidget, WheelNotchesInAndOutGiveTheFirstPictureBack) {
    const QImage first = Picture(*widget);
    // Off the middle and between pixels, so the zoom has to shift the picture as well as scale it.
    const QPointF at(100.5, 80.25);
    for (int notches : {1, 3, 7}) {
        for (int i = 0; i < notches; ++i) Wheel(*widget, at, QPoint(0, kNotch));
        EXPECT_EQ(widget->ZoomSteps(), notches);
        EXPECT_NE(Picture(*widget), first) << notches << " notches zoomed nothing";
        for (int i = 0; i < notches; ++i) Wheel(*widget, at, QPoint(0, -kNotch));
        EXPECT_EQ(widget->ZoomSteps(), 0);
        // Equal images mean that neither the steps nor the shift kept a remainder from the way in
        // and out.
        EXPECT_EQ(Picture(*widget), first) << notches << " notches in and out";
    }
    // A fine wheel's eighths of a notch, and a touchpad's pixels and pinches, add up to steps.
    for (int i = 0; i < 8; ++i) Wheel(*widget, at, QPoint(0, kNotch / 4));
    EXPECT_EQ(widget->ZoomSteps(), 2);
    // Five scrolls of 40 pixels give five steps, from 2 to 7.
    for (int i = 0; i < 5; ++i) Wheel(*widget, at, QPoint(0, 0), QPoint(0, 40));
    EXPECT_EQ(widget->ZoomSteps(), 7);
    // A step enlarges by about 1.189, so a pinch by 1.19 is just over one step, and three bring 7
    // to 10.
    for (int i = 0; i < 3; ++i) Pinch(*widget, at, 0.19);  // 2^(1/4) is 1.189
    EXPECT_EQ(widget->ZoomSteps(), 10);
    // 1 / 1.19 - 1 is the change that exactly reverses a pinch by 1.19. The opposite gestures
    // follow in reverse order at the same point, so the parts of steps left over cancel too.
    for (int i = 0; i < 3; ++i) Pinch(*widget, at, 1.0 / 1.19 - 1.0);
    for (int i = 0; i < 5; ++i) Wheel(*widget, at, QPoint(0, 0), QPoint(0, -40));
    for (int i = 0; i < 8; ++i) Wheel(*widget, at, QPoint(0, -kNotch / 4));
    EXPECT_EQ(widget->ZoomSteps(), 0);
    EXPECT_EQ(Picture(*widget), first) << "the touchpad's steps undone";
}

TEST_F(ShownWidget, ThePointUnderTheCursorStaysWithinAPixel) {
    const Point4 world = TestContent().points[0].position;
    const QPointF cursor = widget->MapToWidget(world);
    const QPointF mark = CentreOf(Picture(*widget), kMarkColour);
    ASSERT_GE(mark.x(), 0.0) << "the mark is shown";
    // The grab is in device pixels and MapToWidget in logical ones, hence the ratio.
    EXPECT_LE(std::abs(mark.x() - cursor.x() * Ratio()), 1.0) << "the mark is where it maps to";
    EXPECT_LE(std::abs(mark.y() - cursor.y() * Ratio()), 1.0);
    // Ten notches in, then ten out, so the check is made at each step from 1 to 10 and on the way
    // back to 0.
    for (int delta : {kNotch, -kNotch}) {
        for (int i = 0; i < 10; ++i) {
            Wheel(*widget, cursor, QPoint(0, delta));
            const QPointF now = CentreOf(Picture(*widget), kMarkColour);
            // The drawn mark sits on whole pixels and may be off by one. The mapped position below
            // is not rounded, so it is held to 0.01.
            EXPECT_LE(std::abs(now.x() - mark.x()), 1.0) << widget->ZoomSteps() << " steps";
            EXPECT_LE(std::abs(now.y() - mark.y()), 1.0) << widget->ZoomSteps() << " steps";
            const QPointF mapped = widget->MapToWidget(world);
            EXPECT_LE(std::abs(mapped.x() - cursor.x()), 0.01) << widget->ZoomSteps() << " steps";
            EXPECT_LE(std::abs(mapped.y() - cursor.y()), 0.01) << widget->ZoomSteps() << " steps";
        }
    }
    EXPECT_EQ(widget->ZoomSteps(), 0);
}

TEST_F(ShownWidget, IdleItDrawsNothing) {
    PaintCounter counter(widget.get());
    QTest::qWait(200);  // whatever showing it asked for is done by now
    // Frames from showing the window are not counted; what follows must come from the widget
    // itself.
    counter.paints = 0;
    const std::uint64_t renders = widget->RenderCount();
    QTest::qWait(5000);
    EXPECT_EQ(counter.paints, 0) << "paint events in 5 s of nothing";
    EXPECT_EQ(widget->RenderCount(), renders) << "frames drawn in 5 s of nothing";

    // Shows that the counters work, as the zeros above would also come from a counter that saw
    // nothing.
    widget->TurnBy(5.0f, 0.0f);
    QTest::qWait(100);
    EXPECT_GE(counter.paints, 1) << "a change is drawn";
    EXPECT_GE(widget->RenderCount(), renders + 1);
}

TEST(SceneWidgetRatio, LinesStayOnePixelWideAndTextTakesTheRatio) {
    SceneWidget w;
    w.resize(kWidth, kHeight);
    w.SetContent(LineContent());
    w.ShowStandardView(StandardView::Top);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QImage picture = Grab(w);
    int lit = 0;
    for (int row = 0; row < picture.height(); ++row) {
        // The line is horizontal, so the middle column crosses it once and the number of lit rows
        // is its width in device pixels.
        lit += Is(picture.pixel(picture.width() / 2, row), kLineColour) ? 1 : 0;
    }
    EXPECT_EQ(lit, 1) << "a line one device pixel wide at ratio " << w.devicePixelRatioF();
    // Lines keep their width at a higher ratio but text grows: a font of 13 logical pixels has to
    // be 26 at ratio 2.
    EXPECT_EQ(GetDefaultFont().pixelSize,
              int(std::lround(QFontInfo(w.font()).pixelSize() * w.devicePixelRatioF())));
}

TEST_F(ShownWidget, TheViewTextRoundTripsAndBadTextChangesNothing) {
    // These angles are exact as floats, so the text must show them without extra digits, and
    // reading it back gives the same view.
    widget->SetAngles(QVector3D(12.5f, -33.25f, 7.0f));
    widget->ZoomBy(3);
    EXPECT_EQ(widget->ViewText(), QStringLiteral("view 12.5 -33.25 7 3"));
    auto other = Show(TestContent());
    ASSERT_TRUE(other->SetViewText(widget->ViewText()));
    EXPECT_EQ(other->View(), widget->View());
    EXPECT_EQ(Picture(*other), Picture(*widget));

    // Lets the frames already asked for be painted before the counter is attached, so that those
    // counted later come from the refused texts.
    QTest::qWait(50);
    QSignalSpy angles(other.get(), &SceneWidget::AnglesChanged);
    QSignalSpy zoom(other.get(), &SceneWidget::ZoomChanged);
    PaintCounter counter(other.get());
    const ViewState before = other->View();
    // No text, too few numbers, too many, a NaN, a zoom beyond the limit, a missing first word and
    // a decimal comma. Each must be refused as a whole, without taking over the numbers that could
    // be read.
    for (const char* bad : {"", "view 1 2 3", "view 1 2 3 4 5", "view nan 0 0 0", "view 0 0 0 99",
                            "hello", "view 1,0 2 3 4"}) {
        EXPECT_FALSE(other->SetViewText(QString::fromUtf8(bad))) << bad;
    }
    QTest::qWait(50);
    EXPECT_EQ(other->View(), before);
    EXPECT_EQ(angles.count(), 0);
    EXPECT_EQ(zoom.count(), 0);
    EXPECT_EQ(counter.paints, 0) << "a refused text asks for no frame";
    // Views given as numbers meet the same checks as text: an angle that is not finite or a zoom
    // past the limit is refused.
    EXPECT_FALSE(other->SetView(ViewState{std::numeric_limits<float>::infinity(), 0, 0, 0}));
    EXPECT_FALSE(other->SetView(ViewState{0, 0, 0, kMaxZoomSteps + 1}));
    EXPECT_EQ(other->View(), before);
}

TEST_F(ShownWidget, CopiesAndPastesTheViewWithTheKeys) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    widget->SetAngles(QVector3D(1.5f, 2.5f, 3.5f));
    // The exchange goes through the system clipboard, so this replaces what it held before.
    QTest::keyClick(widget.get(), Qt::Key_C, Qt::ControlModifier);
    if (clipboard->text() != widget->ViewText() && QGuiApplication::platformName() == "wayland") {
        GTEST_SKIP() << "the compositor gives no clipboard to a window it has not focused";
    }
    EXPECT_EQ(clipboard->text(), QStringLiteral("view 1.5 2.5 3.5 0"));
    auto other = Show(TestContent());
    QTest::keyClick(other.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(other->View(), widget->View());
    // The other widget keeps the view from the good paste, not its home view.
    clipboard->setText(QStringLiteral("not a view"));
    QTest::keyClick(other.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(other->View(), widget->View()) << "a bad paste changes nothing";
}

TEST_F(ShownWidget, SignalsAndPropertiesFollowTheView) {
    QSignalSpy angles(widget.get(), &SceneWidget::AnglesChanged);
    QSignalSpy zoom(widget.get(), &SceneWidget::ZoomChanged);
    Drag(*widget, QPoint(100, 100), QPoint(120, 100));
    // A drag with one move gives one signal; neither the press nor the release adds one.
    ASSERT_EQ(angles.count(), 1);
    // takeFirst removes the signal from the spy, so the count of 1 further down belongs to the
    // property alone.
    EXPECT_EQ(angles.takeFirst().at(0).value<QVector3D>(), widget->Angles());
    EXPECT_EQ(widget->property("angles").value<QVector3D>(), widget->Angles());
    Wheel(*widget, QPointF(50, 50), QPoint(0, kNotch));
    ASSERT_EQ(zoom.count(), 1);
    EXPECT_EQ(zoom.takeFirst().at(0).toInt(), 1);
    // Setting a property has to go the same way as the setters, so the getters and signals follow
    // it.
    EXPECT_TRUE(widget->setProperty("zoomSteps", 4));
    EXPECT_EQ(widget->ZoomSteps(), 4);
    EXPECT_TRUE(widget->setProperty("angles", QVector3D(10, 20, 30)));
    EXPECT_EQ(widget->Angles(), QVector3D(10, 20, 30));
    EXPECT_EQ(angles.count(), 1);
    // The first click turns (10, 20, 30) back to zero and is the second signal. The next finds
    // zero already there and must stay silent.
    QTest::mouseClick(widget.get(), Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseClick(widget.get(), Qt::RightButton, {}, QPoint(20, 10));
    EXPECT_EQ(angles.count(), 2) << "turning back what is not turned is no change";
}

TEST_F(ShownWidget, HasAnAccessibleNameAndDescription) {
    // Qt keeps and frees this interface itself, so the test does not delete it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget.get());
    ASSERT_NE(accessible, nullptr);
    EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(accessible->text(QAccessible::Name), widget->accessibleName());
    EXPECT_TRUE(accessible->text(QAccessible::Description).contains("Arrow keys"));
    EXPECT_TRUE(accessible->state().focusable);
    // Read again through the same interface, so the name must be looked up when asked and not
    // stored when the interface was made.
    widget->setAccessibleName("Wave");
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Wave")) << "the program's own";
}

TEST(SceneWidgetFocus, TabAndClickGiveItTheFocusAndItShowsIt) {
    QWidget window;
    // The window is the parent of both and deletes them. The edit is made first, so Tab leads from
    // it to the scene.
    auto* edit = new QLineEdit(&window);
    auto* scene = new SceneWidget(&window);
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(scene);
    window.resize(2 * kWidth, kHeight);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    // The window becomes active through events from the platform, which have to be handled before
    // the question below makes sense.
    QApplication::processEvents();
    // A compositor with no seat (a headless Weston) gives no window the keyboard.
    if (!window.isActiveWindow()) GTEST_SKIP() << "the platform makes no window active";
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    const COLORREF highlight =
        RGB(std::uint8_t(scene->palette().color(QPalette::Highlight).red()),
            std::uint8_t(scene->palette().color(QPalette::Highlight).green()),
            std::uint8_t(scene->palette().color(QPalette::Highlight).blue()));
    const QImage unfocused = Grab(*scene);
    // The middle of the top row is free of the highlight without focus, so finding it there later
    // is due to the frame.
    EXPECT_FALSE(Is(unfocused.pixel(unfocused.width() / 2, 0), highlight));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(scene->hasFocus()) << "Tab";
    const QImage focused = Grab(*scene);
    // A point on the top row, one on the left column and the last corner, which belongs to the
    // right and bottom edges. The frame has to reach the outermost pixels there.
    for (const QPoint& edge : {QPoint(focused.width() / 2, 0), QPoint(0, focused.height() / 2),
                               QPoint(focused.width() - 1, focused.height() - 1)}) {
        EXPECT_TRUE(Is(focused.pixel(edge), highlight)) << edge.x() << ", " << edge.y();
    }
    // The focus goes back to the edit first, or the click would find the scene already focused and
    // prove nothing.
    edit->setFocus();
    QTest::mouseClick(scene, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(scene->hasFocus()) << "a click";
}

TEST_F(ShownWidget, SavesTheViewOnScreenAtAnyScale) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Turn, zoom, hiding and fading all differ from the defaults, so an export that forgot one of
    // them would not match the screen.
    widget->SetAngles(QVector3D(20, 200, -40));
    Wheel(*widget, QPointF(140, 90), QPoint(0, 2 * kNotch));
    widget->SetHiddenLineRemoval(true);
    widget->SetDepthCueFar(0.5f);
    widget->SetReadoutVisible(true);
    const QImage screen = Picture(*widget);
    const QString same = dir.filePath("same.png");
    ASSERT_TRUE(widget->SaveImage(same, Ratio()));
    // Switched off after the export, so the file was written while the readout was showing and
    // still must not contain it.
    widget->SetReadoutVisible(false);
    EXPECT_EQ(QImage(same).convertToFormat(QImage::Format_RGB32), Picture(*widget))
        << "at the screen's ratio: the screen's pixels, without the readout";
    EXPECT_NE(screen, Picture(*widget)) << "the readout was on screen";
    widget->SetHiddenLineRemoval(false);  // the mark lies under the wave here

    // The capital letters check that the file type is recognised whatever the case of its ending.
    const QString twice = dir.filePath("twice.PNG");
    ASSERT_TRUE(widget->SaveImage(twice, 2.0 * Ratio()));
    const QImage big(twice);
    EXPECT_EQ(big.size(), widget->size() * (2.0 * Ratio()));
    const QPointF mark = CentreOf(Picture(*widget), kMarkColour);
    ASSERT_GE(mark.x(), 0.0) << "the mark is shown";
    const QPointF bigMark = CentreOf(big.convertToFormat(QImage::Format_RGB32), kMarkColour);
    // Marks are placed on whole pixels in both pictures, and doubling also doubles the rounding of
    // the smaller one, hence 1.5.
    EXPECT_LE(std::abs(bigMark.x() - 2.0 * mark.x()), 1.5) << "drawn again at twice the size";
    EXPECT_LE(std::abs(bigMark.y() - 2.0 * mark.y()), 1.5);

    // This widget is not shown before it is saved, so the export may not depend on a window on
    // screen.
    SceneWidget lines;
    lines.resize(kWidth, kHeight);
    lines.SetContent(LineContent());
    lines.ShowStandardView(StandardView::Top);
    const QString scaled = dir.filePath("lines.png");
    ASSERT_TRUE(lines.SaveImage(scaled, 3.0));
    const QImage three = QImage(scaled).convertToFormat(QImage::Format_RGB32);
    int lit = 0;
    for (int row = 0; row < three.height(); ++row) {
        lit += Is(three.pixel(three.width() / 2, row), kLineColour) ? 1 : 0;
    }
    // Enlarging a finished picture three times would light three rows here.
    EXPECT_EQ(lit, 1) << "lines stay one pixel wide: drawn again, not enlarged";

    // Zero, negative, NaN and infinite scales give no usable size, and 1e6 would ask for a picture
    // 360 million pixels wide.
    for (double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e6}) {
        EXPECT_FALSE(widget->SaveImage(dir.filePath("bad.png"), bad)) << bad;
    }
    EXPECT_FALSE(widget->SaveImage(dir.filePath("picture.jpg"), 1.0)) << "not a type it writes";
    EXPECT_FALSE(widget->SaveImage(dir.filePath("missing/picture.png"), 1.0));
    // A refusal has to come before the file is created, so that no empty picture is left behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("bad.png")));
}

TEST_F(ShownWidget, HidesAndFadesLinesWhenAsked) {
    const QImage plain = Picture(*widget);
    EXPECT_FALSE(widget->HiddenLineRemoval());
    // A far brightness of 1 leaves distant lines at full colour, which is how fading is switched
    // off.
    EXPECT_EQ(widget->DepthCueFar(), 1.0f);
    widget->SetHiddenLineRemoval(true);
    const QImage hidden = Picture(*widget);
    EXPECT_NE(hidden, plain) << "the wave hides its far edges";
    widget->SetDepthCueFar(0.4f);
    EXPECT_NE(Picture(*widget), hidden) << "and fades them";
    // Both are turned off through their properties and not their setters, and the old picture must
    // return pixel for pixel.
    EXPECT_TRUE(widget->setProperty("hiddenLineRemoval", false));
    EXPECT_TRUE(widget->setProperty("depthCueFar", 1.0f));
    EXPECT_EQ(Picture(*widget), plain) << "both off: the picture as before";
    widget->SetDepthCueFar(std::nanf(""));
    EXPECT_EQ(widget->DepthCueFar(), 1.0f);
    // Values below the range are cut to 0 and not refused.
    widget->SetDepthCueFar(-3.0f);
    EXPECT_EQ(widget->DepthCueFar(), 0.0f);
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives empty bytes, so the searches for its contents fail and
    // report it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(ShownWidget, SavesVectorPicturesOfTheViewOnScreen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The mark is searched for in its full colour, both on screen and in the SVG, so this also
    // requires that fading leaves marks alone.
    widget->SetDepthCueFar(0.4f);
    // Divided by the ratio to get logical pixels, the unit that the vector pictures are compared
    // in.
    const QPointF mark = CentreOf(Picture(*widget), kMarkColour) / Ratio();
    ASSERT_GE(mark.x(), 0.0) << "the mark is shown";

    const QString svgPath = dir.filePath("view.svg");
    ASSERT_TRUE(widget->SaveImage(svgPath, 2.0));
    const QString svg = QString::fromUtf8(ReadAll(svgPath));
    // At scale 2 the picture measures 720 by 480.
    EXPECT_TRUE(
        svg.contains(QString("width=\"%1\" height=\"%2\"").arg(2 * kWidth).arg(2 * kHeight)));
    // The mark, a square of 5 units at twice the size, where the screen shows it.
    const QRegularExpression square(
        "<rect x=\"(\\d+)\" y=\"(\\d+)\" width=\"5\" height=\"5\" fill=\"#ff8000\"/>");
    const QRegularExpressionMatch found = square.match(svg);
    ASSERT_TRUE(found.hasMatch()) << "the mark in the SVG";
    // x is the left edge of a square 5 wide, so 2 more is its middle, and halving undoes the
    // scale. A square at 100 has its middle at 102, which is 51 on screen.
    EXPECT_LE(std::abs((found.captured(1).toDouble() + 2.0) / 2.0 - mark.x()), 1.5);
    EXPECT_LE(std::abs((found.captured(2).toDouble() + 2.0) / 2.0 - mark.y()), 1.5);

    const QString pdfPath = dir.filePath("view.PDF");
    // At scale 1 the page takes the logical size, 360 by 240, whatever the pixel ratio of the
    // screen.
    ASSERT_TRUE(widget->SaveImage(pdfPath, 1.0));
    const QByteArray pdf = ReadAll(pdfPath);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.contains(
        QString("/MediaBox [0 0 %1.000000 %2.000000]").arg(kWidth).arg(kHeight).toLatin1()))
        << "a page of the widget's size";
    // The directory is not created on demand, and both vector writers have to report the failure.
    EXPECT_FALSE(widget->SaveImage(dir.filePath("missing/view.svg"), 1.0));
    EXPECT_FALSE(widget->SaveImage(dir.filePath("missing/view.pdf"), 1.0));
}

}  // namespace

}  // namespace sceneview
