#include "editors/TKImageView.h"

#include "editors/TKTextTable.h"
#include "widgets/Pasteboard.h"

#include <QMouseEvent>
#include <QPainter>

TKImageView::TKImageView(QWidget* parent)
    : QWidget(parent)
{
}

void TKImageView::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void TKImageView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_stretched) {
        painter.drawImage(QRectF(rect()), m_image);
        return;
    }
    QSizeF size = m_image.size();
    if (size.width() > width() || size.height() > height())
        size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawImage(target, m_image);
}

void TKImageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_stretched = true;
    update();
    redrawPane();
}

// A second click of a double click is not a press of the button.
void TKImageView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void TKImageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_stretched = false;
    update();
    if (rect().contains(event->position().toPoint())) {
        if (!m_title.isEmpty())
            Pasteboard::generalPasteboard().putOwnString(m_title);
        if (auto* card = qobject_cast<TKTextTable*>(parentWidget()))
            card->extractAttachment(this);
    }
    redrawPane();
}

void TKImageView::redrawPane()
{
    if (QWidget* card = parentWidget(); card && card->parentWidget())
        card->parentWidget()->update();
}
