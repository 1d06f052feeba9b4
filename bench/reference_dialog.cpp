// SPDX-License-Identifier: MIT

// The references for the whole-program cost: minimal Qt 6 dialogs whose drawing area, of a
// program's size, shows a frame on a precise 25 ms timer (update(), then drawImage in the paint
// event). What they cost a frame is what a plain Qt program pays for the same work.
//
//   image     re-shows a ready image: the floor, what showing a frame alone costs.
//   wavegrid  draws Wavegrid's picture each frame: fill, the hint, the moving 50 x 50 wave
//             projected with one 4x4 multiply a vertex and its 4902 segments stepped by a bare
//             Bresenham loop into the image's bits.
//   boxview   draws Boxview's picture each frame: fill, the hint, the box's twelve edges and
//             its three dashed axes by the same loop, the marker and axis labels by drawText.
//
//   reference_dialog image|wavegrid|boxview WIDTH HEIGHT

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kFramePeriodMs = 25;

// What both programs draw first: black, and the hint in yellow on its own cell at (1, 1), in the
// dialog font (11 pixel DejaVu Sans, not smoothed).
constexpr QRgb kBackground = 0xFF000000;
constexpr QRgb kHintColour = 0xFFFFFF00;
constexpr const char* kHint = "Drag mouse to rotate...";
constexpr int kHintX = 1;
constexpr int kHintY = 1;
constexpr const char* kFontFamily = "DejaVu Sans";
constexpr int kFontPixels = 11;

// Both programs fit their box into a 45 degree vertical field of view.
constexpr double kFieldOfView = 45.0;

// Wavegrid: a 50 x 50 grid of the box from -1 to 1, turned 45 degrees about x and 10 about y, its
// heights a travelling wave whose phase moves one degree a frame; the wire is grey.
constexpr int kGrid = 50;
constexpr double kWaveHalfBox = 1.0;
constexpr double kStartAngleX = 45.0;
constexpr double kStartAngleY = 10.0;
constexpr double kWaveDegreesPerVertex = float(3.0 / kGrid * 100.0);
constexpr int kFullTurn = 360;
constexpr QRgb kWireColour = 0xFF808080;

// Boxview: the box from -2 to 2, not turned; white edges, dashed axes (18 pixels on, 6 off,
// gaps left alone), magenta axis labels, the white marker at (1, 1, 1).
constexpr double kBoxHalf = 2.0;
constexpr QRgb kEdgeColour = 0xFFFFFFFF;
constexpr std::array<QRgb, 3> kAxisColours = {0xFFFF4040, 0xFF40FF40, 0xFF4040FF};
constexpr std::array<const char*, 3> kAxisLabels = {"+X", "+Y", "+Z"};
constexpr QRgb kLabelColour = 0xFFFF19FF;
constexpr QRgb kMarkerColour = 0xFFFFFFFF;
constexpr const char* kMarker = "* <1, 1, 1>";
constexpr int kDashOn = 18;
constexpr int kDashPeriod = 24;

// The programs' matrices: floats, row-major (points are columns), every sum formed in double and
// rounded once, angles turned into radians with the same single-precision constants. Kept so,
// the reference's pictures agree with the programs' to the pixel.
using Matrix = std::array<float, 16>;
constexpr double kPi = 3.1415927f;
constexpr double kOneOver180 = 0.0055555557f;
constexpr double kOneOver180Double = 0.005555555555555556;
constexpr double kWaveRadiansPerDegree = 0.017453292f;

Matrix Identity() {
    Matrix m{};
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    return m;
}

Matrix Product(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (std::size_t k = 0; k < 4; ++k) sum += double(a[4 * i + k]) * double(b[4 * k + j]);
            r[4 * i + j] = float(sum);
        }
    }
    return r;
}

double Radians(double degrees) {
    return (degrees * kPi) * kOneOver180;
}

// A turn about the x axis (axis 0) or the y axis (axis 1).
Matrix Rotation(double degrees, std::size_t axis) {
    const double a = Radians(degrees);
    const double s = float(std::sin(a));
    const double c = std::cos(a);
    const double t = float(1.0 - c);
    const double d[3] = {axis == 0 ? 1.0 : 0.0, axis == 1 ? 1.0 : 0.0, 0.0};
    Matrix r = Identity();
    r[0] = float(c + d[0] * d[0] * t);
    r[1] = float(d[0] * d[1] * t - d[2] * s);
    r[2] = float(d[0] * d[2] * t + d[1] * s);
    r[4] = float(d[0] * d[1] * t + d[2] * s);
    r[5] = float(c + d[1] * d[1] * t);
    r[6] = float(d[1] * d[2] * t - d[0] * s);
    r[8] = float(d[0] * d[2] * t - d[1] * s);
    r[9] = float(d[1] * d[2] * t + d[0] * s);
    r[10] = float(c + d[2] * d[2] * t);
    return r;
}

// A perspective that frames the cube of half-size `half` edge to edge in the picture's height,
// the eye on the -z side looking along +z: the programs' fit of their box.
Matrix FitToCube(double half, double aspect) {
    const double a = Radians(float(kFieldOfView * 0.5));
    const double f = float(std::cos(a) / double(float(std::sin(a))));
    const float nearDistance =
        float(2.0 * half / (2.0 * std::tan(kPi * kFieldOfView * kOneOver180Double * 0.5)));
    const float farDistance = float(double(nearDistance) + float(half));
    const double n = nearDistance, fa = farDistance;
    Matrix p{};
    p[0] = float(f / float(aspect));
    p[5] = float(f);
    p[10] = float((n + fa) / (n - fa));
    p[11] = float(2.0 * n * fa / (n - fa));
    p[14] = -1.0f;
    // Moved farDistance along z: column 3 gains column 2 times it.
    for (std::size_t r = 0; r < 4; ++r) p[4 * r + 3] = float(p[4 * r + 3] + p[4 * r + 2] * fa);
    return p;
}

// A plain projection to window pixels with one matrix: clip coordinates, divide, viewport. The
// matrix is kept in floats and the sums formed in double, as the programs do, so that the
// pictures agree to the pixel.
struct Projector {
    std::array<float, 16> m;
    double width;
    double height;

    Projector(const Matrix& matrix, int w, int h) : m(matrix), width(w), height(h) {}

    void operator()(double x, double y, double z, int* px, int* py) const {
        const auto row = [&](std::size_t r) {
            return double(float(m[r] * x + m[r + 1] * y + m[r + 2] * z + m[r + 3]));
        };
        const double cw = row(12);
        // These scenes stay well inside the int range.
        *px = int(float((row(0) * 0.5 / cw + 0.5) * width));
        *py = int(float((row(4) * 0.5 / cw + 0.5) * height));
    }
};

// A bare Bresenham line into the image's bits: the start pixel set, the end pixel not, each
// pixel tested against the image. A dashed line sets the pixels of the pattern's "on" part and
// leaves its gaps alone, the pattern starting at the line's first pixel.
struct Bits {
    QRgb* pixels;
    int stride;  // pixels a row
    int width;
    int height;

    explicit Bits(QImage& image)
        : pixels(reinterpret_cast<QRgb*>(image.bits())),
          stride(int(image.bytesPerLine() / qsizetype(sizeof(QRgb)))),
          width(image.width()),
          height(image.height()) {}
};

void Line(const Bits& image, int x0, int y0, int x1, int y1, QRgb colour, bool dashed = false) {
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    int error = 2 * minor - major;
    int x = x0, y = y0;
    for (int i = 0; i < major; ++i) {
        if (unsigned(x) < unsigned(image.width) && unsigned(y) < unsigned(image.height) &&
            (!dashed || i % kDashPeriod < kDashOn))
            image.pixels[y * image.stride + x] = colour;
        if (error >= 0) {
            if (xMajor)
                y += sy;
            else
                x += sx;
            error -= 2 * major;
        }
        if (xMajor)
            x += sx;
        else
            y += sy;
        error += 2 * minor;
    }
}

QFont DialogFont() {
    QFont font(kFontFamily);
    font.setPixelSize(kFontPixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Text whose cell's top-left corner is (x, y); on its own black cell when `opaque`.
void Text(QPainter& painter, int x, int y, const char* text, QRgb colour, bool opaque) {
    painter.setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    painter.setPen(QColor::fromRgb(colour));
    painter.drawText(x, y + painter.fontMetrics().ascent(), QString::fromLatin1(text));
}

// One picture, drawn afresh into `frame` for each frame the dialog shows.
class Scene {
  public:
    virtual ~Scene() = default;
    virtual void Draw(QImage& frame) = 0;
};

class WaveScene : public Scene {
  public:
    WaveScene(int width, int height)
        : project_(Product(FitToCube(kWaveHalfBox, double(width) / height),
                           Product(Rotation(kStartAngleX, 0), Rotation(kStartAngleY, 1))),
                   width, height) {}

    void Draw(QImage& frame) override {
        frame.fill(kBackground);
        const Bits bits(frame);
        {
            QPainter painter(&frame);
            painter.setFont(font_);
            painter.setBackground(QColor::fromRgb(kBackground));
            Text(painter, kHintX, kHintY, kHint, kHintColour, true);
        }
        // The sine depends on the column alone and the cosine on the row alone.
        std::array<double, kGrid> sines, cosines;
        for (int k = 0; k < kGrid; ++k) {
            const double radians =
                double((phase_ + k) % kFullTurn) * kWaveDegreesPerVertex * kWaveRadiansPerDegree;
            sines[std::size_t(k)] = float(std::sin(radians));
            cosines[std::size_t(k)] = std::cos(radians);
        }
        phase_ = (phase_ + 1) % kFullTurn;
        for (int i = 0; i < kGrid; ++i) {
            const double y = float(2.0 * (double(i) / kGrid) - 1.0);
            for (int j = 0; j < kGrid; ++j) {
                const double x = float(2.0 * (double(j) / kGrid) - 1.0);
                const double z = float((cosines[std::size_t(i)] + sines[std::size_t(j)]) * 0.5);
                project_(x, y, z, &px_[i][j], &py_[i][j]);
            }
        }
        // The programs' order: right and down from each vertex but the last row's and column's,
        // then the last row and the last column, each starting with a zero-length line.
        for (int i = 0; i < kGrid - 1; ++i) {
            for (int j = 0; j < kGrid - 1; ++j) {
                Line(bits, px_[i][j], py_[i][j], px_[i][j + 1], py_[i][j + 1], kWireColour);
                Line(bits, px_[i][j], py_[i][j], px_[i + 1][j], py_[i + 1][j], kWireColour);
            }
        }
        constexpr int kLast = kGrid - 1;
        int fromX = px_[kLast][0], fromY = py_[kLast][0];
        for (int j = 0; j < kGrid; ++j) {
            Line(bits, fromX, fromY, px_[kLast][j], py_[kLast][j], kWireColour);
            fromX = px_[kLast][j];
            fromY = py_[kLast][j];
        }
        fromX = px_[0][kLast];
        fromY = py_[0][kLast];
        for (int i = 0; i < kGrid; ++i) {
            Line(bits, fromX, fromY, px_[i][kLast], py_[i][kLast], kWireColour);
            fromX = px_[i][kLast];
            fromY = py_[i][kLast];
        }
    }

  private:
    Projector project_;
    QFont font_ = DialogFont();
    int phase_ = 0;
    int px_[kGrid][kGrid] = {};
    int py_[kGrid][kGrid] = {};
};

class BoxScene : public Scene {
  public:
    BoxScene(int width, int height)
        : project_(FitToCube(kBoxHalf, double(width) / height), width, height) {}

    void Draw(QImage& frame) override {
        const double h = kBoxHalf;
        const double corners[8][3] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                                      {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
        const double axisEnds[3][3] = {{h, 0, 0}, {0, h, 0}, {0, 0, h}};
        int x[8], y[8];
        for (int i = 0; i < 8; ++i)
            project_(corners[i][0], corners[i][1], corners[i][2], &x[i], &y[i]);
        int centreX, centreY, markerX, markerY;
        project_(0, 0, 0, &centreX, &centreY);
        project_(1, 1, 1, &markerX, &markerY);

        frame.fill(kBackground);
        const Bits bits(frame);
        // The painter writes straight into the same bits, so lines and texts go in the programs'
        // order.
        QPainter painter(&frame);
        painter.setFont(font_);
        painter.setBackground(QColor::fromRgb(kBackground));
        Text(painter, kHintX, kHintY, kHint, kHintColour, true);
        Text(painter, markerX, markerY, kMarker, kMarkerColour, true);
        // The face at -z, the four edges between the faces, the face at +z.
        for (int k = 0; k < 4; ++k)
            Line(bits, x[k], y[k], x[(k + 1) % 4], y[(k + 1) % 4], kEdgeColour);
        for (int k = 0; k < 4; ++k) Line(bits, x[k], y[k], x[k + 4], y[k + 4], kEdgeColour);
        for (int k = 4; k < 8; ++k)
            Line(bits, x[k], y[k], x[4 + (k + 1) % 4], y[4 + (k + 1) % 4], kEdgeColour);
        for (std::size_t axis = 0; axis < 3; ++axis) {
            int endX, endY;
            project_(axisEnds[axis][0], axisEnds[axis][1], axisEnds[axis][2], &endX, &endY);
            Line(bits, centreX, centreY, endX, endY, kAxisColours[axis], true);
            Text(painter, endX, endY, kAxisLabels[axis], kLabelColour, false);
        }
    }

  private:
    Projector project_;
    QFont font_ = DialogFont();
};

class DrawingArea : public QWidget {
  public:
    DrawingArea(int width, int height, std::unique_ptr<Scene> scene, QWidget* parent)
        : QWidget(parent), frame_(width, height, QImage::Format_RGB32), scene_(std::move(scene)) {
        setFixedSize(width, height);
        // Every pixel is ours: no background fill under the image.
        setAttribute(Qt::WA_OpaquePaintEvent);
        if (!scene_) {
            frame_.fill(Qt::black);
            QPainter painter(&frame_);
            painter.setPen(Qt::yellow);
            painter.drawText(8, 16, "Reference frame");
        }
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (scene_) scene_->Draw(frame_);
        QPainter painter(this);
        painter.drawImage(0, 0, frame_);
    }

  private:
    QImage frame_;
    std::unique_ptr<Scene> scene_;
};

// Draws `frames` frames of `scene` into an image the size of `expected` and counts the pixels
// where the last one differs from it: a program's drawing area after as many frames, from the
// snapshot tool, is the same picture. 0 when none differs.
int Compare(Scene& scene, const char* expectedPath, int frames) {
    QImage expected(QString::fromLocal8Bit(expectedPath));
    if (expected.isNull()) {
        std::fprintf(stderr, "reference_dialog: cannot read %s\n", expectedPath);
        return 2;
    }
    expected = expected.convertToFormat(QImage::Format_RGB32);
    QImage frame(expected.size(), QImage::Format_RGB32);
    for (int i = 0; i < frames; ++i) scene.Draw(frame);
    long differing = 0;
    for (int y = 0; y < frame.height(); ++y) {
        const auto* ours = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        const auto* theirs = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            if (qRed(ours[x]) != qRed(theirs[x]) || qGreen(ours[x]) != qGreen(theirs[x]) ||
                qBlue(ours[x]) != qBlue(theirs[x]))
                ++differing;
    }
    std::printf("%ld of %lld pixels differ (%dx%d, %d frames)\n", differing,
                static_cast<long long>(frame.width()) * frame.height(), frame.width(),
                frame.height(), frames);
    return differing == 0 ? 0 : 1;
}

std::unique_ptr<Scene> MakeScene(const char* name, int width, int height) {
    if (std::strcmp(name, "wavegrid") == 0) return std::make_unique<WaveScene>(width, height);
    if (std::strcmp(name, "boxview") == 0) return std::make_unique<BoxScene>(width, height);
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const char* usage =
        "usage: reference_dialog image|wavegrid|boxview WIDTH HEIGHT\n"
        "       reference_dialog wavegrid|boxview --compare PROGRAM.png FRAMES\n";
    if (argc == 5 && std::strcmp(argv[2], "--compare") == 0) {
        const QImage size(QString::fromLocal8Bit(argv[3]));
        std::unique_ptr<Scene> scene =
            MakeScene(argv[1], std::max(size.width(), 1), std::max(size.height(), 1));
        const int frames = std::atoi(argv[4]);
        if (!scene || frames <= 0) {
            std::fputs(usage, stderr);
            return 2;
        }
        return Compare(*scene, argv[3], frames);
    }
    if (argc != 4) {
        std::fputs(usage, stderr);
        return 2;
    }
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    std::unique_ptr<Scene> scene = MakeScene(argv[1], width, height);
    if (width <= 0 || height <= 0 || (!scene && std::strcmp(argv[1], "image") != 0)) {
        std::fputs(usage, stderr);
        return 2;
    }
    QDialog dialog;
    dialog.setWindowTitle("Reference dialog");
    auto* layout = new QVBoxLayout(&dialog);
    auto* area = new DrawingArea(width, height, std::move(scene), &dialog);
    layout->addWidget(area);
    layout->addWidget(new QPushButton("Close", &dialog));
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, area, [area] { area->update(); });
    timer.start(kFramePeriodMs);
    dialog.show();
    return QApplication::exec();
}
