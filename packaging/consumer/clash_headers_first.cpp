// SPDX-License-Identifier: MIT

// Every installed header after Xlib's and GLib's, whose macros (None, Bool, Status, True,
// TRUE, FALSE, MIN, MAX, ...) and global names (Window, Font, Pixmap, ...) our headers must
// survive. installed_headers.h is written by the install test from the installed tree, so a new
// header is covered without a change here. clash_headers_last.cpp includes them the other way
// round.

#include <X11/Xlib.h>
#include <glib.h>

#include "installed_headers.h"

// The foreign macros are theirs still.
static_assert(None == 0L && True == 1 && False == 0);
static_assert(TRUE == 1 && FALSE == 0);

// Fills a small bitmap and draws a line across it; the colour of a pixel on the line.
sceneview::COLORREF DrawAfterForeignHeaders() {
    sceneview::DrawingContext dc;
    if (dc.CreateCompatibleDC(nullptr) != TRUE) return sceneview::CLR_INVALID;
    sceneview::Bitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&dc, 8, 8)) return sceneview::CLR_INVALID;
    sceneview::Pen pen(sceneview::PS_SOLID, 1, sceneview::RGB(255, 0, 0));
    sceneview::Bitmap* oldBitmap = dc.SelectObject(&bitmap);
    sceneview::Pen* oldPen = dc.SelectObject(&pen);
    dc.FillSolidRect(0, 0, 8, 8, sceneview::RGB(0, 0, 255));
    dc.MoveTo(0, 4);
    dc.LineTo(8, 4);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBitmap);
    return bitmap.Pixels().GetPixel(3, 4);
}
