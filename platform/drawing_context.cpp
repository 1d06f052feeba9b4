/*
 * Forwards drawing calls to device contexts through a wrapper that holds two handles, and provides
 * the functions that create and delete those handles. Drawing goes to the output handle, while
 * attributes are set on both handles and read from the attribute handle. After Attach the two are
 * the same handle. They can differ when a caller sets them apart, as for a print preview. Without
 * a handle the calls do nothing and return a failure or empty value.
 */
#include "platform/drawing_context.h"

#include <climits>
#include <memory>

#include "platform/device_context.h"
#include "platform/pdf_device.h"
#include "platform/pixel.h"

HDC CreateSurfaceDC(PixelBuffer* surface, Window* window) {
    return DeviceContext::CreateSurface(surface, window);
}

HDC CreateCompatibleDC(HDC target) {
    static_cast<void>(target);  // every device here shares the 32-bit pixel format
    return DeviceContext::CreateMemory();
}

HDC CreateDeviceDC(Device* device) {
    return DeviceContext::CreateForDevice(device);
}

HDC CreatePdfDC(const std::string& path) {
    // The device is held by a unique_ptr until it is known to be open, so a path that cannot be
    // written frees it on the early return. On success the new context takes ownership.
    auto device = std::make_unique<PdfDevice>(path);
    if (!device->IsOpen()) return nullptr;
    return DeviceContext::CreateOwning(std::move(device));
}

BOOL EndDoc(HDC dc) {
    // The handle is checked before it is dereferenced, so null or an already deleted handle gives
    // FALSE. The cast then turns away contexts whose device is not a PDF.
    if (!DeviceContext::IsLive(dc)) return FALSE;
    auto* pdf = dynamic_cast<PdfDevice*>(&dc->GetDevice());
    return pdf != nullptr ? pdf->EndDocument() : FALSE;
}

BOOL DeleteDC(HDC dc) {
    return DeviceContext::Delete(dc);
}

Window* WindowFromDC(HDC dc) {
    return DeviceContext::IsLive(dc) ? dc->GetWindow() : nullptr;
}

DrawingContext::~DrawingContext() {
    // Only the output handle is owned. Whoever set a different attribute handle has to delete it.
    if (outputHandle != nullptr) DeleteDC(Detach());
}

BOOL DrawingContext::Attach(HDC dc) {
    // A wrapper that already holds a handle refuses a second one, since overwriting the first
    // would leak it.
    if (dc == nullptr || outputHandle != nullptr) return FALSE;
    outputHandle = dc;
    attributeHandle = dc;
    printing = dc->IsPrinting();
    return TRUE;
}

// Gives up ownership: the caller must delete the returned handle. A separate attribute handle is
// dropped here without being returned.
HDC DrawingContext::Detach() {
    HDC dc = outputHandle;
    outputHandle = nullptr;
    attributeHandle = nullptr;
    return dc;
}

BOOL DrawingContext::CreateCompatibleDC(DrawingContext* target) {
    if (outputHandle != nullptr) return FALSE;
    // The leading colons reach the free function, which the member of the same name would
    // otherwise hide.
    return Attach(::CreateCompatibleDC(target != nullptr ? target->outputHandle : nullptr));
}

Pen* DrawingContext::SelectObject(Pen* pen) {
    Pen* old = nullptr;
    // When both members hold the same handle it must be called once: a second call would return
    // the new pen as the old one. With two handles, the attribute handle's answer replaces the
    // output's. The setters below follow the same pattern.
    if (outputHandle != nullptr && outputHandle != attributeHandle)
        old = outputHandle->SelectPen(pen);
    if (attributeHandle != nullptr) old = attributeHandle->SelectPen(pen);
    return old;
}

Bitmap* DrawingContext::SelectObject(Bitmap* bitmap) {
    Bitmap* old = nullptr;
    if (outputHandle != nullptr && outputHandle != attributeHandle) {
        // A bitmap can be selected into one context at a time, so with two memory contexts the
        // second selection depends on what the first has done.
        old = outputHandle->SelectBitmap(bitmap);
    }
    if (attributeHandle != nullptr) old = attributeHandle->SelectBitmap(bitmap);
    return old;
}

Point DrawingContext::GetCurrentPosition() const {
    return attributeHandle != nullptr ? attributeHandle->GetCurrentPosition() : Point{};
}

COLORREF DrawingContext::SetTextColor(COLORREF colour) {
    COLORREF old = CLR_INVALID;
    if (outputHandle != nullptr && outputHandle != attributeHandle) {
        old = outputHandle->SetTextColor(colour);
    }
    if (attributeHandle != nullptr) old = attributeHandle->SetTextColor(colour);
    return old;
}

COLORREF DrawingContext::GetTextColor() const {
    return attributeHandle != nullptr ? attributeHandle->GetTextColor() : CLR_INVALID;
}

int DrawingContext::SetBkMode(int mode) {
    // Zero is no valid mode, so it tells the caller that no handle was there or that the mode was
    // refused.
    int old = 0;
    if (outputHandle != nullptr && outputHandle != attributeHandle)
        old = outputHandle->SetBkMode(mode);
    if (attributeHandle != nullptr) old = attributeHandle->SetBkMode(mode);
    return old;
}

int DrawingContext::GetBkMode() const {
    return attributeHandle != nullptr ? attributeHandle->GetBkMode() : 0;
}

COLORREF DrawingContext::SetBkColor(COLORREF colour) {
    COLORREF old = CLR_INVALID;
    if (outputHandle != nullptr && outputHandle != attributeHandle) {
        old = outputHandle->SetBkColor(colour);
    }
    if (attributeHandle != nullptr) old = attributeHandle->SetBkColor(colour);
    return old;
}

COLORREF DrawingContext::GetBkColor() const {
    return attributeHandle != nullptr ? attributeHandle->GetBkColor() : CLR_INVALID;
}

void DrawingContext::FillSolidRect(const Rect& rect, COLORREF colour) {
    if (outputHandle == nullptr) return;
    // As the classic: the fill is an opaque background, so the colour stays the background.
    outputHandle->SetBkColor(colour);
    outputHandle->FillRect(rect, colour);
}

void DrawingContext::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) {
    // The edges are added in 64 bits because x + cx can exceed an int. With both at INT_MAX the
    // right edge is held at INT_MAX, equal to x, and the rectangle is empty.
    const std::int64_t right = std::int64_t(x) + cx;
    const std::int64_t bottom = std::int64_t(y) + cy;
    FillSolidRect(Rect{x, y, ClampToInt(right), ClampToInt(bottom)}, colour);
}

BOOL DrawingContext::TextOut(int x, int y, const char* text, int length) {
    return outputHandle != nullptr ? outputHandle->TextOut(x, y, text, length) : FALSE;
}

BOOL DrawingContext::TextOut(int x, int y, const std::string& text) {
    // The length is passed on as an int, so a longer string is refused before the cast could
    // change its value.
    if (text.size() > std::size_t(INT_MAX)) return FALSE;
    return TextOut(x, y, text.data(), int(text.size()));
}

Size DrawingContext::GetTextExtent(const std::string& text) const {
    // Text is measured on the attribute handle, so in a preview the size is that of the device
    // being previewed, not of the output.
    if (attributeHandle == nullptr || text.size() > std::size_t(INT_MAX)) return Size{};
    return attributeHandle->GetTextExtent(text.data(), int(text.size()));
}

BOOL DrawingContext::BitBlt(int x, int y, int width, int height, DrawingContext* source,
                            int xSource, int ySource, std::uint32_t rop) {
    if (outputHandle == nullptr || source == nullptr) return FALSE;
    // Pixels are read from the source's output handle, the one its drawing went to.
    return outputHandle->BitBlt(x, y, width, height, source->outputHandle, xSource, ySource, rop);
}

BOOL DrawingContext::DrawImage(int x, int y, const PixelBuffer& image, const std::uint8_t* opaque) {
    return outputHandle != nullptr ? outputHandle->DrawImage(x, y, image, opaque) : FALSE;
}

int DrawingContext::SetMapMode(int mode) {
    int old = 0;
    if (outputHandle != nullptr && outputHandle != attributeHandle)
        old = outputHandle->SetMapMode(mode);
    if (attributeHandle != nullptr) old = attributeHandle->SetMapMode(mode);
    return old;
}

int DrawingContext::GetMapMode() const {
    return attributeHandle != nullptr ? attributeHandle->GetMapMode() : 0;
}

Point DrawingContext::SetWindowOrg(int x, int y) {
    // Without a handle the result is a default point, which cannot be told apart from a real
    // origin at zero.
    Point old;
    if (outputHandle != nullptr && outputHandle != attributeHandle) {
        old = outputHandle->SetWindowOrg(x, y);
    }
    if (attributeHandle != nullptr) old = attributeHandle->SetWindowOrg(x, y);
    return old;
}

Point DrawingContext::GetWindowOrg() const {
    return attributeHandle != nullptr ? attributeHandle->GetWindowOrg() : Point{};
}

Point DrawingContext::SetViewportOrg(int x, int y) {
    Point old;
    if (outputHandle != nullptr && outputHandle != attributeHandle) {
        old = outputHandle->SetViewportOrg(x, y);
    }
    if (attributeHandle != nullptr) old = attributeHandle->SetViewportOrg(x, y);
    return old;
}

Point DrawingContext::GetViewportOrg() const {
    return attributeHandle != nullptr ? attributeHandle->GetViewportOrg() : Point{};
}

Size DrawingContext::SetWindowExt(int cx, int cy) {
    // An empty size is also the answer to a refused extent. A valid extent has no zero in it, so
    // the caller can tell the two apart.
    Size old;
    if (outputHandle != nullptr && outputHandle != attributeHandle) {
        old = outputHandle->SetWindowExt(cx, cy);
    }
    if (attributeHandle != nullptr) old = attributeHandle->SetWindowExt(cx, cy);
    return old;
}

Size DrawingContext::GetWindowExt() const {
    return attributeHandle != nullptr ? attributeHandle->GetWindowExt() : Size{};
}

Size DrawingContext::SetViewportExt(int cx, int cy) {
    Size old;
    if (outputHandle != nullptr && outputHandle != attributeHandle) {
        old = outputHandle->SetViewportExt(cx, cy);
    }
    if (attributeHandle != nullptr) old = attributeHandle->SetViewportExt(cx, cy);
    return old;
}

Size DrawingContext::GetViewportExt() const {
    return attributeHandle != nullptr ? attributeHandle->GetViewportExt() : Size{};
}

BOOL DrawingContext::LPtoDP(Point* points, int count) const {
    // Conversion uses the attribute handle's mapping. The mapping setters keep both handles in
    // step, so drawing on the output lands where this says.
    return attributeHandle != nullptr ? attributeHandle->LPtoDP(points, count) : FALSE;
}

BOOL DrawingContext::DPtoLP(Point* points, int count) const {
    return attributeHandle != nullptr ? attributeHandle->DPtoLP(points, count) : FALSE;
}

int DrawingContext::GetClipBox(Rect* rect) const {
    // Unlike the other getters this asks the output handle, because the clip box describes where
    // drawing can land.
    return outputHandle != nullptr ? outputHandle->GetClipBox(rect) : RGN_ERROR;
}
