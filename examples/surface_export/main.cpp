// SPDX-License-Identifier: MIT

// Draws one view of the surface z = f(x, y) of a function of its own, a ripple sin(r) / r, with
// the lines behind the surface hidden and the far lines fainter, and writes the same picture
// three ways: STEM.png (pixels), STEM.svg and STEM.pdf (lines and text as vectors, on a page the
// picture's size).
//
//   surface_export [STEM]   (surface when not given)

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/scene/depth_cue.h>
#include <sceneview/scene/hidden_lines.h>
#include <sceneview/scene/scene_view.h>

#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace sceneview;

namespace {

// The picture's size, pixels.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Vertices a side of the grid the function is sampled on, over x and y from -1 to 1.
constexpr int kGridSize = 41;
// How many waves the ripple has from its centre to the grid's edge.
constexpr float kRipples = 3.0f;
// The box the surface lies in: the ripple runs from about -0.22 to 1.
constexpr float kLowest = -0.5f;
constexpr float kHighest = 1.0f;
// The view: framed in a 45 degree field, turned about X until the eye looks down on the surface
// from above its edge, and about Z to see it corner on.
constexpr float kFieldOfView = 45.0f;
constexpr float kTiltX = -125.0f;
constexpr float kTurnZ = 40.0f;
constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kWireColour = RGB(20, 60, 160);
constexpr COLORREF kCaptionColour = RGB(0, 0, 0);
constexpr const char* kCaption = "z = sin(r) / r";

// Your function.
float Surface(float x, float y) {
    const float r = kRipples * float(M_PI) * std::hypot(x, y);
    return r == 0.0f ? 1.0f : std::sin(r) / r;
}

// The grid's vertices row by row, x, y and z each.
std::vector<float> SampleSurface() {
    std::vector<float> xyz;
    for (int i = 0; i < kGridSize; ++i) {
        for (int j = 0; j < kGridSize; ++j) {
            const float x = -1.0f + 2.0f * float(j) / float(kGridSize - 1);
            const float y = -1.0f + 2.0f * float(i) / float(kGridSize - 1);
            xyz.insert(xyz.end(), {x, y, Surface(x, y)});
        }
    }
    return xyz;
}

// The picture, onto any context: a bitmap's or a document's.
void Draw(DrawingContext& dc, SceneView& view, const std::vector<float>& xyz) {
    dc.FillSolidRect(0, 0, kWidth, kHeight, kBackground);
    // The surface hides the lines behind it; each line keeps more of its colour the nearer it is.
    HiddenLines hidden;
    hidden.Begin(view, kWidth, kHeight);
    hidden.AddGrid(xyz.data(), 3, kGridSize, kGridSize);
    hidden.DrawGridLines(dc, DepthCue::ForBox(view), PS_SOLID, 1, kWireColour);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kCaptionColour);
    dc.TextOut(8, 8, kCaption);
}

bool WritePng(SceneView& view, const std::vector<float>& xyz, const std::string& path) {
    DrawingContext dc;
    Bitmap bitmap;
    if (!dc.CreateCompatibleDC(nullptr) || !bitmap.CreateCompatibleBitmap(&dc, kWidth, kHeight))
        return false;
    Bitmap* old = dc.SelectObject(&bitmap);
    Draw(dc, view, xyz);
    dc.SelectObject(old);
    // The bitmap's pixels are 0xFFRRGGBB words, QImage's RGB32 layout.
    const PixelBuffer& pixels = bitmap.Pixels();
    const QImage image(
        reinterpret_cast<const uchar*>(pixels.Data()), pixels.Width(), pixels.Height(),
        qsizetype(pixels.Stride()) * qsizetype(sizeof(std::uint32_t)), QImage::Format_RGB32);
    return image.save(QString::fromStdString(path), "PNG");
}

// The picture onto a printing context (CreateSvgDC, CreatePdfDC), then the file finished.
bool WriteDocument(HDC document, SceneView& view, const std::vector<float>& xyz) {
    DrawingContext dc;
    if (!dc.Attach(document)) return false;
    Draw(dc, view, xyz);
    return EndDoc(dc.outputHandle) == TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string stem = argc > 1 ? argv[1] : "surface";
    // Texts and the PDF page need a Qt application; it needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);

    const std::vector<float> xyz = SampleSurface();
    SceneView view;
    view.SetViewport(0, 0, kWidth, kHeight);
    view.boxMin = Point4(-1.0f, -1.0f, kLowest);
    view.boxMax = Point4(1.0f, 1.0f, kHighest);
    if (view.FitToBox(kFieldOfView, float(kWidth) / float(kHeight)) != 1) return EXIT_FAILURE;
    view.SetRotation(kTiltX, 0.0f, kTurnZ, 1);

    const Size page{kWidth, kHeight};
    const std::string png = stem + ".png";
    const std::string svg = stem + ".svg";
    const std::string pdf = stem + ".pdf";
    int status = EXIT_SUCCESS;
    const auto report = [&status](bool written, const std::string& path) {
        if (written) {
            std::printf("wrote %s (%d x %d)\n", path.c_str(), kWidth, kHeight);
        } else {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            status = EXIT_FAILURE;
        }
    };
    report(WritePng(view, xyz, png), png);
    report(WriteDocument(CreateSvgDC(svg, page), view, xyz), svg);
    report(WriteDocument(CreatePdfDC(pdf, page), view, xyz), pdf);
    return status;
}
