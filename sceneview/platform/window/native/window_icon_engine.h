// SPDX-License-Identifier: MIT

#pragma once

#include <sceneview/platform/resource/icon.h>

#include <QIconEngine>
#include <vector>

namespace sceneview {

// A window's icon as Qt asks for it: each pixmap is made from the icons' images when asked for
// and not kept. A QIcon of ready pixmaps would hold a copy of every size for the window's life,
// beside the images the icons keep themselves; the window manager takes them once, and the
// largest size alone is a quarter of a megabyte. Every mode and state shows the normal images.
// The icons must outlive the engine, as loaded icons do.
class WindowIconEngine : public QIconEngine {
  public:
    explicit WindowIconEngine(std::vector<HICON> icons);

    QIconEngine* clone() const override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;

  private:
    // The image shown at `size`: that size, else the smallest larger one, else the largest.
    const Icon::Image* Best(const QSize& size) const;

    std::vector<HICON> icons_;
};

}  // namespace sceneview
