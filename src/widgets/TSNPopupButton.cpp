#include "widgets/TSNPopupButton.h"

#include <QPainter>

TSNPopupButton::TSNPopupButton(QWidget* parent)
    : QComboBox(parent)
{
}

void TSNPopupButton::setBackgroundImageName(const QString& name)
{
    m_cell.setBackgroundImageName(name);
    update();
}

void TSNPopupButton::setFitImageToSize(bool fit)
{
    m_cell.setFitImageToSize(fit);
    update();
}

void TSNPopupButton::setCellBorder(bool border)
{
    m_cell.setCellBorder(border);
    update();
}

void TSNPopupButton::setBorderColor(const QColor& color)
{
    m_cell.setBorderColor(color);
    update();
}

void TSNPopupButton::setFontName(const QString& name)
{
    m_cell.setFontName(name);
    takeCellFont();
}

void TSNPopupButton::setFontSize(int size)
{
    m_cell.setFontSize(size);
    takeCellFont();
}

void TSNPopupButton::takeCellFont()
{
    if (m_cell.font())
        setFont(*m_cell.font());
    update();
}

void TSNPopupButton::setIconImage(const QImage& image)
{
    m_cell.setIconImage(image);
    update();
}

void TSNPopupButton::setIconAlternateImage(const QImage& image)
{
    m_cell.setIconAlternateImage(image);
    update();
}

void TSNPopupButton::setHighlighted(bool highlighted)
{
    m_cell.setHighlighted(highlighted);
    update();
}

void TSNPopupButton::showPopup()
{
    setHighlighted(true);
    QComboBox::showPopup();
}

void TSNPopupButton::hidePopup()
{
    QComboBox::hidePopup();
    setHighlighted(false);
}

void TSNPopupButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF frame(rect());
    m_cell.drawBezel(painter, frame);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::ButtonText));
    const QRectF title = m_cell.titleRect(frame);
    // A long title stops short of the arrows in the background's right cap.
    const qreal room = frame.right() - TSNPopupButtonCell::kBackgroundInsets.right - title.left();
    const QString shown = fontMetrics().elidedText(currentText(), Qt::ElideRight, int(std::max<qreal>(0, room)));
    painter.drawText(title, int(Qt::AlignLeft | Qt::AlignVCenter), shown);
}
