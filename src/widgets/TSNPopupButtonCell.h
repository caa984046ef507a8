#pragma once

#include "widgets/BFImage.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class QPainter;

// The look of the custom pop-up buttons: a background picture stretched without distorting its corners (the right
// 40 pixels, where the arrows are, keep their size), an icon at the left (another while pressed), a grey frame,
// and the title moved right of the icon. Rectangles are in the button's coordinates, y growing downward.
class TSNPopupButtonCell {
public:
    static constexpr int kIconSide = 20;
    static constexpr qreal kIconX = 30;
    static constexpr qreal kIconDrop = 2;
    static constexpr qreal kTitleOffsetWithIcon = 55;
    static constexpr qreal kTitleOffset = 5;
    static constexpr BFEdgeInsets kBackgroundInsets{2, 2, 2, 40};

    TSNPopupButtonCell();

    // A stretchable copy of the picture; a null picture clears the background.
    void setBackgroundImage(const QImage& image);
    const std::shared_ptr<BFImage>& backgroundImage() const { return m_background; }
    // The application picture of that name as the background, when the name is new.
    void setBackgroundImageName(const QString& name);
    QString backgroundImageName() const { return m_backgroundName; }

    // Kept as given with fitImageToSize, otherwise fitted into 20 by 20.
    void setIconImage(const QImage& image);
    const QImage& iconImage() const { return m_icon; }
    void setIconAlternateImage(const QImage& image) { m_alternateIcon = image; }
    const QImage& iconAlternateImage() const { return m_alternateIcon; }
    void setFitImageToSize(bool fit) { m_fitImageToSize = fit; }
    bool fitImageToSize() const { return m_fitImageToSize; }

    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    bool isPopupHighlighted() const { return m_highlighted; }

    void setCellBorder(bool border) { m_cellBorder = border; }
    bool cellBorder() const { return m_cellBorder; }
    void setBorderColor(const QColor& color) { m_borderColor = color; }
    QColor borderColor() const { return m_borderColor; }
    // Filled over the background when valid.
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }
    QColor backgroundColor() const { return m_backgroundColor; }

    // When the name or size changes, the title font becomes that resource font (none when it is missing).
    void setFontName(const QString& name);
    QString fontName() const { return m_fontName; }
    void setFontSize(int size);
    int fontSize() const { return m_fontSize; }
    const std::optional<QFont>& font() const { return m_font; }

    // The icon shown now: the alternate one while pressed, when there is one.
    QImage shownIcon() const;
    // Where an icon of `icon` size goes in `frame`: 30 from the left (0 with fitted icons), 2 below the centre.
    static QRectF iconRect(const QRectF& frame, const QSizeF& icon, bool fitImageToSize);
    // The title's area: the frame moved right by 55 with an icon, by 5 without.
    QRectF titleRect(const QRectF& frame) const;

    void drawBezel(QPainter& painter, const QRectF& frame) const;

private:
    void updateFont();

    std::shared_ptr<BFImage> m_background;
    QString m_backgroundName;
    QImage m_icon;
    QImage m_alternateIcon;
    bool m_fitImageToSize = false;
    bool m_highlighted = false;
    bool m_cellBorder = true;
    QColor m_borderColor;
    QColor m_backgroundColor;
    QString m_fontName;
    int m_fontSize = 0;
    std::optional<QFont> m_font;
};
