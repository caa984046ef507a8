#pragma once

// Pieces shared by the painters of table and list rows.

#include <QImage>
#include <QStyleOptionViewItem>
#include <QVariant>

class QPainter;

// The picture of an item's decoration (an image, a pixmap or an icon), or a null image.
QImage decorationImage(const QVariant& decoration, const QSize& iconSize);

// The row's ground as the view's style paints it (plain, alternating or selected), without its text or icon.
void drawRowPanel(QPainter& painter, QStyleOptionViewItem panel);
