// SPDX-License-Identifier: MIT

#include "fuzz/scene_ops.h"

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/scene/project_point.h>

#include <climits>
#include <cmath>
#include <cstdint>

#include "fuzz/fuzz_check.h"

using namespace sceneview;

namespace {

// x, y, z, w in that order (a constructor's arguments would be read in no fixed order).
Point4 ReadPoint(FuzzInput& in) {
    Point4 p;
    p.x = in.Float();
    p.y = in.Float();
    p.z = in.Float();
    p.w = in.Float();
    return p;
}

// Everything an operation may change, copied before it runs. The controller's pixels-per-degree
// factors are left out: nothing sets them until a window is attached.
struct ViewSnapshot {
    Matrix4 projection;
    Matrix4 lastRotation;
    Matrix4 modelView;
    Matrix4 combined;
    Viewport viewport;
    Point4 boxMin;
    Point4 boxMax;
    // DoProject reads 1 as stale and any other value as current.
    int combinedDirty;
    std::int32_t lastX, lastY, dragging, width, height;
    float angleX, angleY, angleZ;

    // Copies values, so the snapshot must be built before the operation runs; built afterwards, it
    // would compare the view with itself.
    explicit ViewSnapshot(const SceneView& v)
        : projection(v.projection),
          lastRotation(v.lastRotation),
          modelView(v.modelView),
          combined(v.combined),
          viewport(v.viewport),
          boxMin(v.boxMin),
          boxMax(v.boxMax),
          combinedDirty(v.combinedDirty),
          lastX(v.mouse.lastX),
          lastY(v.mouse.lastY),
          dragging(v.mouse.dragging),
          width(v.mouse.width),
          height(v.mouse.height),
          angleX(v.mouse.angleX),
          angleY(v.mouse.angleY),
          angleZ(v.mouse.angleZ) {}
};

// Which parts of the view an operation is allowed to change.
enum Part : unsigned {
    // Single bits, so that callers can combine them with |. A mask of 0 means the operation may
    // change nothing.
    kProjection = 1u << 0,
    kLastRotation = 1u << 1,
    kModelView = 1u << 2,
    kCombined = 1u << 3,
    kViewport = 1u << 4,
    kBox = 1u << 5,
    kDirty = 1u << 6,
    kAngles = 1u << 7,
};

// Aborts when a part outside `allowed` differs from the snapshot.
void CheckUnchangedExcept(const SceneView& v, const ViewSnapshot& s, unsigned allowed,
                          const char* op) {
    // Float parts are compared through SameBytes and SameBits because with == an untouched NaN
    // would differ from its own copy. `op` serves as the message, so a failure names the operation
    // rather than the part that changed.
    if (!(allowed & kProjection)) FUZZ_CHECK(SameBytes(v.projection, s.projection), op);
    if (!(allowed & kLastRotation)) FUZZ_CHECK(SameBytes(v.lastRotation, s.lastRotation), op);
    if (!(allowed & kModelView)) FUZZ_CHECK(SameBytes(v.modelView, s.modelView), op);
    if (!(allowed & kCombined)) FUZZ_CHECK(SameBytes(v.combined, s.combined), op);
    if (!(allowed & kViewport)) FUZZ_CHECK(SameBytes(v.viewport, s.viewport), op);
    if (!(allowed & kBox)) {
        FUZZ_CHECK(SameBytes(v.boxMin, s.boxMin) && SameBytes(v.boxMax, s.boxMax), op);
    }
    if (!(allowed & kDirty)) FUZZ_CHECK(v.combinedDirty == s.combinedDirty, op);
    if (!(allowed & kAngles)) {
        FUZZ_CHECK(SameBits(v.mouse.angleX, s.angleX) && SameBits(v.mouse.angleY, s.angleY) &&
                       SameBits(v.mouse.angleZ, s.angleZ),
                   op);
    }
    // No operation here touches the drag or the window size.
    FUZZ_CHECK(v.mouse.lastX == s.lastX && v.mouse.lastY == s.lastY &&
                   v.mouse.dragging == s.dragging && v.mouse.width == s.width &&
                   v.mouse.height == s.height,
               op);
}

// Takes a default-constructed Matrix4 as the identity. The comparison with == accepts -0.0 where
// 0.0 is expected, and a NaN entry makes the result false.
bool IsIdentity(const Matrix4& m) {
    const Matrix4 identity;
    for (int i = 0; i < Matrix4::kElements; ++i) {
        if (!(m.m[i] == identity.m[i])) return false;
    }
    return true;
}

// Row 3 and column 3 of a turn are those of the identity: only the 3x3 block is written.
bool HasTurnShape(const Matrix4& r) {
    constexpr int kLast = Matrix4::kOrder - 1;
    for (int i = 0; i < kLast; ++i) {
        // Written as !(e == 0.0f), so a NaN in the last row or column fails the shape as well.
        if (!(r.At(kLast, i) == 0.0f) || !(r.At(i, kLast) == 0.0f)) return false;
    }
    return r.At(kLast, kLast) == 1.0f;
}

// How far a rotation's 3x3 block may be from orthonormal: single-precision entries, each a few
// roundings from exact.
constexpr double kOrthonormalTolerance = 1e-4;

// Takes the dot product of every pair of rows, including each row with itself. Rows (0.6, 0.8, 0)
// and (-0.8, 0.6, 0) give 0.36 + 0.64 = 1 with themselves and -0.48 + 0.48 = 0 with each other.
// Products are summed in double so that the check adds little rounding of its own.
bool IsOrthonormal(const Matrix4& r) {
    constexpr int kBlock = Matrix4::kOrder - 1;
    for (int i = 0; i < kBlock; ++i) {
        for (int j = 0; j < kBlock; ++j) {
            double dot = 0.0;
            for (int k = 0; k < kBlock; ++k) dot += double(r.At(i, k)) * r.At(j, k);
            const double expected = i == j ? 1.0 : 0.0;
            // The negated <= rejects a NaN dot product; a plain > would be false for NaN and let
            // it pass.
            if (!(std::fabs(dot - expected) <= kOrthonormalTolerance)) return false;
        }
    }
    return true;
}

// The perspective's entries outside column 3: zero except (0, 0), (1, 1), (2, 2) and (3, 2) = -1.
bool HasPerspectiveShape(const Matrix4& p) {
    constexpr int kLast = Matrix4::kOrder - 1;
    constexpr int kDepthColumn = 2;
    for (int r = 0; r < Matrix4::kOrder; ++r) {
        // Stops before column 3, whose entries callers check themselves where they are fixed.
        // Diagonal entries of the other columns may hold any value.
        for (int c = 0; c < kLast; ++c) {
            const float e = p.At(r, c);
            // This entry is off the diagonal, so it must be picked out before the r != c branch,
            // which would demand zero of it.
            if (r == kLast && c == kDepthColumn) {
                if (!(e == -1.0f)) return false;
            } else if (r != c && !(e == 0.0f)) {
                return false;
            }
        }
    }
    return true;
}

// Checks the one float-to-pixel conversion on a projected coordinate: defined for every input,
// truncating toward zero inside the int range and saturating outside it.
void CheckPixel(float v) {
    const int pixel = ToPixel(v);
    // NaN goes first: it fails both range comparisons and would end up in the truncation check.
    if (std::isnan(v)) {
        FUZZ_CHECK(pixel == 0, "ToPixel(NaN)");
    } else if (v >= float(INT_MAX)) {
        FUZZ_CHECK(pixel == INT_MAX, "ToPixel above the int range");
    } else if (v <= float(INT_MIN)) {
        FUZZ_CHECK(pixel == INT_MIN, "ToPixel below the int range");
    } else {
        // The error must be smaller than one and have the sign of v. For v = -2.75 the pixel is -2
        // and the error -0.75, which passes; rounding down to -3 would give +0.25 and fail.
        const double error = double(v) - pixel;
        FUZZ_CHECK(std::fabs(error) < 1.0 && (error == 0.0 || (error > 0.0) == (v > 0.0f)),
                   "ToPixel truncates toward zero");
    }
}

// All operands are read before the snapshot and the call, each in its own statement, so one input
// always replays as the same call. The other operations follow the same pattern: read, snapshot,
// call, check what may change, then check the result.
void DoSetRotation(SceneView& view, FuzzInput& in) {
    const float ax = in.Float();
    const float ay = in.Float();
    const float az = in.Float();
    // The bounds lie on both sides of 1, the value the last check singles out, so flags other than
    // 0 and 1 are tried too.
    constexpr int kLowestReset = -1;
    constexpr int kHighestReset = 2;
    const int reset = in.Small(kLowestReset, kHighestReset);
    const ViewSnapshot before(view);
    view.SetRotation(ax, ay, az, reset);
    CheckUnchangedExcept(view, before, kLastRotation | kModelView | kDirty | kAngles,
                         "SetRotation");
    // The mask above lets the flag change; this pins down its value, so that the next Project
    // rebuilds combined from the new modelView.
    FUZZ_CHECK(view.combinedDirty == 1, "SetRotation marks combined stale");
    FUZZ_CHECK(SameBits(view.mouse.angleX, ax) && SameBits(view.mouse.angleY, ay) &&
                   SameBits(view.mouse.angleZ, az),
               "SetRotation stores the angles unchanged");
    // The turn about z always has a usable axis, so it is always the last rotation.
    FUZZ_CHECK(HasTurnShape(view.lastRotation), "SetRotation leaves a turn in lastRotation");
    // The comparisons with 0.0f also hold for -0.0, so negative zero angles must give the identity
    // too.
    if (reset == 1 && ax == 0.0f && ay == 0.0f && az == 0.0f) {
        FUZZ_CHECK(IsIdentity(view.modelView), "SetRotation(0, 0, 0, 1) gives the identity");
    }
}

void DoTranslate(SceneView& view, FuzzInput& in) {
    const float x = in.Float();
    const float y = in.Float();
    const float z = in.Float();
    const ViewSnapshot before(view);
    view.Translate(x, y, z);
    // kDirty is not in the mask, so Translate must leave combinedDirty alone. If the flag is not
    // 1, a Project that follows still uses the combined matrix formed before the translation.
    CheckUnchangedExcept(view, before, kModelView, "Translate");
    constexpr int kTranslationColumn = 3;
    // Covers columns 0 to 2 of all four rows, bit for bit. What Translate puts in column 3 is left
    // unchecked.
    for (int r = 0; r < Matrix4::kOrder; ++r) {
        for (int c = 0; c < kTranslationColumn; ++c) {
            FUZZ_CHECK(SameBits(view.modelView.At(r, c), before.modelView.At(r, c)),
                       "Translate changes column 3 only");
        }
    }
}

// Accepts two outcomes: both matrices stay as they were, or lastRotation holds a new turn. As with
// Translate, combinedDirty must keep its value.
void DoRotate(SceneView& view, FuzzInput& in) {
    const float angle = in.Float();
    const float x = in.Float();
    const float y = in.Float();
    const float z = in.Float();
    const ViewSnapshot before(view);
    view.Rotate(angle, x, y, z);
    CheckUnchangedExcept(view, before, kLastRotation | kModelView, "Rotate");
    // Both matrices have to match. If only one of them changed, the call counts as a rotation and
    // lastRotation must pass the checks below.
    const bool unchanged = SameBytes(view.lastRotation, before.lastRotation) &&
                           SameBytes(view.modelView, before.modelView);
    if (x == 0.0f && y == 0.0f && z == 0.0f) {
        FUZZ_CHECK(unchanged, "Rotate about a zero axis changes nothing");
    }
    if (!unchanged) {
        FUZZ_CHECK(HasTurnShape(view.lastRotation), "Rotate builds a turn");
        // Infinite or NaN operands can leave entries in the 3x3 block that form no rotation, so
        // for them only the fixed last row and column are required.
        if (std::isfinite(angle) && std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) {
            FUZZ_CHECK(IsOrthonormal(view.lastRotation), "Rotate builds a rotation");
        }
    }
}

void DoSetPerspective(SceneView& view, FuzzInput& in) {
    const float fovy = in.Float();
    const float aspect = in.Float();
    const float zNear = in.Float();
    const float zFar = in.Float();
    const ViewSnapshot before(view);
    const int result = view.SetPerspective(fovy, aspect, zNear, zFar);
    CheckUnchangedExcept(view, before, kProjection, "SetPerspective");
    // Refused exactly for a zero or NaN aspect and a zero or NaN depth range, taken in double.
    const double depth = double(zFar) - double(zNear);
    // zNear = zFar = 1 gives depth 0 and is refused, and two equal infinities give NaN and are
    // refused too. zNear = 5 with zFar = 2 gives -3 and must be accepted, as must a negative
    // aspect. fovy plays no part in the decision.
    const bool refused = aspect == 0.0f || std::isnan(aspect) || depth == 0.0 || std::isnan(depth);
    FUZZ_CHECK(result == (refused ? 0 : 1), "SetPerspective refuses only a degenerate frustum");
    if (result == 0) {
        FUZZ_CHECK(SameBytes(view.projection, before.projection),
                   "a refused SetPerspective keeps the projection");
    } else {
        FUZZ_CHECK(HasPerspectiveShape(view.projection), "SetPerspective's zero pattern");
        constexpr int kLast = Matrix4::kOrder - 1;
        // HasPerspectiveShape leaves column 3 out, so this element needs a check of its own.
        FUZZ_CHECK(view.projection.At(kLast, kLast) == 0.0f, "SetPerspective's element (3, 3)");
    }
}

// May change projection and modelView but not combinedDirty or the box, so a caller that projects
// next cannot count on this call to mark combined stale.
void DoFitToBox(SceneView& view, FuzzInput& in) {
    const float fovy = in.Float();
    const float aspect = in.Float();
    const ViewSnapshot before(view);
    const int result = view.FitToBox(fovy, aspect);
    CheckUnchangedExcept(view, before, kProjection | kModelView, "FitToBox");
    FUZZ_CHECK(result == 0 || result == 1, "FitToBox answers 0 or 1");
    // Stands before the branch on the result because modelView must be reset even when the fit
    // fails, while the projection is then kept.
    FUZZ_CHECK(IsIdentity(view.modelView), "FitToBox resets modelView");
    if (result == 0) {
        FUZZ_CHECK(SameBytes(view.projection, before.projection),
                   "a failed FitToBox keeps the projection");
    } else {
        // The fitting translation changes column 3 only.
        FUZZ_CHECK(HasPerspectiveShape(view.projection), "FitToBox's perspective");
    }
}

void DoSetViewport(SceneView& view, FuzzInput& in) {
    const int x = in.Int();
    const int y = in.Int();
    const int width = in.Int();
    const int height = in.Int();
    const ViewSnapshot before(view);
    view.SetViewport(x, y, width, height);
    CheckUnchangedExcept(view, before, kViewport, "SetViewport");
    // Any int is accepted, negative sizes included, and must be stored without clamping. The
    // expected value is the int converted to float, which rounds large values: 16777217 is stored
    // as 16777216.
    FUZZ_CHECK(SameBits(view.viewport.x, float(x)) && SameBits(view.viewport.y, float(y)) &&
                   SameBits(view.viewport.width, float(width)) &&
                   SameBits(view.viewport.height, float(height)),
               "SetViewport stores the four values");
}

void DoProject(SceneView& view, FuzzInput& in) {
    const float x = in.Float();
    const float y = in.Float();
    const float z = in.Float();
    const float w = in.Float();
    const ViewSnapshot before(view);
    const Point4 p = view.Project(Point4(x, y, z, w));
    CheckUnchangedExcept(view, before, kCombined | kDirty, "Project");
    // The flag is taken from the snapshot, since Project itself clears it. Only the value 1
    // triggers the product; any other leaves both matrix and flag untouched.
    if (before.combinedDirty == 1) {
        Matrix4 expected;
        // The order matters: projection is the left factor and modelView the right one, and
        // swapping them gives a different matrix.
        expected.SetProduct(before.projection, before.modelView);
        FUZZ_CHECK(SameBytes(view.combined, expected), "Project forms projection x modelView");
        FUZZ_CHECK(view.combinedDirty == 0, "Project marks combined current");
    } else {
        FUZZ_CHECK(
            SameBytes(view.combined, before.combined) && view.combinedDirty == before.combinedDirty,
            "Project uses a current combined as it is");
    }
    // The vector path must give the plain formula's values, whatever the input.
    const Point4 plain = ProjectPointScalar(view.combined, view.viewport.width,
                                            view.viewport.height, Point4(x, y, z, w));
    // The scalar formula is given view.combined as it stands after the call, so both paths work
    // from the same matrix even when Project has just rebuilt it.
    FUZZ_CHECK(SameValue(p.x, plain.x) && SameValue(p.y, plain.y) && SameValue(p.z, plain.z) &&
                   SameValue(p.w, plain.w),
               "Project matches the scalar formula");
    // The argument's w is not read.
    const Point4 otherW = view.Project(Point4(x, y, z));
    // After the first call the flag is no longer 1, so the second reuses the same combined matrix
    // and a difference could come only from w.
    FUZZ_CHECK(SameValue(p.x, otherW.x) && SameValue(p.y, otherW.y) && SameValue(p.z, otherW.z) &&
                   SameValue(p.w, otherW.w),
               "Project ignores w");
    // Only x and y are tried as pixel coordinates; z and w are not converted.
    CheckPixel(p.x);
    CheckPixel(p.y);
}

void DoPureHelpers(SceneView& view, FuzzInput& in) {
    const float degrees = in.Float();
    const float fov = in.Float();
    const float a = in.Float();
    const float b = in.Float();
    const ViewSnapshot before(view);
    const float cot = view.CotangentDeg(degrees);
    const double distance = FitDistance(fov, a, b);
    // With a mask of 0, CotangentDeg must leave the whole view as it was. FitDistance is not given
    // the view at all.
    CheckUnchangedExcept(view, before, 0, "CotangentDeg");
    // The cotangent has no finite value at zero, so this fixes the result a caller gets there: 0
    // instead of an infinity.
    if (degrees == 0.0f) FUZZ_CHECK(cot == 0.0f, "CotangentDeg(0) is 0");
    // Equal bounds span nothing, so the distance must be 0. Infinite bounds are left out because
    // their difference is NaN, and a NaN distance is tolerated for whatever field of view produced
    // it.
    if (a == b && std::isfinite(a) && std::isfinite(fov) && !std::isnan(distance)) {
        FUZZ_CHECK(distance == 0.0, "FitDistance of an empty extent");
    }
}

// AttachWindow measures a window; a null context and a memory context have none, and must
// leave every member as it was.
void DoRefusedAttach(SceneView& view, FuzzInput& in) {
    // The flag and both corners are read on either path, so the choice of context does not shift
    // the input that later operations read.
    const bool memory = in.Flag();
    const Point4 boxMin = ReadPoint(in);
    const Point4 boxMax = ReadPoint(in);
    const ViewSnapshot before(view);
    int result = 0;
    if (memory) {
        // The context lives only inside this block and is gone before the checks run, so the view
        // must not hold on to its address.
        DrawingContext dc;
        dc.CreateCompatibleDC(nullptr);
        result = view.AttachWindow(&dc, boxMin, boxMax);
    } else {
        result = view.AttachWindow(nullptr, boxMin, boxMax);
    }
    FUZZ_CHECK(result == 0, "AttachWindow without a window is refused");
    // The mask of 0 includes the box: the corners passed in must not be stored when the attach is
    // refused.
    CheckUnchangedExcept(view, before, 0, "refused AttachWindow");
}

// The input selects an operation by number, so reordering the entries changes what a saved input
// replays as. Count must stay last, since it is the limit given to Choice; a new operation goes
// before it and needs a case in ApplySceneOp.
enum class SceneOp : unsigned {
    SetRotation,
    Translate,
    Rotate,
    SetPerspective,
    FitToBox,
    SetViewport,
    Project,
    SetBox,
    PureHelpers,
    RefusedAttach,
    Count
};

}  // namespace

// Reads the minimum corner first, then the maximum. Nothing orders the corners or requires finite
// values, so a minimum may exceed its maximum and the operations that use the box have to cope
// with that.
void SetBoxFrom(SceneView& view, FuzzInput& in) {
    view.boxMin = ReadPoint(in);
    view.boxMax = ReadPoint(in);
}

// Runs one operation per call: the selector is read first, then the operation reads its own
// operands. The view carries over between calls, so a stale flag left by SetRotation decides which
// branch a later Project is checked against.
void ApplySceneOp(SceneView& view, FuzzInput& in) {
    switch (SceneOp(in.Choice(unsigned(SceneOp::Count)))) {
        case SceneOp::SetRotation:
            DoSetRotation(view, in);
            break;
        case SceneOp::Translate:
            DoTranslate(view, in);
            break;
        case SceneOp::Rotate:
            DoRotate(view, in);
            break;
        case SceneOp::SetPerspective:
            DoSetPerspective(view, in);
            break;
        case SceneOp::FitToBox:
            DoFitToBox(view, in);
            break;
        case SceneOp::SetViewport:
            DoSetViewport(view, in);
            break;
        case SceneOp::Project:
            DoProject(view, in);
            break;
        case SceneOp::SetBox:
            SetBoxFrom(view, in);
            break;
        case SceneOp::PureHelpers:
            DoPureHelpers(view, in);
            break;
        case SceneOp::RefusedAttach:
            DoRefusedAttach(view, in);
            break;
        // Listed so that the switch names every enumerator; it does nothing and reads no operands.
        case SceneOp::Count:
            break;
    }
}
