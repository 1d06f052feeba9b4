// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// The drawing context programs draw with (the classic CDC role): a thin wrapper over an output
/// handle, where drawing goes, and an attribute handle, where attributes and conversions are
/// read. Setting an attribute sets it on both handles when they differ, as the classic wrapper
/// does. Coordinates are logical units, mapped to the device by the handle's map mode.
///
/// Text is drawn by Qt's font engine, which needs a QGuiApplication. A program that made none
/// still gets its text: the call makes one on Qt's offscreen platform and destroys it again before
/// it returns, so the program may make its own QApplication later. That works on the main thread
/// and without a QCoreApplication; elsewhere TextOut returns FALSE and the first such failure
/// says why on stderr. Everything else works without Qt running.

#include <sceneview/platform/draw/default_font.h>
#include <sceneview/platform/draw/device_context.h>
#include <sceneview/platform/draw/drawing_constants.h>
#include <sceneview/platform/draw/gdi_objects.h>
#include <sceneview/platform/draw/pixel_buffer.h>
#include <sceneview/platform/draw/win_types.h>
#include <sceneview/scene_export.h>

#include <cstdint>
#include <string>

namespace sceneview {

class Device;
class DeviceContext;

/// A handle-level context: state plus the device it draws through.
using HDC = DeviceContext*;

/// A context drawing into an existing buffer (origin top-left, one unit per pixel) for `owner`,
/// which the windowing layer reads back to find the window drawn on. The buffer must outlive the
/// context.
SCENEVIEW_SCENE_EXPORT HDC CreateSurfaceDC(PixelBuffer* surface, void* owner);
/// A memory context that draws into the bitmap selected into it (a stock 1x1 bitmap at first).
/// Every memory context is a 32-bit raster, whatever `target` is; null is allowed.
SCENEVIEW_SCENE_EXPORT HDC CreateCompatibleDC(HDC target);
/// A context drawing through `device`, which the caller keeps alive (tests use a RecordingDevice).
SCENEVIEW_SCENE_EXPORT HDC CreateDeviceDC(Device* device);
/// A printing context drawing onto one PDF page of `page` units written to `path`, a unit a
/// pixel of the picture (an empty page makes it A4); null when the file cannot be opened or no
/// QGuiApplication exists. The document is finished by EndDoc or DeleteDC.
SCENEVIEW_SCENE_EXPORT HDC CreatePdfDC(const std::string& path, Size page = Size{});
/// A printing context drawing one SVG picture of `page` pixels written to `path`; null when the
/// page is empty or the file cannot be opened. Texts need a QGuiApplication. The picture is
/// finished by EndDoc or DeleteDC.
SCENEVIEW_SCENE_EXPORT HDC CreateSvgDC(const std::string& path, Size page);
/// Finishes the PDF or SVG document of a printing context and writes the file; FALSE for other
/// contexts, and when the file could not be written.
SCENEVIEW_SCENE_EXPORT BOOL EndDoc(HDC dc);
/// Deletes a context; FALSE when `dc` is not a live context.
SCENEVIEW_SCENE_EXPORT BOOL DeleteDC(HDC dc);
/// The owner a surface context was made for; null for every other context.
SCENEVIEW_SCENE_EXPORT void* SurfaceOwnerFromDC(HDC dc);

/// What programs draw with, over the two handles the file describes.
class SCENEVIEW_SCENE_EXPORT DrawingContext {
  public:
    /// A context with no handle attached.
    DrawingContext() = default;
    DrawingContext(const DrawingContext&) = delete;
    DrawingContext& operator=(const DrawingContext&) = delete;
    /// Deletes the attached output context, if any.
    virtual ~DrawingContext();

    /// Where drawing goes.
    HDC outputHandle = nullptr;
    /// Where attributes and coordinate conversions are read.
    HDC attributeHandle = nullptr;
    /// TRUE while drawing onto a printing target.
    BOOL printing = FALSE;

    /// Takes `dc` as both output and attribute context; FALSE for null or when one is attached.
    BOOL Attach(HDC dc);
    /// Gives up the handles without deleting them; returns the output handle.
    HDC Detach();
    /// Attaches a new memory context compatible with `target`'s output context.
    BOOL CreateCompatibleDC(DrawingContext* target);
    /// TRUE while drawing onto a printing target.
    BOOL IsPrinting() const { return printing; }

    /// Selects a pen or a bitmap; returns the one selected before, or null on failure.
    ///@{
    Pen* SelectObject(Pen* pen);
    Bitmap* SelectObject(Bitmap* bitmap);
    ///@}

    /// Moves the current position (and restarts the dash pattern); returns the old position.
    /// Inline with LineTo: a frame's wireframe makes ten thousand of these calls.
    ///@{
    Point MoveTo(int x, int y) {
        // One handle for both jobs, as in every memory and window context: one test, one call.
        if (outputHandle == attributeHandle && outputHandle != nullptr)
            return outputHandle->MoveTo(x, y);
        Point old;
        if (outputHandle != nullptr && outputHandle != attributeHandle)
            old = outputHandle->MoveTo(x, y);
        if (attributeHandle != nullptr) old = attributeHandle->MoveTo(x, y);
        return old;
    }
    Point MoveTo(Point p) { return MoveTo(p.x, p.y); }
    ///@}
    /// A line in the selected pen from the current position to (x, y), end point excluded.
    /// Dashes continue from the previous LineTo.
    ///@{
    BOOL LineTo(int x, int y) {
        if (outputHandle == attributeHandle && outputHandle != nullptr)
            return outputHandle->LineTo(x, y);
        if (attributeHandle != nullptr && attributeHandle != outputHandle)
            attributeHandle->MoveTo(x, y);
        return outputHandle != nullptr ? outputHandle->LineTo(x, y) : FALSE;
    }
    BOOL LineTo(Point p) { return LineTo(p.x, p.y); }
    ///@}
    /// The current position.
    Point GetCurrentPosition() const;

    /// Text colour; setters return the previous value, CLR_INVALID when no handle is attached.
    ///@{
    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const;
    ///@}
    /// Background mode, OPAQUE or TRANSPARENT; 0 on failure.
    ///@{
    int SetBkMode(int mode);
    int GetBkMode() const;
    ///@}
    /// Background colour: fills dash gaps and text cells in OPAQUE mode.
    ///@{
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const;
    ///@}

    /// Fills a rectangle; the colour becomes the output context's background colour.
    ///@{
    void FillSolidRect(const Rect& rect, COLORREF colour);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);
    ///@}

    /// Draws `length` bytes of text (UTF-8) in the current font with its top-left corner at
    /// (x, y). Only what can fall on the target is laid out, however long the text.
    ///@{
    BOOL TextOut(int x, int y, const char* text, int length);
    BOOL TextOut(int x, int y, const std::string& text);
    ///@}
    /// The width and height of a text in the current font, in logical units.
    Size GetTextExtent(const std::string& text) const;

    /// Copies a block from `source`'s output context; only SRCCOPY is supported.
    BOOL BitBlt(int x, int y, int width, int height, DrawingContext* source, int xSource,
                int ySource, std::uint32_t rop);
    /// Draws an image at a logical point; `opaque` is null or one byte per pixel, 0 = leave alone.
    BOOL DrawImage(int x, int y, const PixelBuffer& image, const std::uint8_t* opaque);

    /// The mapping from logical to device units (MM_TEXT, MM_ISOTROPIC, MM_ANISOTROPIC).
    ///@{
    int SetMapMode(int mode);
    int GetMapMode() const;
    Point SetWindowOrg(int x, int y);
    Point SetWindowOrg(Point p) { return SetWindowOrg(p.x, p.y); }
    Point GetWindowOrg() const;
    Point SetViewportOrg(int x, int y);
    Point SetViewportOrg(Point p) { return SetViewportOrg(p.x, p.y); }
    Point GetViewportOrg() const;
    Size SetWindowExt(int cx, int cy);
    Size SetWindowExt(Size s) { return SetWindowExt(s.cx, s.cy); }
    Size GetWindowExt() const;
    Size SetViewportExt(int cx, int cy);
    Size SetViewportExt(Size s) { return SetViewportExt(s.cx, s.cy); }
    Size GetViewportExt() const;
    ///@}
    /// Converts points in place on the attribute context, rounding like the classic MulDiv.
    ///@{
    BOOL LPtoDP(Point* points, int count = 1) const;
    BOOL DPtoLP(Point* points, int count = 1) const;
    ///@}

    /// The output device's extent in logical units; SIMPLEREGION, NULLREGION, or RGN_ERROR when
    /// no handle is attached.
    int GetClipBox(Rect* rect) const;
};

}  // namespace sceneview
