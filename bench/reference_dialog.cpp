// SPDX-License-Identifier: MIT

// The reference for the whole-program cost: a minimal Qt 6 dialog whose drawing area, of the
// programs' size, re-shows a ready image with QPainter::drawImage on a precise 25 ms timer. What
// it costs a frame is what showing a frame costs a plain Qt program.
//
//   reference_dialog WIDTH HEIGHT

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>

namespace {

constexpr int kFramePeriodMs = 25;

class DrawingArea : public QWidget {
  public:
    DrawingArea(int width, int height, QWidget* parent)
        : QWidget(parent), frame_(width, height, QImage::Format_RGB32) {
        setFixedSize(width, height);
        // Every pixel is ours: no background fill under the image.
        setAttribute(Qt::WA_OpaquePaintEvent);
        frame_.fill(Qt::black);
        QPainter painter(&frame_);
        painter.setPen(Qt::yellow);
        painter.drawText(8, 16, "Reference frame");
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, frame_);
    }

  private:
    QImage frame_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: reference_dialog WIDTH HEIGHT\n", stderr);
        return 2;
    }
    QDialog dialog;
    dialog.setWindowTitle("Reference dialog");
    auto* layout = new QVBoxLayout(&dialog);
    auto* area = new DrawingArea(std::atoi(argv[1]), std::atoi(argv[2]), &dialog);
    layout->addWidget(area);
    layout->addWidget(new QPushButton("Close", &dialog));
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, area, [area] { area->update(); });
    timer.start(kFramePeriodMs);
    dialog.show();
    return QApplication::exec();
}
