#include "lock/TRLockScreenParts.h"

#include <QPainter>

namespace {

const QColor kGreen(52, 199, 89);

} // namespace

NormalCircle::NormalCircle(qreal radius, QWidget* parent)
    : QWidget(parent)
{
    const int side = qRound(2 * radius);
    resize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NormalCircle::highlightCell()
{
    m_selected = true;
    update();
}

void NormalCircle::resetCell()
{
    m_selected = false;
    update();
}

void NormalCircle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(128, 127, 123, qRound(0.9 * 255)), 5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(5, 5, 50, 50));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(43, 43, 43, qRound(0.75 * 255)));
    painter.drawEllipse(QRectF(6, 6, 48, 48));
    if (m_selected) {
        painter.setBrush(kGreen);
        painter.drawEllipse(QRectF(15, 15, 30, 30));
    }
}

TRLockOverlay::TRLockOverlay(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TRLockOverlay::setPointsToDraw(const QList<TRLine>& lines)
{
    m_pointsToDraw = lines;
    update();
}

void TRLockOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor joint(0, 122, 255);
    for (const TRLine& line : std::as_const(m_pointsToDraw)) {
        painter.setPen(QPen(kGreen, 5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(line.fromPoint, line.toPoint);
        painter.setPen(Qt::NoPen);
        painter.setBrush(joint);
        painter.drawEllipse(line.fromPoint, 7, 7);
        if (line.isFullLength)
            painter.drawEllipse(line.toPoint, 7, 7);
    }
}
