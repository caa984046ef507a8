#include "widgets/ItemViewPainting.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QStyle>
#include <QWidget>

QImage decorationImage(const QVariant& decoration, const QSize& iconSize)
{
    if (decoration.typeId() == QMetaType::QImage)
        return decoration.value<QImage>();
    if (decoration.typeId() == QMetaType::QPixmap)
        return decoration.value<QPixmap>().toImage();
    if (decoration.typeId() == QMetaType::QIcon)
        return decoration.value<QIcon>().pixmap(iconSize).toImage();
    return QImage();
}

void drawRowPanel(QPainter& painter, QStyleOptionViewItem panel)
{
    panel.text.clear();
    panel.icon = QIcon();
    const QWidget* view = panel.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, &painter, view);
}
