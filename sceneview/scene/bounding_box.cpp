// SPDX-License-Identifier: MIT

// The bounding-box overlay of SceneView and the corner labels it writes.

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/scene/scene_view.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

namespace sceneview {

namespace {

// Colours of the overlay, 0x00BBGGRR.
constexpr COLORREF kBoxColour = RGB(255, 255, 255);
constexpr COLORREF kAxisXColour = RGB(255, 64, 64);
constexpr COLORREF kAxisYColour = RGB(64, 255, 64);
constexpr COLORREF kAxisZColour = RGB(64, 64, 255);
constexpr COLORREF kLabelColour = RGB(255, 25, 255);
constexpr int kPenWidth = 1;

constexpr double kHalf = 0.5;
constexpr int kCorners = 8;
// Corners of one face: corner i of the minZ face faces corner i + kFaceCorners.
constexpr int kFaceCorners = kCorners / 2;
constexpr int kAxes = 3;
constexpr std::string_view kAxisLabel[kAxes] = {"+X", "+Y", "+Z"};

// Room for three fixed-point fields of any float (FLT_MAX has 39 digits) and the punctuation.
constexpr int kCoordinatesCapacity = 160;
// Digits after the decimal point of each coordinate.
constexpr int kCoordinateDecimals = 1;

// One coordinate at `at` as "%.1f" writes it in the C locale, whatever the program's locale: the
// application object sets it from the environment, where a decimal comma would turn each label
// into six comma-separated numbers. Null when `end` leaves no room.
char* AppendCoordinate(char* at, char* end, float value) {
    const std::to_chars_result result =
        std::to_chars(at, end, double(value), std::chars_format::fixed, kCoordinateDecimals);
    return result.ec == std::errc() ? result.ptr : nullptr;
}

char* AppendText(char* at, char* end, std::string_view text) {
    if (at == nullptr || end - at < std::ptrdiff_t(text.size())) return nullptr;
    return std::copy(text.begin(), text.end(), at);
}

// The corner label "(x, y, z)" into `text`; its length, or -1 if it could not be formatted.
int FormatCoordinatesInto(char (&text)[kCoordinatesCapacity], float x, float y, float z) {
    char* const end = text + kCoordinatesCapacity;
    char* at = AppendText(text, end, "(");
    const float values[kAxes] = {x, y, z};
    for (int i = 0; i < kAxes && at != nullptr; ++i) {
        if (i > 0) at = AppendText(at, end, ", ");
        if (at != nullptr) at = AppendCoordinate(at, end, values[i]);
    }
    at = AppendText(at, end, ")");
    return at != nullptr ? int(at - text) : -1;
}

}  // namespace

std::string FormatCoordinates(float x, float y, float z) {
    char text[kCoordinatesCapacity];
    const int length = FormatCoordinatesInto(text, x, y, z);
    return length < 0 ? std::string() : std::string(text, std::size_t(length));
}

void SceneView::DrawBoundingBox(DrawingContext* dc, int showAxes, int showCoordinates) {
    if (dc == nullptr) {
        return;
    }
    Pen boxPen(PS_SOLID, kPenWidth, kBoxColour);
    Pen axisXPen(PS_DASH, kPenWidth, kAxisXColour);
    Pen axisYPen(PS_DASH, kPenWidth, kAxisYColour);
    Pen axisZPen(PS_DASH, kPenWidth, kAxisZColour);
    Pen* const savedPen = dc->SelectObject(&boxPen);

    const float minX = boxMin.x, minY = boxMin.y, minZ = boxMin.z;
    const float maxX = boxMax.x, maxY = boxMax.y, maxZ = boxMax.z;
    const float cx = float((double(maxX) + minX) * kHalf);
    const float cy = float((double(maxY) + minY) * kHalf);
    const float cz = float((double(maxZ) + minZ) * kHalf);

    const Point4 corner[kCorners] = {
        Point4(minX, minY, minZ), Point4(maxX, minY, minZ), Point4(maxX, maxY, minZ),
        Point4(minX, maxY, minZ), Point4(minX, minY, maxZ), Point4(maxX, minY, maxZ),
        Point4(maxX, maxY, maxZ), Point4(minX, maxY, maxZ),
    };
    // Projected positions may be NaN or far outside the int range; ToPixel gives them a defined
    // pixel and the drawing layer clips them.
    auto pixelOf = [this](const Point4& world) {
        const Point4 p = Project(world);
        return Point{ToPixel(p.x), ToPixel(p.y)};
    };
    Point at[kCorners];
    for (int i = 0; i < kCorners; ++i) {
        at[i] = pixelOf(corner[i]);
    }
    const Point centre = pixelOf(Point4(cx, cy, cz));
    const Point axisEnd[kAxes] = {pixelOf(Point4(maxX, cy, cz)), pixelOf(Point4(cx, maxY, cz)),
                                  pixelOf(Point4(cx, cy, maxZ))};

    // The face at minZ, the four edges between the faces, the face at maxZ.
    dc->MoveTo(at[0]);
    dc->LineTo(at[1]);
    dc->LineTo(at[2]);
    dc->LineTo(at[3]);
    dc->LineTo(at[0]);
    for (int i = 0; i < kFaceCorners; ++i) {
        dc->MoveTo(at[i]);
        dc->LineTo(at[i + kFaceCorners]);
    }
    dc->MoveTo(at[4]);
    dc->LineTo(at[5]);
    dc->LineTo(at[6]);
    dc->LineTo(at[7]);
    dc->LineTo(at[4]);

    // Transparent before the axes, so dash gaps and text backgrounds show the frame beneath.
    const int savedBkMode = dc->GetBkMode();
    const COLORREF savedTextColour = dc->GetTextColor();
    dc->SetBkMode(TRANSPARENT);

    if (showAxes == 1) {
        dc->SetTextColor(kLabelColour);
        Pen* const axisPen[kAxes] = {&axisXPen, &axisYPen, &axisZPen};
        for (int axis = 0; axis < kAxes; ++axis) {
            dc->MoveTo(centre);
            dc->SelectObject(axisPen[axis]);
            dc->LineTo(axisEnd[axis]);
            dc->TextOut(axisEnd[axis].x, axisEnd[axis].y, kAxisLabel[axis].data(),
                        int(kAxisLabel[axis].size()));
        }
    }
    if (showCoordinates == 1) {
        dc->SetTextColor(kLabelColour);
        for (int i = 0; i < kCorners; ++i) {
            char text[kCoordinatesCapacity];
            const int length = FormatCoordinatesInto(text, corner[i].x, corner[i].y, corner[i].z);
            if (length >= 0) {
                dc->TextOut(at[i].x, at[i].y, text, length);
            }
        }
    }

    dc->SetBkMode(savedBkMode);
    dc->SetTextColor(savedTextColour);
    if (savedPen != nullptr) {
        dc->SelectObject(savedPen);
    }
    axisZPen.DeleteObject();
    axisYPen.DeleteObject();
    axisXPen.DeleteObject();
    boxPen.DeleteObject();
}

}  // namespace sceneview
