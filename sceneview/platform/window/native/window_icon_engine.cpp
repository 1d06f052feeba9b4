// SPDX-License-Identifier: MIT

#include <sceneview/platform/window/controls/static_widget.h>
#include <sceneview/platform/window/native/window_icon_engine.h>

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <utility>

namespace sceneview {

// Serves a window's icon to Qt from the images of several loaded icons. Best picks one image
// across them for the wanted size, actualSize derives the size it is shown at, and pixmap converts
// and scales it for paint to draw. Nothing is cached, so each request chooses again, and a clone
// uses the same icon handles.
WindowIconEngine::WindowIconEngine(std::vector<HICON> icons) : icons_(std::move(icons)) {}

QIconEngine* WindowIconEngine::clone() const {
    return new WindowIconEngine(icons_);
}

QList<QSize> WindowIconEngine::availableSizes(QIcon::Mode, QIcon::State) {
    QList<QSize> sizes;
    for (HICON icon : icons_) {
        for (int i = 0; i < icon->ImageCount(); ++i) {
            const PixelBuffer& pixels = icon->GetImage(i).pixels;
            const QSize size(pixels.Width(), pixels.Height());
            // Icons may hold the same size twice; it is listed once, and empty images are left
            // out.
            if (!size.isEmpty() && !sizes.contains(size)) sizes.push_back(size);
        }
    }
    return sizes;
}

const Icon::Image* WindowIconEngine::Best(const QSize& size) const {
    const Icon::Image* best = nullptr;
    int bestSide = 0;
    // The longer side decides: a request of 16 by 32 looks for 32.
    const int wanted = std::max(size.width(), size.height());
    for (HICON icon : icons_) {
        const Icon::Image* image = icon->BestImage(wanted);
        if (image == nullptr) continue;
        const int side = std::max(image->pixels.Width(), image->pixels.Height());
        // The same rule across the icons: the wanted size, else the smallest larger, else the
        // largest.
        const bool fits = side >= wanted;
        const bool bestFits = bestSide >= wanted;
        // For 32 wanted and sides 16, 48, 32, 24 in turn: 16 is taken as the first, 48 because it
        // fits, 32 as the smaller fit, and 24 is refused. On equal sides the earlier icon stays.
        const bool better = best == nullptr || (fits && (!bestFits || side < bestSide)) ||
                            (!fits && !bestFits && side > bestSide);
        if (better) {
            best = image;
            bestSide = side;
        }
    }
    return best;
}

QSize WindowIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    const Icon::Image* image = Best(size);
    if (image == nullptr) return {};
    // A 64 by 32 image asked for at 32 by 32 gives 32 by 16.
    const QSize own(image->pixels.Width(), image->pixels.Height());
    // Larger images are shown scaled down to fit; smaller ones as they are.
    return own.width() > size.width() || own.height() > size.height()
               ? own.scaled(size, Qt::KeepAspectRatio)
               : own;
}

QPixmap WindowIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    const Icon::Image* image = Best(size);
    if (image == nullptr) return {};
    QImage shown = StaticWidget::ToQImage(*image);
    const QSize fitted = actualSize(size, mode, state);
    // The proportions are already settled in the fitted size, so scaling hits it exactly.
    if (fitted != shown.size())
        shown = shown.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(std::move(shown));
}

void WindowIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                             QIcon::State state) {
    const QPixmap shown = pixmap(rect.size(), mode, state);
    // Without an image the pixmap is null and nothing is drawn.
    painter->drawPixmap(rect, shown);
}

}  // namespace sceneview
