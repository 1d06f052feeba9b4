// SPDX-License-Identifier: MIT

#include "shell/tests/dialog_harness.h"

#include <gtest/gtest.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/pixel_buffer.h>
#include <sceneview/platform/draw/pixel_image.h>
#include <sceneview/platform/resource/resources.h>
#include <sceneview/platform/window/testing/widget_of.h>
#include <sceneview/platform/window/window.h>

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

using namespace sceneview;

namespace harness {

namespace {

// Drives real windows on Qt's offscreen platform and judges them by their pixels. RunTests sets up
// the application the other helpers depend on; the pointer helpers then feed in input, Pump lets
// the event loop react, and Grab turns the result into an image. RenderText makes a reference
// picture with the platform's own drawing classes, and TextAt compares it with a grab by way of
// Coverage. Colours must match exactly, in the form PixelBuffer::ToStored gives them.
constexpr int kTextMargin = 4;

}  // namespace

int RunTests(int argc, char** argv, const ResourceSet* resources) {
    // Qt picks its platform plugin while QApplication is constructed, so this must be set before
    // it. InitGoogleTest also goes first and takes its own flags out of argv.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    SetResources(resources);
    return RUN_ALL_TESTS();
}

void Pump(int ms) {
    QTest::qWait(ms);
}

void After(int ms, std::function<void()> check) {
    QTimer::singleShot(ms, std::move(check));
}

QImage Grab(Window* window) {
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr) return {};
    // One fixed format gives each pixel an opaque alpha, which exact colour comparison needs.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage GrabOwnPainting(Window* window) {
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr) return {};
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    // Leaving out DrawChildren keeps child controls off; whatever the window does not paint stays
    // black from the fill.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

void MovePointer(Window* window, Point client) {
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr) return;
    const QPoint local(client.x, client.y);
    // Code that polls the cursor sees setPos, code that handles events sees mouseMove; both get
    // the same point.
    QCursor::setPos(widget->mapToGlobal(local));
    QTest::mouseMove(widget, local);
}

void PressButton(Window* window, Point client, bool right) {
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr) return;
    MovePointer(window, client);
    QTest::mousePress(widget, right ? Qt::RightButton : Qt::LeftButton, {},
                      QPoint(client.x, client.y));
}

void ReleaseButton(Window* window, Point client, bool right) {
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr) return;
    MovePointer(window, client);
    QTest::mouseRelease(widget, right ? Qt::RightButton : Qt::LeftButton, {},
                        QPoint(client.x, client.y));
}

QImage RenderText(const std::string& text, COLORREF colour) {
    DrawingContext dc;
    dc.CreateCompatibleDC(nullptr);
    Bitmap bitmap;
    // Large enough for any of the programs' texts.
    const int width = int(text.size()) * 12 + kTextMargin;
    const int height = 24;
    bitmap.CreateCompatibleBitmap(&dc, width, height);
    Bitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, width, height, RGB(0, 0, 0));
    dc.SetTextColor(colour);
    dc.SetBkMode(OPAQUE);
    dc.TextOut(0, 0, text);
    // A copy: the bitmap's pixels go with it.
    QImage image = ImageOf(bitmap.Pixels()).copy();
    // The bitmap must leave the context before it is destroyed, and locals die in reverse order,
    // bitmap first.
    dc.SelectObject(old);
    return image;
}

double Coverage(const QImage& image, Point offset, const QImage& reference, COLORREF colour) {
    const QRgb wanted = PixelBuffer::ToStored(colour);
    int seen = 0, matched = 0;
    for (int y = 0; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x) {
            if (reference.pixel(x, y) != wanted) continue;
            ++seen;
            const int ix = x + offset.x, iy = y + offset.y;
            // A pixel that falls outside the image is already in `seen`, so it counts as a miss:
            // with 200 reference pixels and 20 past the edge, coverage is at most 0.9.
            if (ix >= 0 && iy >= 0 && ix < image.width() && iy < image.height() &&
                image.pixel(ix, iy) == wanted)
                ++matched;
        }
    }
    // A reference without the colour yields 0, so TextAt cannot pass on a blank rendering.
    return seen > 0 ? double(matched) / seen : 0.0;
}

bool TextAt(const QImage& image, Point offset, const QImage& reference, COLORREF colour) {
    constexpr double kThere = 0.9;
    constexpr double kOff = 0.75;
    if (Coverage(image, offset, reference, colour) < kThere) return false;
    // A plain area of the colour would also cover the text fully, but it scores as high one pixel
    // away and is refused here. 0.95 in place with 0.6 at the neighbours passes; 0.95 with 0.8 at
    // one of them does not.
    for (Point d : {Point{1, 0}, Point{-1, 0}, Point{0, 1}, Point{0, -1}}) {
        if (Coverage(image, {offset.x + d.x, offset.y + d.y}, reference, colour) > kOff)
            return false;
    }
    return true;
}

int CountColour(const QImage& image, COLORREF colour) {
    const QRgb wanted = PixelBuffer::ToStored(colour);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == wanted) ++count;
    return count;
}

AccessibleView SeenByAssistiveTools(Window* window) {
    AccessibleView view;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(WidgetOf(window));
    if (face == nullptr) return view;
    view.dialogRole = face->role() == QAccessible::Dialog;
    view.name = face->text(QAccessible::Name).toStdString();
    for (int i = 0; i < face->childCount(); ++i)
        view.children.push_back(face->child(i)->text(QAccessible::Name).toStdString());
    return view;
}

bool ToggleByAssistiveTool(Window* checkBox) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(WidgetOf(checkBox));
    QAccessibleActionInterface* actions = face != nullptr ? face->actionInterface() : nullptr;
    const QString toggle = QAccessibleActionInterface::toggleAction();
    // doAction reports nothing back, so the offer is checked first; true means the action was
    // requested, not that the box changed.
    if (actions == nullptr || !actions->actionNames().contains(toggle)) return false;
    actions->doAction(toggle);
    return true;
}

}  // namespace harness
