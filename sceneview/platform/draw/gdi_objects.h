// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// Drawing objects that are created, selected into contexts and deleted, like GDI objects: pens
/// and bitmaps. Live counts are kept so that tests and soak runs can see leaks.

#include <sceneview/platform/draw/drawing_constants.h>
#include <sceneview/platform/draw/paint_styles.h>
#include <sceneview/platform/draw/pixel_buffer.h>
#include <sceneview/platform/draw/win_types.h>
#include <sceneview/scene_export.h>

namespace sceneview {

class DrawingContext;

/// How many pens, bitmaps and device contexts exist; stock objects are not counted.
struct GdiCounts {
    int pens = 0;            ///< live pens
    int bitmaps = 0;         ///< live bitmaps
    int deviceContexts = 0;  ///< live device contexts
    /// Field by field.
    friend bool operator==(const GdiCounts&, const GdiCounts&) = default;
};

/// The live counts, for leak checks.
SCENEVIEW_SCENE_EXPORT GdiCounts GdiLiveCounts();
/// How many pens and bitmaps exist; GdiLiveCounts adds the contexts.
///@{
SCENEVIEW_SCENE_EXPORT int LivePenCount();
SCENEVIEW_SCENE_EXPORT int LiveBitmapCount();
///@}

/// The base of pens and bitmaps: owns the object's resource until DeleteObject.
class SCENEVIEW_SCENE_EXPORT GdiObject {
  public:
    GdiObject() = default;
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    virtual ~GdiObject() = default;

    /// Releases the resource; a context it is selected into falls back to its stock object.
    /// FALSE when there was nothing to delete. Stock objects are never deleted.
    BOOL DeleteObject();
    /// TRUE between a successful create and DeleteObject.
    BOOL IsCreated() const { return created_ ? TRUE : FALSE; }

  protected:
    /// Frees what the derived class holds; called once per successful create.
    virtual void ReleaseResource() = 0;
    /// Marks the object as holding a resource.
    void MarkCreated() { created_ = true; }
    /// Marks a platform-owned object that DeleteObject leaves alone.
    void MarkStock() { stock_ = true; }
    /// TRUE for an object MarkStock marked.
    bool IsStock() const { return stock_; }

  private:
    friend class DeviceContext;
    // Set by the first context made: DeleteObject calls it for an object still selected, so
    // objects need not know the contexts that hold them.
    static inline void (*deselectEverywhere_)(GdiObject* object) = nullptr;
    bool created_ = false;
    bool stock_ = false;
    int selections_ = 0;  // contexts this object is selected into
};

/// A pen: style PS_SOLID or PS_DASH, width in pixels, colour.
class SCENEVIEW_SCENE_EXPORT Pen : public GdiObject {
  public:
    /// An empty pen, to be created with CreatePen.
    Pen() = default;
    /// A created pen.
    Pen(int style, int width, COLORREF colour);
    ~Pen() override;

    /// Creates the pen; FALSE when it already holds one. Unknown styles draw solid.
    BOOL CreatePen(int style, int width, COLORREF colour);

    /// The pen's style, width and colour.
    ///@{
    int Style() const { return line_.penStyle; }
    int Width() const { return line_.penWidth; }
    COLORREF Colour() const { return line_.penColour; }
    ///@}
    /// All three, as a line takes them.
    const PenStyle& Line() const { return line_; }

    /// The black 1-pixel solid pen every context starts with.
    static Pen* Stock();

  protected:
    void ReleaseResource() override;

  private:
    PenStyle line_{PS_SOLID, 1, RGB(0, 0, 0)};
};

/// A bitmap: pixels a memory context draws into once the bitmap is selected into it.
class SCENEVIEW_SCENE_EXPORT Bitmap : public GdiObject {
  public:
    /// The largest bitmap CreateCompatibleBitmap makes (1 GiB of pixels); larger requests fail.
    static constexpr long long kMaxPixels = 1LL << 28;

    Bitmap() = default;
    ~Bitmap() override;

    /// Creates a bitmap with the pixel format of `dc`'s device; width or height 0 or below give
    /// an empty bitmap. The contents start unspecified, as the classic ones: black when the memory
    /// is new, the old pixels when it is recycled storage. FALSE when `dc` is null, the bitmap
    /// already exists or the size is above kMaxPixels.
    BOOL CreateCompatibleBitmap(DrawingContext* dc, int width, int height);

    /// The pixels; an empty buffer before creation.
    ///@{
    PixelBuffer& Pixels() { return pixels_; }
    const PixelBuffer& Pixels() const { return pixels_; }
    ///@}
    /// Width and height in pixels.
    Size GetSize() const { return Size{pixels_.Width(), pixels_.Height()}; }

    /// The 1x1 bitmap a memory context starts with.
    static Bitmap* Stock();

    /// Whether deleted bitmaps hand their storage to a small pool keyed by size, so the next
    /// bitmap of that size needs no allocation (on by default). Turning it off empties the pool.
    static void SetStoragePooling(bool enabled);

  protected:
    void ReleaseResource() override;

  private:
    PixelBuffer pixels_;
};

}  // namespace sceneview
