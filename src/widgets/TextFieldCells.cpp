#include "widgets/TextFieldCells.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const QColor kFrameBlue = QColor::fromRgbF(0.0f, 122.0f / 255.0f, 251.0f / 255.0f);

QColor frameBlue(float alpha)
{
    QColor colour = kFrameBlue;
    colour.setAlphaF(alpha);
    return colour;
}

// The vertical margins that put the text in `adjusted`, never less than a line: a field lower than its inset keeps
// its text centred and readable rather than squeezed out of sight.
int verticalMargin(const QRectF& bounds, const QRectF& adjusted, qreal lineHeight)
{
    const qreal inset = adjusted.top() - bounds.top();
    const qreal mostThatShowsALine = std::max<qreal>(0, (bounds.height() - lineHeight) / 2);
    return int(std::floor(std::clamp<qreal>(inset, 0, mostThatShowsALine)));
}

} // namespace

void CentredTextLineEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    placeText();
}

void CentredTextLineEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        placeText();
}

TSNTextFieldCell::TSNTextFieldCell(QWidget* parent)
    : CentredTextLineEdit(parent)
{
    // The box is painted here; the line edit paints only its text.
    setFrame(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    placeText();
}

void TSNTextFieldCell::configureUI()
{
    m_backgroundColor = Qt::white;
    m_borderColor = frameBlue(1.0f);
    m_borderWidth = 0.5;
    m_cornerRadius = 3.0;
    update();
}

void TSNTextFieldCell::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    update();
}

void TSNTextFieldCell::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    update();
}

void TSNTextFieldCell::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

QRectF TSNTextFieldCell::adjustedFrameToVerticallyCenterText(const QRectF& frame, qreal textHeight)
{
    const qreal dy = std::trunc((frame.height() - textHeight) / 2 - 2);
    return frame.adjusted(6, dy, -6, -dy);
}

void TSNTextFieldCell::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_cornerRadius, m_cornerRadius);
        if (m_backgroundColor.isValid())
            painter.fillPath(path, m_backgroundColor);
        if (m_borderColor.isValid())
            painter.strokePath(path, QPen(m_borderColor, 1.0));
    }
    QLineEdit::paintEvent(event);
}

QMargins TSNTextFieldCell::textMarginsFor(const QRectF& bounds) const
{
    const qreal lineHeight = QFontMetricsF(font()).height();
    const QRectF adjusted = adjustedFrameToVerticallyCenterText(bounds, lineHeight);
    const int vertical = verticalMargin(bounds, adjusted, lineHeight);
    return QMargins(6, vertical, 6, vertical);
}

TSNSecureTextFieldCell::TSNSecureTextFieldCell(QWidget* parent)
    : CentredTextLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    placeText();
}

void TSNSecureTextFieldCell::configureUI()
{
    m_borderColor = frameBlue(0.7f);
    m_borderWidth = 1.5;
    m_cornerRadius = 3.0;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::white);
    setPalette(palette);
}

QRectF TSNSecureTextFieldCell::adjustedFrameToVerticallyCenterText(const QRectF& frame, qreal ascender, qreal descender)
{
    const qreal dy = std::floor((frame.height() - (ascender - descender)) / 2) + 10;
    return frame.adjusted(0, dy, 0, -dy);
}

QMargins TSNSecureTextFieldCell::textMarginsFor(const QRectF& bounds) const
{
    const QFontMetricsF metrics(font());
    // Qt counts the descent downward as a positive number.
    const QRectF adjusted = adjustedFrameToVerticallyCenterText(bounds, metrics.ascent(), -metrics.descent());
    const int vertical = verticalMargin(bounds, adjusted, metrics.height());
    return QMargins(0, vertical, 0, vertical);
}

TSNSearchFieldCell::TSNSearchFieldCell(QWidget* parent)
    : QLineEdit(parent)
{
}

void TSNSearchFieldCell::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
    }
    QLineEdit::paintEvent(event);
}
