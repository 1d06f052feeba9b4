// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// The small value types and constants the programs and the scene view share with the platform.
/// They keep the classic desktop names so that the drawing and windowing code reads like the
/// text it implements; none of them pulls in a Qt header.

#include <cstdint>

/// The classic truth values stay macros: GLib and others define them too, with the same values, and
/// a constant of that name would not survive their definition. Each is defined only when missing.
///@{
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
///@}

namespace sceneview {

/// A classic truth value: TRUE or FALSE.
using BOOL = int;

/// The classic integers of messages: a message number, its two parameters and its result.
///@{
using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
///@}

/// A colour as 0x00BBGGRR: red in the low byte.
using COLORREF = std::uint32_t;

/// The colour of these red, green and blue bytes.
constexpr COLORREF RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
/// The red, green and blue bytes of a colour.
///@{
constexpr std::uint8_t GetRValue(COLORREF c) {
    return std::uint8_t(c & 0xFF);
}
constexpr std::uint8_t GetGValue(COLORREF c) {
    return std::uint8_t((c >> 8) & 0xFF);
}
constexpr std::uint8_t GetBValue(COLORREF c) {
    return std::uint8_t((c >> 16) & 0xFF);
}
///@}

/// A point in pixels or logical units.
struct Point {
    int x = 0;  ///< to the right
    int y = 0;  ///< downwards
    /// Field by field.
    friend bool operator==(const Point&, const Point&) = default;
};

/// A width and a height.
struct Size {
    int cx = 0;  ///< the width
    int cy = 0;  ///< the height
    /// Field by field.
    friend bool operator==(const Size&, const Size&) = default;
};

/// A rectangle; right and bottom lie just outside it.
struct Rect {
    int left = 0;    ///< the first column inside
    int top = 0;     ///< the first row inside
    int right = 0;   ///< the first column past the right edge
    int bottom = 0;  ///< the first row past the bottom edge
    /// The width and the height; zero or negative for an empty rectangle.
    ///@{
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    ///@}
    /// Field by field.
    friend bool operator==(const Rect&, const Rect&) = default;
};

/// Empty when the width or the height is zero or negative.
inline BOOL IsRectEmpty(const Rect& r) {
    return (r.right <= r.left || r.bottom <= r.top) ? TRUE : FALSE;
}

/// Inside when left <= x < right and top <= y < bottom.
inline BOOL PtInRect(const Rect& r, Point p) {
    return (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) ? TRUE : FALSE;
}

}  // namespace sceneview
