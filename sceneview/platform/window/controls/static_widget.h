// SPDX-License-Identifier: MIT

#pragma once

// The Qt widget behind a static control: a text, with '&' taken as a mnemonic prefix unless the
// control says otherwise, or an icon. Private to the platform.

#include <sceneview/platform/draw/win_types.h>
#include <sceneview/platform/resource/icon.h>

#include <QImage>
#include <QString>
#include <QWidget>

namespace sceneview {

class StaticWidget : public QWidget {
  public:
    // A static control inside `parent` with the control's SS_* style.
    StaticWidget(QWidget* parent, UINT style);

    // The text of a text control.
    void SetText(const QString& text);
    const QString& Text() const { return text_; }
    // The icon shown by an SS_ICON control.
    void SetIcon(HICON icon);
    HICON GetIcon() const { return icon_; }
    // The text as it is drawn: prefix characters removed and the mnemonic's position, or -1.
    static QString DisplayText(const QString& text, bool prefix, int* mnemonicIndex);
    // An icon image with its transparent pixels as alpha 0.
    static QImage ToQImage(const Icon::Image& image);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    UINT style_;
    QString text_;
    HICON icon_ = nullptr;
};

}  // namespace sceneview
