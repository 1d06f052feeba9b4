// SPDX-License-Identifier: MIT

// Fits a view to a box with a margin round it, draws the box with its axes and corner labels
// into an off-screen bitmap and saves it as a PNG file:  offscreen_box [OUT.png]   (box.png when
// not given). It makes no Qt application object: the library makes what its text needs.

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/scene/scene_view.h>

#include <QImage>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace sceneview;

namespace {

// The picture's width and height, pixels.
constexpr int kPictureSize = 400;
// The vertical field of view the box is framed in, degrees.
constexpr float kFieldOfView = 45.0f;
constexpr float kSquareAspect = 1.0f;
// The box: a cube from -1 to 1 on each axis.
constexpr float kHalfSide = 1.0f;
// FitToBox frames the box it is given edge to edge, so it is given the box grown by this factor
// about its centre; the room left round the box is for the corner labels.
constexpr float kMargin = 1.75f;

void PrintCorner(SceneView& view, Point4 corner) {
    const Point4 at = view.Project(corner);
    std::printf("corner (%g, %g, %g) at pixel (%.1f, %.1f)\n", double(corner.x), double(corner.y),
                double(corner.z), double(at.x), double(at.y));
}

}  // namespace

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "box.png";

    SceneView view;
    view.SetViewport(0, 0, kPictureSize, kPictureSize);
    const float grown = kHalfSide * kMargin;
    view.boxMin = Point4(-grown, -grown, -grown);
    view.boxMax = Point4(grown, grown, grown);
    if (view.FitToBox(kFieldOfView, kSquareAspect) != 1) return EXIT_FAILURE;
    view.boxMin = Point4(-kHalfSide, -kHalfSide, -kHalfSide);
    view.boxMax = Point4(kHalfSide, kHalfSide, kHalfSide);
    // The two ends of one of the box's top edges.
    PrintCorner(view, Point4(kHalfSide, kHalfSide, kHalfSide));
    PrintCorner(view, Point4(-kHalfSide, kHalfSide, kHalfSide));

    // Off-screen drawing goes to a memory context with a bitmap selected into it.
    DrawingContext dc;
    if (!dc.CreateCompatibleDC(nullptr)) return EXIT_FAILURE;
    Bitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&dc, kPictureSize, kPictureSize)) return EXIT_FAILURE;
    Bitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, kPictureSize, kPictureSize, RGB(0, 0, 0));
    constexpr int kShowAxes = 1;
    constexpr int kShowCoordinates = 1;
    view.DrawBoundingBox(&dc, kShowAxes, kShowCoordinates);
    dc.SelectObject(old);

    // The bitmap's pixels are 0xFFRRGGBB words, QImage's RGB32 layout, so Qt takes them as
    // they are, without a copy.
    const PixelBuffer& pixels = bitmap.Pixels();
    const QImage image(
        reinterpret_cast<const uchar*>(pixels.Data()), pixels.Width(), pixels.Height(),
        qsizetype(pixels.Stride()) * qsizetype(sizeof(std::uint32_t)), QImage::Format_RGB32);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "could not write %s\n", path);
        return EXIT_FAILURE;
    }
    std::printf("wrote %s\n", path);
    return EXIT_SUCCESS;
}
