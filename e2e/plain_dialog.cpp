// SPDX-License-Identifier: MIT

// A plain Qt dialog that redraws a drawing area every 25 ms: what a Qt program of our kind has
// of its own, for the end-to-end tests to hold the programs against.

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kFramePeriodMs = 25;
constexpr int kAreaWidth = 438;
constexpr int kAreaHeight = 317;

class DrawingArea : public QWidget {
  public:
    explicit DrawingArea(QWidget* parent) : QWidget(parent) {
        setFixedSize(kAreaWidth, kAreaHeight);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.setPen(Qt::yellow);
        painter.drawText(1, 12, "Plain dialog");
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle("Plain dialog");
    auto* layout = new QVBoxLayout(&dialog);
    auto* area = new DrawingArea(&dialog);
    layout->addWidget(area);
    layout->addWidget(new QPushButton("Close", &dialog));
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, area, [area] { area->update(); });
    timer.start(kFramePeriodMs);
    dialog.show();
    return QApplication::exec();
}
