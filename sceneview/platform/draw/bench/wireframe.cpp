// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/bench/wireframe.h>
#include <sceneview/platform/draw/pixel.h>

#include <cmath>

namespace sceneview {

namespace {

// Samples a wavy height field on a square grid, projects it in perspective and joins neighbouring
// vertices with segments. MakeWireframe first fills a table of pixel positions through Project,
// then builds the segments from that table alone, so a vertex shared by several segments is
// projected once. Rows of the table follow y and columns follow x.
constexpr int kGridSize = 50;
constexpr double kGridStep = 0.04;  // x and y run from -1 to 0.96
constexpr double kDegreesPerIndex = 6.0;
constexpr double kTiltX = 45.0;        // degrees about X
constexpr double kTurnY = 10.0;        // degrees about Y
constexpr double kEyeDistance = 4.0;   // camera distance from the grid's centre
constexpr double kFieldOfView = 45.0;  // vertical, degrees
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

Point Project(double x, double y, double z, int width, int height) {
    const double cx = std::cos(kTiltX * kRadiansPerDegree);
    const double sx = std::sin(kTiltX * kRadiansPerDegree);
    const double cy = std::cos(kTurnY * kRadiansPerDegree);
    const double sy = std::sin(kTurnY * kRadiansPerDegree);
    // Turn about X, then about Y.
    const double y1 = y * cx - z * sx;
    const double z1 = y * sx + z * cx;
    const double x2 = x * cy + z1 * sy;
    const double z2 = -x * sy + z1 * cy;
    // The inputs stay within -1 to 1 on each axis, so a turned point lies less than 2 from the
    // centre and depth stays above 2, never near a division by zero.
    const double depth = kEyeDistance - z2;
    const double focal = 1.0 / std::tan(kFieldOfView * kRadiansPerDegree / 2.0);
    const double aspect = double(width) / double(height);
    const double ndcX = focal / aspect * x2 / depth;
    const double ndcY = focal * y1 / depth;
    // Y is flipped because pixel rows grow downwards: ndcY = 1 gives 0 and ndcY = -1 gives height.
    return Point{ToPixel((ndcX + 1.0) * 0.5 * width), ToPixel((1.0 - ndcY) * 0.5 * height)};
}

}  // namespace

std::vector<Segment> MakeWireframe(int viewportWidth, int viewportHeight) {
    Point screen[kGridSize][kGridSize];
    for (int i = 0; i < kGridSize; ++i) {
        for (int j = 0; j < kGridSize; ++j) {
            const double x = -1.0 + kGridStep * j;
            const double y = -1.0 + kGridStep * i;
            const double z = (std::cos(i * kDegreesPerIndex * kRadiansPerDegree) +
                              std::sin(j * kDegreesPerIndex * kRadiansPerDegree)) *
                             0.5;
            screen[i][j] = Project(x, y, z, viewportWidth, viewportHeight);
        }
    }
    std::vector<Segment> segments;
    const int last = kGridSize - 1;
    // Stopping one short on both axes keeps i + 1 and j + 1 inside the table. This yields 49 * 49
    // * 2 = 4802 segments; the two loops below add 50 each.
    for (int i = 0; i < last; ++i) {
        for (int j = 0; j < last; ++j) {
            segments.push_back(Segment{screen[i][j], screen[i][j + 1]});
            segments.push_back(Segment{screen[i][j], screen[i + 1][j]});
        }
    }
    // The last row and the last column each start with a zero-length line.
    for (int j = 0; j < kGridSize; ++j) {
        segments.push_back(Segment{screen[last][j == 0 ? 0 : j - 1], screen[last][j]});
    }
    for (int i = 0; i < kGridSize; ++i) {
        segments.push_back(Segment{screen[i == 0 ? 0 : i - 1][last], screen[i][last]});
    }
    return segments;
}

}  // namespace sceneview
