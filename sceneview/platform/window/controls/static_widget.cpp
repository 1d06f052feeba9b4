// SPDX-License-Identifier: MIT

#include <sceneview/platform/window/controls/static_widget.h>
#include <sceneview/platform/window/device_pixels.h>
#include <sceneview/platform/window/messages.h>

#include <QImage>
#include <QPainter>
#include <QTextLayout>

namespace sceneview {

namespace {

constexpr char16_t kPrefix = u'&';

}  // namespace

StaticWidget::StaticWidget(QWidget* parent, UINT style) : QWidget(parent), style_(style) {
    setFocusPolicy(Qt::NoFocus);
}

void StaticWidget::SetText(const QString& text) {
    text_ = text;
    update();
}

QImage StaticWidget::ToQImage(const Icon::Image& image) {
    const PixelBuffer& pixels = image.pixels;
    QImage shown(pixels.Width(), pixels.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < pixels.Height(); ++y) {
        for (int x = 0; x < pixels.Width(); ++x) {
            const std::size_t index = std::size_t(y) * std::size_t(pixels.Width()) + std::size_t(x);
            const bool opaque = index < image.opaque.size() && image.opaque[index] != 0;
            shown.setPixel(x, y, opaque ? pixels.Data()[index] : 0u);
        }
    }
    return shown;
}

void StaticWidget::SetIcon(HICON icon) {
    icon_ = icon;
    update();
}

QString StaticWidget::DisplayText(const QString& text, bool prefix, int* mnemonicIndex) {
    if (mnemonicIndex != nullptr) *mnemonicIndex = -1;
    if (!prefix) return text;
    // "&&" shows one '&'; "&x" shows x underlined; a lone '&' at the end is dropped.
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != kPrefix) {
            shown.append(text[i]);
            continue;
        }
        if (i + 1 >= text.size()) break;
        ++i;
        if (text[i] != kPrefix && mnemonicIndex != nullptr && *mnemonicIndex < 0)
            *mnemonicIndex = int(shown.size());
        shown.append(text[i]);
    }
    return shown;
}

void StaticWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const UINT type = style_ & SS_TYPEMASK;
    if (type == SS_ICON) {
        if (icon_ == nullptr) return;
        // The image made for the device pixels the icon covers: at ratio 2 the 64-pixel art, not
        // the 32-pixel art enlarged. Between two sizes the next larger one is scaled down
        // smoothly; only an icon with no image that large is enlarged, pixel for pixel. The
        // painter's own scale counts, as a grab into a denser image paints denser too.
        const QRect shown(0, 0, kLargeIconSize, kLargeIconSize);
        const double ratio =
            painter.deviceTransform().mapRect(QRectF(shown)).width() / shown.width();
        const int devicePixels = DevicePixels(ratio).ToDevice(kLargeIconSize);
        const Icon::Image* image = icon_->BestImage(devicePixels);
        if (image == nullptr) return;
        painter.setRenderHint(QPainter::SmoothPixmapTransform,
                              image->pixels.Width() > devicePixels);
        painter.drawImage(shown, ToQImage(*image));
        return;
    }

    int mnemonic = -1;
    const QString text = DisplayText(text_, (style_ & SS_NOPREFIX) == 0, &mnemonic);
    int flags = Qt::AlignTop;
    if (type == SS_CENTER)
        flags |= Qt::AlignHCenter | Qt::TextWordWrap;
    else if (type == SS_RIGHT)
        flags |= Qt::AlignRight | Qt::TextWordWrap;
    else if (type == SS_LEFTNOWORDWRAP)
        flags |= Qt::AlignLeft;
    else
        flags |= Qt::AlignLeft | Qt::TextWordWrap;

    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.setFont(font());
    if (mnemonic < 0) {
        painter.drawText(rect(), flags, text);
        return;
    }
    // Qt underlines a mnemonic only for its own '&' markup, so the processed text goes back to
    // that markup with every other '&' doubled.
    QString markup;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == mnemonic) markup.append(kPrefix);
        markup.append(text[i]);
        if (text[i] == kPrefix) markup.append(kPrefix);
    }
    painter.drawText(rect(), flags | Qt::TextShowMnemonic, markup);
}

}  // namespace sceneview
