// SPDX-License-Identifier: MIT

// Fits a view to a box, projects one of its corners and draws its edges into an off-screen
// bitmap, which it saves as a PNG file:  offscreen_box [OUT.png]   (box.png when not given)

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

}  // namespace

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "box.png";

    SceneView view;
    view.SetViewport(0, 0, kPictureSize, kPictureSize);
    view.boxMin = Point4(-1, -1, -1);
    view.boxMax = Point4(1, 1, 1);
    if (view.FitToBox(kFieldOfView, kSquareAspect) != 1) return EXIT_FAILURE;
    const Point4 corner = view.Project(view.boxMax);
    std::printf("corner (1, 1, 1) at pixel (%.1f, %.1f)\n", double(corner.x), double(corner.y));

    // Off-screen drawing goes to a memory context with a bitmap selected into it.
    DrawingContext dc;
    if (!dc.CreateCompatibleDC(nullptr)) return EXIT_FAILURE;
    Bitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&dc, kPictureSize, kPictureSize)) return EXIT_FAILURE;
    Bitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, kPictureSize, kPictureSize, RGB(0, 0, 0));
    view.DrawBoundingBox(&dc, 0, 0);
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
