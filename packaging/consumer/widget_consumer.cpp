// SPDX-License-Identifier: MIT

// Shows the installed SceneWidget on Qt's offscreen platform and reads its picture back: a
// marked point and a line in the top view, on the black background, where the widget says they
// lie. Prints what it saw, and fails when the picture is anything else.

#include <sceneview/widget/scene_widget.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <cstdio>
#include <cstdlib>

using namespace sceneview;

namespace {

constexpr COLORREF kMark = RGB(255, 128, 0);
constexpr COLORREF kLine = RGB(0, 255, 0);
constexpr int kWaitMilliseconds = 5000;

// The colour of a widget's pixel at a logical point, as a COLORREF.
COLORREF PixelAt(const QImage& picture, QPointF at, double ratio) {
    const QRgb p = picture.pixel(int(at.x() * ratio), int(at.y() * ratio));
    return RGB(std::uint8_t(qRed(p)), std::uint8_t(qGreen(p)), std::uint8_t(qBlue(p)));
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    SceneWidget widget;
    widget.resize(320, 240);
    SceneContent content;
    content.box.visible = false;
    content.bounds = Bounds{Point4(-1, -1, -1), Point4(1, 1, 1)};
    content.points.push_back(LabelledPoint{Point4(0.5f, 0.5f, 0.0f), "", kMark});
    content.lines.push_back(LineStrip{{Point4(-1, 0, 0), Point4(1, 0, 0)}, kLine});
    widget.SetContent(content);
    widget.ShowStandardView(StandardView::Top);
    widget.show();
    QElapsedTimer clock;
    clock.start();
    while (widget.RenderCount() == 0 && clock.elapsed() < kWaitMilliseconds) {
        QApplication::processEvents();
    }
    const QImage picture = widget.grab().toImage();
    const double ratio = widget.devicePixelRatioF();
    const QPointF mark = widget.MapToWidget(Point4(0.5f, 0.5f, 0.0f));
    const QPointF middle = widget.MapToWidget(Point4(0.0f, 0.0f, 0.0f));
    const COLORREF atMark = PixelAt(picture, mark, ratio);
    const COLORREF onLine = PixelAt(picture, widget.MapToWidget(Point4(-0.5f, 0.0f, 0.0f)), ratio);
    const COLORREF corner = PixelAt(picture, QPointF(10, 10), ratio);
    std::printf("%d frames; %dx%d pixels; mark %06X, line %06X, corner %06X\n",
                int(widget.RenderCount()), picture.width(), picture.height(), unsigned(atMark),
                unsigned(onLine), unsigned(corner));
    const bool right = mark.x() > middle.x() && mark.y() < middle.y();
    return atMark == kMark && onLine == kLine && corner == RGB(0, 0, 0) && right ? EXIT_SUCCESS
                                                                                 : EXIT_FAILURE;
}
