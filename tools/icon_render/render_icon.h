// SPDX-License-Identifier: MIT

#pragma once

// A program's icon drawing rendered at one size: the one rendering that the build embeds and
// installs, and that the tests compare what the programs show with.

#include <QImage>
#include <QString>

namespace icon_render {

// The SVG file at `svgPath` rendered into a square of `size` pixels on transparency, as
// unpremultiplied ARGB; a null image when the file is not an SVG drawing Qt can render or the
// size is not from 1 to kMaxSize.
QImage RenderIcon(const QString& svgPath, int size);

// Far beyond any icon theme's sizes; a bound so that a mistyped size fails rather than
// allocating gigabytes.
inline constexpr int kMaxSize = 4096;

}  // namespace icon_render
