#pragma once

#include "widgets/ButtonCell.h"

// A background picture stretched over the button, framed by a grey line, with a small image beside or above a
// title that sits 3 pixels above the bottom edge.
class TSNGreyButtonCell : public ButtonCell {
public:
    static constexpr qreal kInset = 5;
    static constexpr int kImageSide = 20;
    static constexpr int kImageAboveSide = 16;
    static constexpr qreal kTitleBottomGap = 3;

    // Starts with the application picture "button-background".
    TSNGreyButtonCell();

    void setBackgroundImage(const QImage& image) { m_background = image; }
    const QImage& backgroundImage() const { return m_background; }

    // Keeps the picture fitted into 20 by 20, its proportions kept and the margins transparent.
    void setImage(const QImage& image) override;

    void drawBezel(QPainter& painter, const QRectF& frame, bool highlighted) const override;
    QRectF imageRect(const QSizeF& bounds, qreal titleWidth) const override;
    QRectF titleRect(const QRectF& bounds, const QSizeF& title) const override;

    static QRectF imageRectFor(const QSizeF& bounds, qreal titleWidth, ImagePosition position);
    static QRectF titleRectFor(const QRectF& bounds, const QSizeF& title, bool imageBeside);

private:
    QImage m_background;
};
