// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/resource/icon.h>
#include <sceneview/platform/resource/resources.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <array>
#include <map>
#include <memory>
#include <utility>

namespace sceneview {

namespace {

// Turns icon resources into pixel images, each with a mask of one byte per pixel, and draws them.
// LoadIcon looks a resource up by number and builds its Icon once; the constructor decodes each
// source image from PNG bytes or from palette text. DrawIcon picks the image that suits the large
// size, scales it if it does not fit exactly, and passes pixels and mask to the drawing context.
// Pixels and mask must keep the same dimensions, because the mask is indexed row by row as y *
// width + x.
constexpr int kPaletteSize = 16;
constexpr char kTransparent = '.';
// The alpha from which a pixel of a PNG image counts as drawn: the classic mask has no partial
// cover.
constexpr int kHalfCover = 128;

// The position is the index that the art's characters name, so moving an entry recolours the
// icons: '9' is entry 9, red, and 'C' is 10 + 2 = 12, blue.
constexpr std::array<COLORREF, kPaletteSize> kPalette = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

// The palette index of a pixel character, or -1 for a transparent or unknown one.
int PaletteIndex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    constexpr int kFirstLetterIndex = 10;
    if (c >= 'A' && c <= 'F') return kFirstLetterIndex + (c - 'A');
    if (c >= 'a' && c <= 'f') return kFirstLetterIndex + (c - 'a');
    return -1;
}

// The pixels of a PNG image of exactly the image's size, or none.
void DecodePng(const IconImage& source, Icon::Image& image) {
    // Wraps the resource's bytes without copying them, so they must outlive the reader; all the Qt
    // objects here end with this function.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(source.png.data()),
                                               qsizetype(source.png.size()));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    // Told the format and not to guess, Qt reads the bytes with its own PNG decoder; guessing,
    // it would first load every image-format plugin it has (and Qt Svg with them) to ask each.
    QImageReader reader(&file, "png");
    reader.setAutoDetectImageFormat(false);
    QImage png;
    // Returning early is enough to leave the image transparent, since Decode has already cleared
    // the mask.
    if (!reader.read(&png)) return;
    if (png.width() != image.pixels.Width() || png.height() != image.pixels.Height()) return;
    // Gives one 32-bit word per pixel with colours not multiplied by alpha, which the QRgb access
    // below relies on.
    png.convertTo(QImage::Format_ARGB32);
    for (int y = 0; y < png.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(png.constScanLine(y));
        for (int x = 0; x < png.width(); ++x) {
            // Alpha 127 is skipped and 128 is drawn in full colour; the alpha itself is not kept.
            if (qAlpha(row[x]) < kHalfCover) continue;
            image.pixels.SetPixel(x, y, RGB(qRed(row[x]), qGreen(row[x]), qBlue(row[x])));
            image.opaque[std::size_t(y) * std::size_t(png.width()) + std::size_t(x)] = 1;
        }
    }
}

Icon::Image Decode(const IconImage& source) {
    Icon::Image image;
    // A negative size becomes 0, so the unsigned product for the mask cannot wrap to a huge
    // number.
    const int width = source.width > 0 ? source.width : 0;
    const int height = source.height > 0 ? source.height : 0;
    image.pixels.Resize(width, height);
    image.opaque.assign(std::size_t(width) * std::size_t(height), 0);
    // PNG bytes win even when they fail to decode: the rows are not tried as a fallback.
    if (!source.png.empty()) {
        DecodePng(source, image);
        return image;
    }
    for (int y = 0; y < height && std::size_t(y) < source.rows.size(); ++y) {
        const char* row = source.rows[std::size_t(y)];
        if (row == nullptr) continue;
        // The width is tested first, so characters beyond it are not read, and a short row ends at
        // its terminator.
        for (int x = 0; x < width && row[x] != '\0'; ++x) {
            if (row[x] == kTransparent) continue;
            const int index = PaletteIndex(row[x]);
            if (index < 0) continue;
            image.pixels.SetPixel(x, y, kPalette[std::size_t(index)]);
            image.opaque[std::size_t(y) * std::size_t(width) + std::size_t(x)] = 1;
        }
    }
    return image;
}

// A copy of `image` scaled to `size` by `size` pixels, nearest neighbour.
Icon::Image Scaled(const Icon::Image& image, int size) {
    Icon::Image scaled;
    scaled.pixels.Resize(size, size);
    scaled.opaque.assign(std::size_t(size) * std::size_t(size), 0);
    const int width = image.pixels.Width();
    const int height = image.pixels.Height();
    // Without source pixels there is nothing to sample, so the result is a fully transparent
    // square.
    if (width == 0 || height == 0) return scaled;
    for (int y = 0; y < size; ++y) {
        // Rounds down, so the source row stays below the height: from 48 to 32, rows 0, 1, 2 and
        // 31 read 0, 1, 3 and 46.
        const int sy = y * height / size;
        for (int x = 0; x < size; ++x) {
            const int sx = x * width / size;
            const std::size_t from = std::size_t(sy) * std::size_t(width) + std::size_t(sx);
            scaled.pixels.SetPixel(x, y, image.pixels.GetPixel(sx, sy));
            scaled.opaque[std::size_t(y) * std::size_t(size) + std::size_t(x)] = image.opaque[from];
        }
    }
    return scaled;
}

}  // namespace

Icon::Icon(const IconResource& resource) {
    for (const IconImage& source : resource.images) images_.push_back(Decode(source));
}

Icon::Icon(std::vector<Image> images) : images_(std::move(images)) {}

// The result points into the icon's own list and is valid only while that list is.
const Icon::Image* Icon::FindImage(int width, int height) const {
    for (const Image& image : images_)
        if (image.pixels.Width() == width && image.pixels.Height() == height) return &image;
    return nullptr;
}

const Icon::Image* Icon::BestImage(int size) const {
    const Image* smallestLarger = nullptr;
    const Image* largest = nullptr;
    for (const Image& image : images_) {
        const int side = image.pixels.Width();
        if (side == size && image.pixels.Height() == size) return &image;
        // Only widths are ranked, and the first of equal widths stays. For size 32, widths 16, 24
        // and 48 give 48, while 16 and 24 alone give 24.
        if (side >= size && (smallestLarger == nullptr || side < smallestLarger->pixels.Width()))
            smallestLarger = &image;
        if (largest == nullptr || side > largest->pixels.Width()) largest = &image;
    }
    return smallestLarger != nullptr ? smallestLarger : largest;
}

COLORREF IconPaletteColour(int index) {
    // An index out of range gives black, the same as index 0.
    if (index < 0 || index >= kPaletteSize) return RGB(0, 0, 0);
    return kPalette[std::size_t(index)];
}

HICON LoadIcon(UINT id) {
    // Icons are decoded once per resource table entry and kept, as handles must stay valid.
    static std::map<const IconResource*, std::unique_ptr<Icon>> loaded;
    const IconResource* resource = FindIconResource(id);
    if (resource == nullptr) return nullptr;
    // Adds an empty entry on first use, filled just below. The key is the resource's address, not
    // its number.
    std::unique_ptr<Icon>& icon = loaded[resource];
    if (!icon) icon = std::make_unique<Icon>(*resource);
    return icon.get();
}

BOOL DrawIcon(DrawingContext* dc, int x, int y, HICON icon) {
    if (dc == nullptr || icon == nullptr) return FALSE;
    const int size = kLargeIconSize;
    const Icon::Image* image = icon->BestImage(size);
    if (image == nullptr) return FALSE;
    if (image->pixels.Width() == size && image->pixels.Height() == size)
        return dc->DrawImage(x, y, image->pixels, image->opaque.data());
    const Icon::Image scaled = Scaled(*image, size);
    return dc->DrawImage(x, y, scaled.pixels, scaled.opaque.data());
}

}  // namespace sceneview
