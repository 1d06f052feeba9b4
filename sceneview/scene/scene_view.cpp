// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/scene/angles.h>
#include <sceneview/scene/scene_view.h>

#include <cmath>

namespace sceneview {

namespace {

// The default drawing area, usable before any window is attached.
constexpr int kDefaultViewportWidth = 640;
constexpr int kDefaultViewportHeight = 480;

// An axis this short (or shorter) has no direction to turn about.
constexpr double kMinAxisLength = 0.0001;

// Degrees to radians with the view's single-precision constants, multiplied in double.
double Radians(float degrees) {
    return (double(degrees) * double(kPi)) * double(kOneOver180);
}

// The perspective's fixed entries and the halving used by the viewport mapping and the fit.
constexpr double kHalf = 0.5;
constexpr double kTwo = 2.0;
constexpr float kPerspectiveW = -1.0f;
// Column of a matrix that holds the translation.
constexpr int kTranslationColumn = 3;

// True for 0 and NaN: the values a perspective cannot divide by.
bool IsZeroOrNan(double v) {
    // Both comparisons are false for NaN, so the negation catches it together with 0 and -0.
    // Infinities pass.
    return !(v < 0.0 || v > 0.0);
}

}  // namespace

// Starting dirty makes the first projection form combined from the two matrices before reading it.
SceneView::SceneView()
    : viewport{0.0f, 0.0f, float(kDefaultViewportWidth), float(kDefaultViewportHeight)},
      combinedDirty(1) {}

SceneView::~SceneView() = default;

// Computes m x T in place: column 3 gains columns 0 to 2 weighted by x, y and z, and those columns
// are only read, so no copy of m is needed. With m the identity, column 3 becomes (x, y, z, 1).
void SceneView::ApplyTranslation(Matrix4& m, float x, float y, float z) {
    for (int r = 0; r < Matrix4::kOrder; ++r) {
        float& t = m.At(r, kTranslationColumn);
        t = float(double(t) + double(m.At(r, 0)) * x + double(m.At(r, 1)) * y +
                  double(m.At(r, 2)) * z);
    }
}

void SceneView::Translate(float x, float y, float z) {
    ApplyTranslation(modelView, x, y, z);
}

// An axis that is refused leaves modelView and lastRotation as they were. An angle of 0 is not
// refused: it stores an unturned lastRotation.
void SceneView::Rotate(float angle, float x, float y, float z) {
    Matrix4 r;
    const double a = Radians(angle);
    const float s = float(std::sin(a));
    const double len = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    // Written so that a NaN length is refused too.
    if (!(len > kMinAxisLength)) {
        return;
    }
    x = float(x / len);
    y = float(y / len);
    z = float(z / len);
    const double c = std::cos(a);
    const float t = float(1.0 - c);
    const double dx = x, dy = y, dz = z, ds = s, dt = t;

    // Axis-angle matrix for the unit axis; the fourth row and column keep their initial values.
    // For 90 degrees about z, c is about 0 and s is 1, so (0, 1) is -1 and (1, 0) is 1: +x turns
    // to +y.
    r.At(0, 0) = float(c + dx * dx * dt);
    r.At(0, 1) = float(dx * dy * dt - dz * ds);
    r.At(0, 2) = float(dx * dz * dt + dy * ds);
    r.At(1, 0) = float(dx * dy * dt + dz * ds);
    r.At(1, 1) = float(c + dy * dy * dt);
    r.At(1, 2) = float(dy * dz * dt - dx * ds);
    r.At(2, 0) = float(dx * dz * dt - dy * ds);
    r.At(2, 1) = float(dy * dz * dt + dx * ds);
    r.At(2, 2) = float(c + dz * dz * dt);

    lastRotation = r;
    // The new turn goes on the right, so it acts on a point before the transforms already in
    // modelView. The target is also the left operand, so SetProduct must allow that.
    modelView.SetProduct(modelView, r);
}

void SceneView::SetRotation(float angleX, float angleY, float angleZ, int reset) {
    combinedDirty = 1;
    // Values other than 1 keep the current modelView and append the three turns to it.
    if (reset == 1) {
        modelView.SetIdentity();
    }
    Rotate(angleX, 1.0f, 0.0f, 0.0f);
    Rotate(angleY, 0.0f, 1.0f, 0.0f);
    Rotate(angleZ, 0.0f, 0.0f, 1.0f);
    // Keeps the controller's angles in step with the matrix. Without a reset they hold this call's
    // angles, not the accumulated turn.
    mouse.angleX = angleX;
    mouse.angleY = angleY;
    mouse.angleZ = angleZ;
}

// Rebuilding from the identity with total angles keeps rounding from piling up over many small
// turns, but drops a translation held in modelView.
void SceneView::TurnBy(float degreesRight, float degreesDown) {
    Point4 angles;
    mouse.Turn(degreesRight, degreesDown, nullptr, &angles);
    SetRotation(angles.x, angles.y, angles.z, 1);
}

void SceneView::ResetRotation() {
    Point4 angles;
    mouse.Reset(nullptr, &angles);
    SetRotation(angles.x, angles.y, angles.z, 1);
}

void SceneView::FormCombined() {
    combined.SetProduct(projection, modelView);
    combinedDirty = 0;
}

// The viewport is applied after combined, so combinedDirty need not change. The projection keeps
// its old aspect until it is fitted again.
void SceneView::SetViewport(int x, int y, int width, int height) {
    viewport.x = float(x);
    viewport.y = float(y);
    viewport.width = float(width);
    viewport.height = float(height);
}

int SceneView::SetPerspective(float fovy, float aspect, float zNear, float zFar) {
    const double depth = double(zFar) - double(zNear);
    // Checked before projection is written, so a refusal leaves the old one in place.
    if (IsZeroOrNan(aspect) || IsZeroOrNan(depth)) {
        return 0;
    }
    const double f = CotangentDeg(float(fovy * kHalf));
    const double n = zNear, fa = zFar;
    Matrix4 p;
    p.SetZero();
    p.At(0, 0) = float(f / aspect);
    p.At(1, 1) = float(f);
    // Maps depth to -1..1 after the divide. With n = 1 and fa = 3 the entries are -2 and -3: z =
    // -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
    p.At(2, 2) = float((n + fa) / (n - fa));
    p.At(2, 3) = float(kTwo * n * fa / (n - fa));
    // Makes clip w equal to -z; (3, 3) must stay 0 from SetZero for that.
    p.At(3, 2) = kPerspectiveW;
    projection = p;
    return 1;
}

int SceneView::FitToBox(float fovy, float aspect) {
    const float dx = float(double(boxMax.x) - boxMin.x);
    const float dy = float(double(boxMax.y) - boxMin.y);
    const float dz = float(double(boxMax.z) - boxMin.z);
    float largest = dz;
    if (dx > (dy > dz ? dy : dz)) {
        largest = dx;
    } else if (dy > dz) {
        largest = dy;
    }
    const float half = float(largest * kHalf);
    // For the box from -1 to 1 at 45 degrees, both distances are 2 / (2 x 0.4142) = 2.414; half is
    // 1, so farDistance is 3.414.
    const double distX = FitDistance(fovy, boxMax.x, boxMin.x);
    const double distY = FitDistance(fovy, boxMax.y, boxMin.y);
    const float dist = float(distX > distY ? distX : distY);
    const float farDistance = float(double(dist) + half);
    // Happens before the perspective can be refused, so modelView is reset even when the result is
    // 0.
    modelView.SetIdentity();
    if (SetPerspective(fovy, aspect, dist, farDistance) == 0) {
        return 0;
    }
    const float cx = float((double(boxMin.x) + boxMax.x) * kHalf);
    const float cy = float((double(boxMin.y) + boxMax.y) * kHalf);
    // The shift goes into projection, so later turns in modelView stay about the world origin. In
    // the example above, the face at z = -1 lands at 2.414, the near distance.
    ApplyTranslation(projection, -cx, -cy, farDistance);
    return 1;
}

float SceneView::CotangentDeg(float degrees) {
    const double a = Radians(degrees);
    const float s = float(std::sin(a));
    // An infinite or NaN angle has a NaN sine, so it gives 0 as well.
    if (s == 0.0f || std::isnan(s)) {
        return 0.0f;
    }
    return float(std::cos(a) / s);
}

// The larger coordinate goes first; swapped arguments give a negative distance. For fov 90, a = 1
// and b = -1 the result is 2 / (2 x 1) = 1.
double FitDistance(double fov, double a, double b) {
    const double h = double(kPi) * fov * kOneOver180Double * kHalf;
    return (a - b) / (kTwo * std::tan(h));
}

}  // namespace sceneview
