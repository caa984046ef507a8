#pragma once

#include "widgets/ButtonCell.h"

#include <QColor>

// A rounded, coloured bezel with its own colour for the pressed and selected looks and a border; the image sits
// in the middle of the free space left of the title, or centred above it.
class TSNButtonCell : public ButtonCell {
public:
    static constexpr qreal kImageInset = 15;
    static constexpr qreal kImageTitleGap = 4;

    TSNButtonCell();

    // A new colour also replaces the pressed colour with its half-bright form; the same colour again keeps a
    // pressed colour that was set directly.
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_background; }
    void setMaskedBackgroundColor(const QColor& color) { m_masked = color; }
    QColor maskedBackgroundColor() const { return m_masked; }
    // Used for the pressed and selected looks when valid.
    void setHighligtedBackgroundColor(const QColor& color) { m_highlighted = color; }
    QColor highligtedBackgroundColor() const { return m_highlighted; }
    void setBorderColor(const QColor& color) { m_borderColor = color; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderWidth(qreal width) { m_borderWidth = width; }
    qreal borderWidth() const { return m_borderWidth; }
    void setCornerRadius(qreal radius) { m_cornerRadius = radius; }
    qreal cornerRadius() const { return m_cornerRadius; }

    bool acceptsSelected() const override { return true; }
    void setSelected(bool selected) override { m_selected = selected; }
    bool selected() const { return m_selected; }

    // The same hue, saturation and alpha at half the brightness (HSV value); colours of other models convert to
    // RGB first.
    static QColor maskedColor(const QColor& color);
    // The bezel's colour in a state.
    QColor fillColor(bool highlighted) const;

    void drawBezel(QPainter& painter, const QRectF& frame, bool highlighted) const override;
    QRectF imageRect(const QSizeF& bounds, qreal titleWidth) const override;
    // Beside an image the title is centred in the room right of it; below one, in the room under it.
    QRectF titleRect(const QRectF& bounds, const QSizeF& title) const override;

    // Where an image of `image` size goes: beside the title, vertically centred, or above it, a third of the free
    // height down less 5.
    static QRectF imageRectFor(const QSizeF& bounds, qreal titleWidth, const QSizeF& image, ImagePosition position);

private:
    QColor m_background;
    QColor m_masked;
    QColor m_highlighted;
    QColor m_borderColor;
    qreal m_borderWidth = 1.0;
    qreal m_cornerRadius = 0;
    bool m_selected = false;
};
