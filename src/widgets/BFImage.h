#pragma once

#include <QImage>
#include <QMutex>
#include <QRectF>
#include <QSize>

#include <array>
#include <optional>

class QPainter;

// Widths of the columns and heights of the rows of a picture that are never stretched.
struct BFEdgeInsets {
    qreal top = 0;
    qreal left = 0;
    qreal bottom = 0;
    qreal right = 0;
};

inline BFEdgeInsets BFEdgeInsetsMake(qreal top, qreal left, qreal bottom, qreal right)
{
    return {top, left, bottom, right};
}

// A picture stretched to any size without distorting its corners: it is cut by the insets into nine parts (top
// row left to right, then the middle row, then the bottom row); drawn, the corners keep their size, the edges
// stretch along their side and the centre both ways. It cuts its picture once and keeps one rendering, of the
// last size drawn. Safe to draw from several threads at once.
class BFImage {
public:
    using Slices = std::array<QImage, 9>;

    // Keeps its own copy of the picture.
    BFImage(const QImage& image, BFEdgeInsets insets);
    BFImage(const BFImage&) = delete;
    BFImage& operator=(const BFImage&) = delete;

    BFEdgeInsets stretchInsets() const { return m_insets; }
    QSize size() const { return m_picture.size(); }
    const QImage& picture() const { return m_picture; }

    // The nine rectangles of a picture of `size`, y growing downward. Parts may have no width or height.
    static std::array<QRectF, 9> sliceRects(const QSizeF& size, BFEdgeInsets insets);
    // Where the nine parts go in `destination`: corners at their own size, edges and centre filling the rest.
    static std::array<QRectF, 9> destinationRects(const QRectF& destination, const Slices& slices);

    // The nine parts, cut on first use.
    Slices sliceImages();
    // Replaces the parts; none cuts them again on next use.
    void setSliceImages(const std::optional<Slices>& slices);
    // That part of the picture as a new image of its size; an empty image when the rectangle has no width or
    // height or lies outside the picture.
    QImage sliceFromRect(const QRectF& rect) const;

    // Draws the picture stretched into `destination` from the rendering of that size, made when the size is new.
    void drawInRect(QPainter& painter, const QRectF& destination);

    // The last rendering and its size (empty at first).
    QImage cachedImage() const;
    QSize cachedImageSize() const;
    // How many times the parts were cut, and how many renderings were made.
    int sliceCount() const;
    int renderCount() const;

private:
    const Slices& slicesLocked();

    const QImage m_picture;
    const BFEdgeInsets m_insets;
    mutable QMutex m_mutex;
    std::optional<Slices> m_slices;
    QImage m_cachedImage;
    QSize m_cachedImageSize;
    int m_sliceCount = 0;
    int m_renderCount = 0;
};

// Draws the nine parts into the rectangle, source over, at full opacity.
void drawNinePartImage(QPainter& painter, const QRectF& destination, const BFImage::Slices& slices);
