// SPDX-License-Identifier: MIT

#pragma once

// Icons: images in several sizes made from a program's icon resources, loaded once and kept for
// the program's life, so an HICON stays valid everywhere.

#include <sceneview/platform/draw/pixel_buffer.h>
#include <sceneview/platform/draw/win_types.h>

#include <cstdint>
#include <vector>

namespace sceneview {

class DrawingContext;
struct IconResource;

class Icon {
  public:
    // One size of the icon: its pixels and which of them are drawn (1) or left alone (0).
    struct Image {
        PixelBuffer pixels;
        std::vector<std::uint8_t> opaque;
    };

    // The images of an icon resource, decoded from its palette text.
    explicit Icon(const IconResource& resource);
    // An icon from ready images.
    explicit Icon(std::vector<Image> images);

    // How many images it has.
    int ImageCount() const { return int(images_.size()); }
    // The image at `index` (0 <= index < ImageCount()).
    const Image& GetImage(int index) const { return images_[std::size_t(index)]; }
    // The image of exactly this size, or null.
    const Image* FindImage(int width, int height) const;
    // The image to show at `size` pixels: that size, else the smallest larger one, else the
    // largest; null for an icon without images.
    const Image* BestImage(int size) const;

  private:
    std::vector<Image> images_;
};

using HICON = const Icon*;

// The sizes icons are shown at: the large one (dialogs, task switchers) and the small one
// (title bars), in pixels.
inline constexpr int kLargeIconSize = 32;
inline constexpr int kSmallIconSize = 16;

// The classic 16-colour palette of icon images, by index.
COLORREF IconPaletteColour(int index);

// The icon with this resource identifier of the installed resources, or null.
HICON LoadIcon(UINT id);
// Draws the icon at its large size (kLargeIconSize square) with its top-left corner at (x, y);
// transparent pixels are left alone. FALSE for a null context or icon.
BOOL DrawIcon(DrawingContext* dc, int x, int y, HICON icon);

}  // namespace sceneview
