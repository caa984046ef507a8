#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

class QPainter;

// The look of a button, kept apart from the button widget: it paints the bezel and says where the image and the
// title go. All rectangles are in the button's own coordinates, y growing downward.
class ButtonCell {
public:
    enum class ImagePosition { Left, Above };

    virtual ~ButtonCell();

    // Some cells keep the image in a form of their own (a fixed size), so the given one may not be kept as it is.
    virtual void setImage(const QImage& image) { m_image = image; }
    const QImage& image() const { return m_image; }
    void setImagePosition(ImagePosition position) { m_imagePosition = position; }
    ImagePosition imagePosition() const { return m_imagePosition; }

    // Cells that have a selected look take the button's selected state; the others ignore it.
    virtual bool acceptsSelected() const { return false; }
    virtual void setSelected(bool) { }

    // Never opaque: the window shows through round corners and transparent pictures.
    bool isOpaque() const { return false; }

    virtual void drawBezel(QPainter& painter, const QRectF& frame, bool highlighted) const = 0;
    // Where the image goes for a button of `bounds` whose title is `titleWidth` wide; empty without an image.
    virtual QRectF imageRect(const QSizeF& bounds, qreal titleWidth) const = 0;
    // The area a title of `title` size is drawn in, by its alignment and vertically centred: the whole button
    // unless the cell places the title itself.
    virtual QRectF titleRect(const QRectF& bounds, const QSizeF& title) const;

    // Draws the image into imageRect() with smooth scaling.
    void drawImage(QPainter& painter, const QSizeF& bounds, qreal titleWidth) const;

private:
    QImage m_image;
    ImagePosition m_imagePosition = ImagePosition::Left;
};
