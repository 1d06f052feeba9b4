// SPDX-License-Identifier: MIT

// Dialogs on the offscreen platform: templates become real widgets at the converted positions,
// controls notify through the message map and answer their messages, bound members stand for
// their controls, icons and coordinates come through, and unhandled commands reach the
// application.

#include <gtest/gtest.h>
#include <sceneview/platform/app/application.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/window/controls/button.h>
#include <sceneview/platform/window/controls/static_widget.h>
#include <sceneview/platform/window/message_map.h>
#include <sceneview/platform/window/tests/window_test_dialog.h>
#include <sceneview/platform/window/tests/window_test_support.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace sceneview {

namespace {

using namespace window_test;

// A dialog unit is a quarter of the base width across and an eighth of the base height down. With
// base units of 6 and 13 pixels, for example, the 320 x 200 client area would be 480 x 325 pixels.
TEST_F(DialogTest, ControlsStandAtTheirConvertedPositions) {
    // The base units measured independently: the classic face becomes DejaVu Sans at 11 pixels.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    const QFontMetrics metrics(font);
    // The average letter width is rounded to a whole pixel before any unit is scaled. An unrounded
    // average would shift wide controls: at 6.4 pixels, 320 units make 512, while the rounded 6
    // gives 480.
    const double baseX = std::round(metrics.horizontalAdvance(QStringLiteral(
                                        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                                    52.0);
    const double baseY = metrics.height();
    // Position and size are rounded separately, so a right edge is not the rounded sum of x and
    // cx. With a base of 6, x = 1 and cx = 1 give 2 + 2 = 4 pixels, where 2 units taken at once
    // give 3.
    auto px = [](int units, double base, double perCharacter) {
        return int(std::round(units * base / perCharacter));
    };
    EXPECT_EQ(widget->font().family(), QStringLiteral("DejaVu Sans"));
    Rect client;
    dialog.GetClientRect(&client);
    EXPECT_EQ(client, (Rect{0, 0, px(320, baseX, 4), px(200, baseY, 8)}));
    for (const ControlTemplate& control : kMainControls) {
        SCOPED_TRACE(control.text);
        const QWidget* controlWidget = Control(control.id);
        ASSERT_NE(controlWidget, nullptr);
        EXPECT_EQ(controlWidget->x(), px(control.x, baseX, 4));
        EXPECT_EQ(controlWidget->y(), px(control.y, baseY, 8));
        // The kind has to be tested as well as the style, because the low style bits mean
        // something else for each control class: in Win32, SS_ICON and BS_AUTOCHECKBOX are both 3.
        if ((control.style & SS_TYPEMASK) == SS_ICON && control.kind == ControlKind::Static) {
            EXPECT_EQ(controlWidget->size(),
                      QSize(32, 32));  // an icon control takes the icon's size
        } else {
            EXPECT_EQ(controlWidget->width(), px(control.cx, baseX, 4));
            EXPECT_EQ(controlWidget->height(), px(control.cy, baseY, 8));
        }
    }
    // The client rectangle starts at 0, 0 and has the full converted size, so this control gives
    // up no pixels to a frame.
    Rect placeholder;
    dialog.GetDlgItem(kPlaceholder)->GetClientRect(&placeholder);
    EXPECT_EQ(placeholder, (Rect{0, 0, px(250, baseX, 4), px(195, baseY, 8)}));
    // MapDialogRect overwrites the rectangle it is given, and the right edge is converted from its
    // own 255 units.
    Rect mapped{5, 0, 255, 195};
    dialog.MapDialogRect(&mapped);
    EXPECT_EQ(mapped.right, px(255, baseX, 4));
}

TEST_F(DialogTest, StylesGiveVisibilityStateAndIdentity) {
    Window* hidden = dialog.GetDlgItem(kHiddenButton);
    Window* cancel = dialog.GetDlgItem(kCancelButton);
    Window* locked = dialog.GetDlgItem(kDisabledCheck);
    // The pointers are dereferenced below, so a control that was not found has to stop the test
    // here.
    ASSERT_TRUE(hidden && cancel && locked);
    EXPECT_FALSE(hidden->IsWindowVisible());
    EXPECT_FALSE(cancel->IsWindowVisible());
    EXPECT_FALSE(cancel->IsWindowEnabled());
    EXPECT_FALSE(locked->IsWindowEnabled());
    EXPECT_TRUE(dialog.GetDlgItem(kOkButton)->IsWindowVisible());
    // The template's number serves here as an id that no control has; the lookup answers null.
    EXPECT_EQ(dialog.GetDlgItem(kMissingTemplate), nullptr);
    EXPECT_EQ(locked->GetDlgCtrlID(), kDisabledCheck);
    EXPECT_EQ(locked->GetParent(), &dialog);
    EXPECT_EQ(dialog.GetDlgItem(kOkButton)->GetWindowText(), "Close");
    EXPECT_EQ(dialog.GetWindowText(), "Test dialog");
    EXPECT_EQ(static_cast<Button*>(dialog.GetDlgItem(kOkButton))->GetButtonStyle(),
              BS_DEFPUSHBUTTON);
    EXPECT_TRUE(static_cast<QPushButton*>(Control(kOkButton))->isDefault());
    EXPECT_FALSE(static_cast<QPushButton*>(Control(kApplyButton))->isDefault());
}

// The number after "box:" is the check state the handler saw, so "box:1" on the first click shows
// that the box toggles before it notifies. The axes click adds its own event and no second "box"
// one.
TEST_F(DialogTest, CheckBoxTogglesThenNotifiesOnlyItsOwnEntry) {
    QTest::mouseClick(Control(kBoxCheck), Qt::LeftButton);
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"box:1"}));
    QTest::mouseClick(Control(kBoxCheck), Qt::LeftButton);
    QTest::mouseClick(Control(kAxesCheck), Qt::LeftButton);
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"box:1", "box:0", "axes"}));
    EXPECT_EQ(dialog.GetDlgItem(kAxesCheck)->SendMessage(BM_GETCHECK), BST_CHECKED);
}

// A dropped click must leave neither an event nor a changed check state, so both are read. The
// same click after enabling gives exactly one event, which shows that the first one was dropped
// for the disabled state and did not merely miss the control.
TEST_F(DialogTest, DisabledControlIgnoresClicksUntilEnabled) {
    Window* locked = dialog.GetDlgItem(kDisabledCheck);
    QTest::mouseClick(Control(kDisabledCheck), Qt::LeftButton);
    EXPECT_TRUE(dialog.events.empty());
    EXPECT_EQ(locked->SendMessage(BM_GETCHECK), BST_UNCHECKED);
    EXPECT_TRUE(locked->EnableWindow(TRUE));   // it was disabled
    EXPECT_FALSE(locked->EnableWindow(TRUE));  // it was enabled
    QTest::mouseClick(Control(kDisabledCheck), Qt::LeftButton);
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"disabled"}));
    EXPECT_EQ(locked->SendMessage(BM_GETCHECK), BST_CHECKED);
}

// BM_SETCHECK changes the state without a command, so a handler may set checks without calling
// itself again. A push button has no check state and answers BST_UNCHECKED.
TEST_F(DialogTest, CheckMessagesSetAndReadWithoutNotifying) {
    Window* axes = dialog.GetDlgItem(kAxesCheck);
    axes->SendMessage(BM_SETCHECK, BST_CHECKED);
    EXPECT_EQ(axes->SendMessage(BM_GETCHECK), BST_CHECKED);
    axes->SendMessage(BM_SETCHECK, BST_UNCHECKED);
    EXPECT_EQ(axes->SendMessage(BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(dialog.GetDlgItem(kOkButton)->SendMessage(BM_GETCHECK), BST_UNCHECKED);
    EXPECT_TRUE(dialog.events.empty());
}

// GetDlgItem returns the address of the dialog's own member, not of a separate object, so a change
// through either is the same change.
TEST_F(DialogTest, BoundMemberStandsForItsControlUntilTheWindowGoes) {
    ASSERT_TRUE(dialog.boxCheck.IsWindow());
    EXPECT_EQ(dialog.GetDlgItem(kBoxCheck), &dialog.boxCheck);
    dialog.boxCheck.SetCheck(BST_CHECKED);
    EXPECT_TRUE(static_cast<QAbstractButton*>(Control(kBoxCheck))->isChecked());
    dialog.DestroyWindow();
    EXPECT_FALSE(dialog.boxCheck.IsWindow());
    // The member outlives its window. Without one it reports BST_UNCHECKED, although it was last
    // set to BST_CHECKED.
    EXPECT_EQ(dialog.boxCheck.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(dialog.GetDlgItem(kBoxCheck), nullptr);
}

// WM_SETICON answers with the icon that held the slot before. Big and small are separate slots, so
// the first message to each gives 0, and only the second ICON_SMALL gets the icon back.
TEST_F(DialogTest, SetIconGivesTheWindowBothSizes) {
    const HICON icon = LoadIcon(kIcon);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(dialog.SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon)), 0);
    EXPECT_EQ(dialog.SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon)), 0);
    EXPECT_EQ(dialog.SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon)),
              reinterpret_cast<LRESULT>(icon));
    EXPECT_EQ(dialog.GetIcon(TRUE), icon);
    const QList<QSize> sizes = widget->windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
}

// The message carries the context's handle in its WPARAM and answers 1 once it has filled, or 0
// when there is no context to fill.
TEST_F(DialogTest, IconEraseFillsTheGivenContextWithTheBackground) {
    DrawingContext dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    Bitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 8, 8));
    Bitmap* previous = dc.SelectObject(&bitmap);
    // Red is set beforehand so that a fill which changes the context's background colour without
    // restoring it shows up below.
    dc.SetBkColor(kRed);
    EXPECT_EQ(dialog.SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.outputHandle)), 1);
    const QColor background = widget->palette().color(widget->backgroundRole());
    // The last pixel of the 8 x 8 bitmap is read, which a fill that stops short would miss.
    EXPECT_EQ(bitmap.Pixels().GetPixel(7, 7),
              RGB(std::uint8_t(background.red()), std::uint8_t(background.green()),
                  std::uint8_t(background.blue())));
    EXPECT_EQ(dc.GetBkColor(), kRed);  // left as it was
    EXPECT_EQ(dialog.SendMessage(WM_ICONERASEBKGND, 0), 0);
    // A bitmap must not be deleted while a context still has it selected, so the previous one goes
    // back first.
    dc.SelectObject(previous);
    bitmap.DeleteObject();
}

TEST_F(DialogTest, MinimisedIsIconic) {
    EXPECT_FALSE(dialog.IsIconic());
    dialog.ShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(dialog.IsIconic());
    dialog.ShowWindow(SW_RESTORE);
    EXPECT_FALSE(dialog.IsIconic());
    EXPECT_FALSE(dialog.GetDlgItem(kPlaceholder)->IsIconic());
}

TEST_F(DialogTest, ScreenAndClientCoordinatesRoundTrip) {
    Window* placeholder = dialog.GetDlgItem(kPlaceholder);
    Point point{3, 4};
    placeholder->ClientToScreen(&point);
    const QPoint expected = Control(kPlaceholder)->mapToGlobal(QPoint(3, 4));
    EXPECT_EQ(point, (Point{expected.x(), expected.y()}));
    placeholder->ScreenToClient(&point);
    EXPECT_EQ(point, (Point{3, 4}));
    Rect screenRect;
    placeholder->GetWindowRect(&screenRect);
    // The point was 3 pixels into the client area, so taking 3 off gives the client's left edge.
    // The window rectangle starts at that same column.
    EXPECT_EQ(screenRect.left, expected.x() - 3);
}

// The window goes while the button's click is still being delivered, so the code that called the
// handler has to return through a control whose dialog is already destroyed. The C++ dialog object
// remains, and its event list can still be read.
TEST_F(DialogTest, DestroyingTheDialogInsideItsOwnHandlerIsSafe) {
    dialog.onApply = [&] { dialog.DestroyWindow(); };
    QTest::mouseClick(Control(kApplyButton), Qt::LeftButton);
    EXPECT_FALSE(dialog.IsWindow());
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"apply"}));
    // No event loop runs in this test, so deletions put off with deleteLater are carried out here,
    // inside the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The application object takes the commands a dialog leaves alone.
class CommandApplication : public Application {
  public:
    // The base class's map is passed along so that lookup can go on to it. The statics are built
    // once and keep the returned pointer valid after the call.
    const MessageMap* GetMessageMap() const override {
        static constexpr MessageMapEntry kEntries[] = {
            OnCommandEntry<&CommandApplication::OnHelpCommand>(BN_CLICKED, kHelp, kHelp)};
        static const MessageMap map{Application::GetMessageMap(), kEntries};
        return &map;
    }
    void OnHelpCommand() { ++helpCalls; }
    // The id has to fit the low 16 bits of the WPARAM. It is above 32767, so reading it as a
    // signed 16-bit value would turn it into -7866 and match nothing.
    static constexpr UINT kHelp = 57670;
    int helpCalls = 0;
};

// The application is constructed after the fixture's dialog, so it has to be found when the
// command arrives. The help command leaves no event in the dialog, while the apply command is
// handled there.
TEST_F(DialogTest, UnhandledCommandsGoOnToTheApplication) {
    CommandApplication app;
    ASSERT_EQ(Application::Instance(), &app);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CommandApplication::kHelp, BN_CLICKED));
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(kApplyButton, BN_CLICKED));
    EXPECT_EQ(app.helpCalls, 1);
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"apply"}));
}

struct PrefixCase {
    const char* text;
    bool prefix;
    const char* shown;
    // Index of the underlined character in the shown text, not in the source text; -1 when there
    // is none.
    int mnemonic;
};

class StaticPrefixTest : public testing::TestWithParam<PrefixCase> {};

TEST_P(StaticPrefixTest, AmpersandsAreMnemonicsOnlyWithPrefixProcessing) {
    const PrefixCase& c = GetParam();
    // Neither an index nor -1, so a call that leaves the result unwritten fails.
    int mnemonic = -2;
    EXPECT_EQ(StaticWidget::DisplayText(QString::fromUtf8(c.text), c.prefix, &mnemonic),
              QString::fromUtf8(c.shown));
    EXPECT_EQ(mnemonic, c.mnemonic);
}

// In "Save &as" the 'a' stands at index 5 once the ampersand is gone. "&&&x" reads as a pair
// giving a literal '&' at 0, then a single one marking the 'x' at 1. A trailing ampersand has
// nothing to mark and is dropped.
INSTANTIATE_TEST_SUITE_P(Texts, StaticPrefixTest,
                         testing::Values(PrefixCase{"&About", true, "About", 0},
                                         PrefixCase{"&About", false, "&About", -1},
                                         PrefixCase{"A&&B", true, "A&B", -1},
                                         PrefixCase{"Save &as", true, "Save as", 5},
                                         PrefixCase{"x&", true, "x", -1},
                                         PrefixCase{"&&&x", true, "&x", 1}));

TEST_F(DialogTest, IconControlShowsTheLargeImage) {
    const QImage shown = Grab(kIconStatic);
    // Transparent pixels are compared with the background as another control renders it, so the
    // test does not depend on a fixed palette colour.
    const QImage background = Grab(kPlaceholder);
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 255));         // the 32-pixel image's 'C'
    EXPECT_EQ(shown.pixel(1, 0), background.pixel(0, 0));  // transparent
    EXPECT_EQ(shown.pixel(31, 31), background.pixel(0, 0));
}

// An icon image of `size` pixels: a checkerboard of `colour` and black, so that an image drawn
// one pixel for one device pixel can be told from one enlarged or reduced.
Icon::Image Checkerboard(int size, COLORREF colour) {
    Icon::Image image;
    image.pixels.Resize(size, size);
    // One entry per pixel, all opaque. The sides are widened before multiplying, so the product is
    // not computed in int.
    image.opaque.assign(std::size_t(size) * std::size_t(size), 1);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if ((x + y) % 2 == 0) image.pixels.SetPixel(x, y, colour);
    return image;
}

// The window icon is made from the icons' images when Qt asks for a size: the wanted size from
// either icon, else the smallest larger one reduced to fit, else the largest as it is.
TEST_F(DialogTest, WindowIconGivesEachSizeFromBothIcons) {
    const Icon big(std::vector<Icon::Image>{Checkerboard(32, kRed), Checkerboard(64, kBlue)});
    const Icon small(std::vector<Icon::Image>{Checkerboard(16, RGB(255, 255, 0))});
    dialog.SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(&big));
    dialog.SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(&small));
    const QIcon icon = widget->windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    // The two icons together hold 16, 32 and 64 pixels.
    EXPECT_EQ(sizes.size(), 3);
    struct Case {
        int asked;
        int shown;
        COLORREF from;
    };
    // 24 has no image of its own and takes the 32-pixel one reduced; 100 is beyond the largest, so
    // the 64-pixel image comes back at 64.
    for (const Case& c : {Case{16, 16, RGB(255, 255, 0)}, Case{32, 32, kRed}, Case{64, 64, kBlue},
                          Case{24, 24, kRed}, Case{100, 64, kBlue}}) {
        SCOPED_TRACE(c.asked);
        const QImage shown = icon.pixmap(QSize(c.asked, c.asked), 1.0).toImage();
        EXPECT_EQ(shown.size(), QSize(c.shown, c.shown));
        const QRgb colour = PixelBuffer::ToStored(c.from) & PixelBuffer::kColourBits;
        // A reduced checkerboard blends its two colours; only the image's own channels appear.
        const QRgb pixel = shown.pixel(0, 0) & PixelBuffer::kColourBits;
        // Black has no channels at all and would pass the next check whatever image it came from.
        EXPECT_NE(pixel, 0u);
        EXPECT_EQ(pixel & ~colour, 0u);
    }
    // The dialog holds the pointers it was given, and both icons are locals that end before the
    // fixture's dialog does, so they are taken back here.
    dialog.SendMessage(WM_SETICON, ICON_BIG, 0);
    dialog.SendMessage(WM_SETICON, ICON_SMALL, 0);
    EXPECT_TRUE(widget->windowIcon().availableSizes().isEmpty());
}

// The last field is true exactly when the image size equals 32 x ratio.
struct RatioCase {
    double ratio;
    int imageSize;      // the image shown
    bool onePixelEach;  // drawn one image pixel a device pixel
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// otherwise a failure prints the parameter's raw bytes.
void PrintTo(const RatioCase& c, std::ostream* os) {
    *os << "ratio " << c.ratio;
}

// WithParamInterface adds the parameter without a second testing::Test base, which DialogTest
// already brings and TestWithParam would repeat.
class IconControlAtRatio : public DialogTest, public testing::WithParamInterface<RatioCase> {};

// The icon control covers 32 x 32 logical pixels, 32 x ratio device pixels, and shows the image
// made for that many: at ratio 2 the 64-pixel image, not the 32-pixel one enlarged. Between two
// sizes the next larger image is reduced; past the largest, the largest is enlarged.
TEST_P(IconControlAtRatio, ShowsTheImageForTheDevicePixelsItCovers) {
    const RatioCase c = GetParam();
    const std::pair<int, COLORREF> sizes[] = {
        {16, RGB(255, 255, 0)}, {32, kRed}, {48, RGB(0, 255, 0)}, {64, kBlue}};
    std::vector<Icon::Image> images;
    COLORREF expected = 0;
    for (const auto& [size, colour] : sizes) {
        images.push_back(Checkerboard(size, colour));
        if (size == c.imageSize) expected = colour;
    }
    const Icon icon(std::move(images));
    auto* control = static_cast<StaticWidget*>(Control(kIconStatic));
    control->SetIcon(&icon);
    const int devicePixels = int(std::lround(kLargeIconSize * c.ratio));
    QImage shown(devicePixels, devicePixels, QImage::Format_RGB32);
    // Set before rendering, so that the painter works in logical coordinates: at 1.25 the
    // control's 32 logical pixels spread over the image's 40.
    shown.setDevicePixelRatio(c.ratio);
    // White has every channel, so a pixel the control leaves unpainted counts as foreign below.
    shown.fill(Qt::white);
    control->render(&shown);
    // The icon is a local and the control outlives it.
    control->SetIcon(nullptr);
    // Blended: neither the image's colour nor black. Foreign: with a channel the image's colour
    // lacks, so from another image.
    const QRgb colour = PixelBuffer::ToStored(expected) & PixelBuffer::kColourBits;
    int blended = 0, foreign = 0, offBoard = 0;
    for (int y = 0; y < devicePixels; ++y) {
        for (int x = 0; x < devicePixels; ++x) {
            const QRgb pixel = shown.pixel(x, y) & PixelBuffer::kColourBits;
            if (pixel != colour && pixel != 0) ++blended;
            if ((pixel & ~colour) != 0) ++foreign;
            // The board has its colour where x + y is even, so this counts a mismatch in either
            // direction: colour on an odd square or none on an even one.
            if ((pixel == colour) != ((x + y) % 2 == 0)) ++offBoard;
        }
    }
    EXPECT_EQ(foreign, 0) << "not the " << c.imageSize << "-pixel image";
    if (c.onePixelEach) {
        EXPECT_EQ(offBoard, 0) << "not the " << c.imageSize << "-pixel image, pixel for pixel";
        EXPECT_EQ(blended, 0);
    } else if (c.imageSize > devicePixels) {
        // At 1.25 the 48-pixel board is squeezed into 40, and more than 800 of the 1600 pixels
        // must be mixtures. Picking the nearest pixel instead would give none.
        EXPECT_GT(blended, devicePixels * devicePixels / 2) << "not reduced smoothly";
    } else {
        EXPECT_EQ(blended, 0) << "not enlarged pixel for pixel";
        // At 3.0 the 64-pixel image covers 96, so some of its pixels are repeated and the
        // alternation breaks, though no new colours appear.
        EXPECT_GT(offBoard, 0);
    }
}

// The control covers 32, 40, 48, 64 and 96 device pixels in turn: three exact matches, one
// reduction and one enlargement.
INSTANTIATE_TEST_SUITE_P(Ratios, IconControlAtRatio,
                         testing::Values(RatioCase{1.0, 32, true}, RatioCase{1.25, 48, false},
                                         RatioCase{1.5, 48, true}, RatioCase{2.0, 64, true},
                                         RatioCase{3.0, 64, false}));

// QImage compares size as well as pixels, so labels of different sizes would pass without showing
// anything about the prefix.
TEST_F(DialogTest, PrefixAndNoPrefixLabelsLookDifferent) {
    // Same text, same size: one shows an underlined A, the other the '&' itself.
    EXPECT_NE(Grab(kPrefixLabel), Grab(kPlainLabel));
}

}  // namespace

}  // namespace sceneview
