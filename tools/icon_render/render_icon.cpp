// SPDX-License-Identifier: MIT

#include "tools/icon_render/render_icon.h"

#include <QPainter>
#include <QSvgRenderer>

namespace icon_render {

namespace {

// Qt strokes a line thinner than one device pixel as a one-pixel line of another weight, and
// its coverage of a thin curve is coarse; drawn four times as large and averaged down, a
// half-pixel line at 16 pixels keeps its weight, close to what librsvg makes of the same file.
constexpr int kSupersampling = 4;

}  // namespace

QImage RenderIcon(const QString& svgPath, int size) {
    if (size <= 0 || size > kMaxSize) return {};
    QSvgRenderer svg(svgPath);
    if (!svg.isValid()) return {};
    const int large = size * kSupersampling;
    QImage image(large, large, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(0, 0, large, large));
    painter.end();
    return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

}  // namespace icon_render
