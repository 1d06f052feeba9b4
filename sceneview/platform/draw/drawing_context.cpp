// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/device_context.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/draw/pdf_device.h>
#include <sceneview/platform/draw/pixel.h>
#include <sceneview/platform/draw/svg_device.h>

#include <climits>
#include <memory>
#include <type_traits>

namespace sceneview {

// Makes contexts over a pixel buffer, a bitmap, a given device or a PDF or SVG file, and carries
// each DrawingContext call to the one or two handles it holds. Drawing and the clip box go to the
// output handle, readings and conversions to the attribute handle, and attribute setters run on
// both through SetOnBoth. With no handle attached, a call returns a fixed fallback value. The
// wrapper tests its handles only for null, while EndDoc and SurfaceOwnerFromDC ask the list of
// live contexts before touching one.
HDC CreateSurfaceDC(PixelBuffer* surface, void* owner) {
    return DeviceContext::CreateSurface(surface, owner);
}

HDC CreateCompatibleDC(HDC target) {
    static_cast<void>(target);  // every device here shares the 32-bit pixel format
    return DeviceContext::CreateMemory();
}

HDC CreateDeviceDC(Device* device) {
    return DeviceContext::CreateForDevice(device);
}

HDC CreatePdfDC(const std::string& path, Size page) {
    auto device = std::make_unique<PdfDevice>(path, page);
    // On failure the unique_ptr destroys the device here and no context is made; on success the
    // context takes it over, so DeleteDC ends both.
    if (!device->IsOpen()) return nullptr;
    return DeviceContext::CreateOwning(std::move(device));
}

HDC CreateSvgDC(const std::string& path, Size page) {
    auto device = std::make_unique<SvgDevice>(path, page);
    if (!device->IsOpen()) return nullptr;
    return DeviceContext::CreateOwning(std::move(device));
}

// The context stays live after its document ends, so DeleteDC is still due.
BOOL EndDoc(HDC dc) {
    if (!DeviceContext::IsLive(dc)) return FALSE;
    return dc->GetDevice().EndDocument();
}

BOOL DeleteDC(HDC dc) {
    return DeviceContext::Delete(dc);
}

// Null can mean a dead handle as well as a context made without an owner.
void* SurfaceOwnerFromDC(HDC dc) {
    return DeviceContext::IsLive(dc) ? dc->SurfaceOwner() : nullptr;
}

namespace {

// Runs a setter on the output context when it is a separate one, then on the attribute context,
// as the classic wrapper does; the attribute context's answer is the one returned, `none` when
// no handle is attached.
template <typename Result, typename... Params, typename... Args>
Result SetOnBoth(HDC output, HDC attribute, std::type_identity_t<Result> none,
                 Result (DeviceContext::*set)(Params...), Args... args) {
    Result old = none;
    // The setter must run once on a shared handle. A second run would return the value just set:
    // going from OPAQUE (2) to TRANSPARENT (1) would answer 1 instead of 2.
    if (output != nullptr && output != attribute) old = (output->*set)(args...);
    // Runs last so that its answer replaces the output's, which stands only when there is no
    // attribute handle.
    if (attribute != nullptr) old = (attribute->*set)(args...);
    return old;
}

}  // namespace

DrawingContext::~DrawingContext() {
    // Only the output context is deleted; a separate attribute context stays with whoever set it.
    if (outputHandle != nullptr) DeleteDC(Detach());
}

BOOL DrawingContext::Attach(HDC dc) {
    if (dc == nullptr || outputHandle != nullptr) return FALSE;
    outputHandle = dc;
    attributeHandle = dc;
    // Read once, at attachment; assigning outputHandle directly does not update it.
    printing = dc->IsPrinting();
    return TRUE;
}

HDC DrawingContext::Detach() {
    HDC dc = outputHandle;
    outputHandle = nullptr;
    attributeHandle = nullptr;
    return dc;
}

BOOL DrawingContext::CreateCompatibleDC(DrawingContext* target) {
    // Attach would refuse too, but only after a new context had been made that nobody would then
    // delete.
    if (outputHandle != nullptr) return FALSE;
    return Attach(
        sceneview::CreateCompatibleDC(target != nullptr ? target->outputHandle : nullptr));
}

Pen* DrawingContext::SelectObject(Pen* pen) {
    // The plain nullptr is accepted because type_identity_t keeps the fallback out of deduction;
    // Result comes from the setter's signature.
    return SetOnBoth(outputHandle, attributeHandle, nullptr, &DeviceContext::SelectPen, pen);
}

Bitmap* DrawingContext::SelectObject(Bitmap* bitmap) {
    return SetOnBoth(outputHandle, attributeHandle, nullptr, &DeviceContext::SelectBitmap, bitmap);
}

// LineTo moves a separate attribute context to the line's end, which keeps this reading current.
Point DrawingContext::GetCurrentPosition() const {
    return attributeHandle != nullptr ? attributeHandle->GetCurrentPosition() : Point{};
}

COLORREF DrawingContext::SetTextColor(COLORREF colour) {
    return SetOnBoth(outputHandle, attributeHandle, CLR_INVALID, &DeviceContext::SetTextColor,
                     colour);
}

COLORREF DrawingContext::GetTextColor() const {
    return attributeHandle != nullptr ? attributeHandle->GetTextColor() : CLR_INVALID;
}

// Zero is free to mean that no handle is attached, since the modes are 1 and 2.
int DrawingContext::SetBkMode(int mode) {
    return SetOnBoth(outputHandle, attributeHandle, 0, &DeviceContext::SetBkMode, mode);
}

int DrawingContext::GetBkMode() const {
    return attributeHandle != nullptr ? attributeHandle->GetBkMode() : 0;
}

COLORREF DrawingContext::SetBkColor(COLORREF colour) {
    return SetOnBoth(outputHandle, attributeHandle, CLR_INVALID, &DeviceContext::SetBkColor,
                     colour);
}

COLORREF DrawingContext::GetBkColor() const {
    return attributeHandle != nullptr ? attributeHandle->GetBkColor() : CLR_INVALID;
}

// Only the output context's background changes, so with two separate handles GetBkColor still
// reports the attribute context's own colour.
void DrawingContext::FillSolidRect(const Rect& rect, COLORREF colour) {
    if (outputHandle == nullptr) return;
    // As the classic: the fill is an opaque background, so the colour stays the background.
    outputHandle->SetBkColor(colour);
    outputHandle->FillRect(rect, colour);
}

void DrawingContext::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) {
    // Summed in 64 bits because x + cx can exceed an int: 2147483000 + 1000 gives 2147484000,
    // which is then clamped to 2147483647.
    const std::int64_t right = std::int64_t(x) + cx;
    const std::int64_t bottom = std::int64_t(y) + cy;
    FillSolidRect(Rect{x, y, ClampToInt(right), ClampToInt(bottom)}, colour);
}

BOOL DrawingContext::TextOut(int x, int y, const char* text, int length) {
    return outputHandle != nullptr ? outputHandle->TextOut(x, y, text, length) : FALSE;
}

BOOL DrawingContext::TextOut(int x, int y, const std::string& text) {
    // A longer size would not survive the conversion to int below.
    if (text.size() > std::size_t(INT_MAX)) return FALSE;
    return TextOut(x, y, text.data(), int(text.size()));
}

Size DrawingContext::GetTextExtent(const std::string& text) const {
    if (attributeHandle == nullptr || text.size() > std::size_t(INT_MAX)) return Size{};
    return attributeHandle->GetTextExtent(text.data(), int(text.size()));
}

BOOL DrawingContext::BitBlt(int x, int y, int width, int height, DrawingContext* source,
                            int xSource, int ySource, std::uint32_t rop) {
    if (outputHandle == nullptr || source == nullptr) return FALSE;
    // The pixels come from where the source draws, not from its attribute handle.
    return outputHandle->BitBlt(x, y, width, height, source->outputHandle, xSource, ySource, rop);
}

BOOL DrawingContext::DrawImage(int x, int y, const PixelBuffer& image, const std::uint8_t* opaque) {
    return outputHandle != nullptr ? outputHandle->DrawImage(x, y, image, opaque) : FALSE;
}

// Choose the mode before setting extents, which are ignored in MM_TEXT.
int DrawingContext::SetMapMode(int mode) {
    return SetOnBoth(outputHandle, attributeHandle, 0, &DeviceContext::SetMapMode, mode);
}

int DrawingContext::GetMapMode() const {
    return attributeHandle != nullptr ? attributeHandle->GetMapMode() : 0;
}

// The fallback (0, 0) is also a valid origin; GetMapMode returning 0 tells a missing handle apart.
Point DrawingContext::SetWindowOrg(int x, int y) {
    return SetOnBoth(outputHandle, attributeHandle, Point{}, &DeviceContext::SetWindowOrg, x, y);
}

Point DrawingContext::GetWindowOrg() const {
    return attributeHandle != nullptr ? attributeHandle->GetWindowOrg() : Point{};
}

Point DrawingContext::SetViewportOrg(int x, int y) {
    return SetOnBoth(outputHandle, attributeHandle, Point{}, &DeviceContext::SetViewportOrg, x, y);
}

Point DrawingContext::GetViewportOrg() const {
    return attributeHandle != nullptr ? attributeHandle->GetViewportOrg() : Point{};
}

// An empty Size means either a refused zero extent or no handle.
Size DrawingContext::SetWindowExt(int cx, int cy) {
    return SetOnBoth(outputHandle, attributeHandle, Size{}, &DeviceContext::SetWindowExt, cx, cy);
}

Size DrawingContext::GetWindowExt() const {
    return attributeHandle != nullptr ? attributeHandle->GetWindowExt() : Size{};
}

Size DrawingContext::SetViewportExt(int cx, int cy) {
    return SetOnBoth(outputHandle, attributeHandle, Size{}, &DeviceContext::SetViewportExt, cx, cy);
}

Size DrawingContext::GetViewportExt() const {
    return attributeHandle != nullptr ? attributeHandle->GetViewportExt() : Size{};
}

// The result matches where drawing lands only while both handles share one mapping, which the
// paired setters maintain.
BOOL DrawingContext::LPtoDP(Point* points, int count) const {
    return attributeHandle != nullptr ? attributeHandle->LPtoDP(points, count) : FALSE;
}

BOOL DrawingContext::DPtoLP(Point* points, int count) const {
    return attributeHandle != nullptr ? attributeHandle->DPtoLP(points, count) : FALSE;
}

// Without a handle, rect is left untouched.
int DrawingContext::GetClipBox(Rect* rect) const {
    return outputHandle != nullptr ? outputHandle->GetClipBox(rect) : RGN_ERROR;
}

}  // namespace sceneview
