#include "lock/TKPasswordStrengthMeter.h"

#include "widgets/Bundle.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Draws "<colour>ProgressLeft/Mid/Right.png" over [0, width): caps C wide at both ends, the middle between them.
void drawBar(QPainter& painter, const QString& colour, qreal top, qreal width, qreal capWidth)
{
    const qreal cap = TKPasswordStrengthMeter::kBarHeight / 2;
    const qreal middleWidth = std::ceil(width - 2 * cap + 1);
    painter.drawImage(QRectF(0, top, capWidth, TKPasswordStrengthMeter::kBarHeight),
        Bundle::imageNamed(colour + QStringLiteral("ProgressLeft.png")));
    painter.drawImage(QRectF(cap, top, std::max<qreal>(middleWidth, 0), TKPasswordStrengthMeter::kBarHeight),
        Bundle::imageNamed(colour + QStringLiteral("ProgressMid.png")));
    painter.drawImage(QRectF(width - cap, top, capWidth, TKPasswordStrengthMeter::kBarHeight),
        Bundle::imageNamed(colour + QStringLiteral("ProgressRight.png")));
}

} // namespace

TKPasswordStrengthMeter::TKPasswordStrengthMeter(QWidget* parent)
    : QWidget(parent)
{
}

void TKPasswordStrengthMeter::setStrenth(float value)
{
    m_progress = std::min(std::max(value, m_minValue), m_maxValue);
    update();
}

QColor TKPasswordStrengthMeter::chooseClorForValue(float value) const
{
    if (value < 0.2f)
        return QColor(Qt::red);
    if (value < 0.4f)
        return QColor(255, 128, 0);
    if (value < 0.6f)
        return QColor(Qt::magenta);
    if (value < 0.8f)
        return QColor(Qt::green);
    return palette().color(QPalette::Highlight);
}

QString TKPasswordStrengthMeter::fillColourName(float progress)
{
    if (progress < 0.25f)
        return QStringLiteral("red");
    if (progress < 0.5f)
        return QStringLiteral("orange");
    if (progress < 0.75f)
        return QStringLiteral("yellow");
    return QStringLiteral("green");
}

void TKPasswordStrengthMeter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal top = (height() - kBarHeight) / 2;
    const qreal cap = kBarHeight / 2;
    drawBar(painter, QStringLiteral("white"), top, width(), cap);
    if (m_progress == 0)
        return;
    drawBar(painter, fillColourName(m_progress), top, qreal(m_progress) * width(), std::ceil(cap));
}
