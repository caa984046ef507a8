#include "widgets/WaitOverlay.h"

#include <QEvent>
#include <QPainter>
#include <QTimerEvent>

#include <algorithm>

namespace {

constexpr int kWaitIndicatorSpokes = 12;
constexpr int kWaitIndicatorIntervalMs = 80;

} // namespace

QWidget* viewWithIdentifier(const QWidget& view, const QString& identifier)
{
    return view.findChild<QWidget*>(identifier, Qt::FindDirectChildrenOnly);
}

void displayWaitAnimation(QWidget& view)
{
    QWidget* overlay = viewWithIdentifier(view, kWaitOverlayIdentifier);
    if (!overlay)
        overlay = new TSNWaitOverlay(view);
    overlay->raise();
    overlay->show();
    if (auto* indicator = qobject_cast<TSNWaitIndicator*>(viewWithIdentifier(*overlay, kWaitOverlayIdentifier)))
        indicator->startAnimation();
}

void hideWaitAnimation(QWidget& view)
{
    // Deleted now, not later, so a display right after makes a new veil rather than finding this one.
    delete viewWithIdentifier(view, kWaitOverlayIdentifier);
}

TSNWaitIndicator::TSNWaitIndicator(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(kWaitOverlayIdentifier);
    resize(kSide, kSide);
}

void TSNWaitIndicator::startAnimation()
{
    m_timer.start(kWaitIndicatorIntervalMs, this);
}

void TSNWaitIndicator::stopAnimation()
{
    m_timer.stop();
}

void TSNWaitIndicator::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    m_step = (m_step + 1) % kWaitIndicatorSpokes;
    update();
}

void TSNWaitIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const double radius = std::min(width(), height()) / 2.0;
    for (int i = 0; i < kWaitIndicatorSpokes; ++i) {
        // The spoke at the wheel's step is the brightest; the others fade behind it.
        const int age = (m_step - i + kWaitIndicatorSpokes) % kWaitIndicatorSpokes;
        QColor spoke(220, 220, 225);
        spoke.setAlphaF(1.0f - static_cast<float>(age) / kWaitIndicatorSpokes * 0.85f);
        painter.setPen(QPen(spoke, radius / 6.0, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.9));
        painter.rotate(360.0 / kWaitIndicatorSpokes);
    }
}

TSNWaitOverlay::TSNWaitOverlay(QWidget& parent)
    : TSNView(&parent)
{
    setObjectName(kWaitOverlayIdentifier);
    QColor veil(Qt::black);
    veil.setAlphaF(0.6f);
    setBackgroundColor(veil);
    setBorderColor(QColor());
    new TSNWaitIndicator(this);
    setGeometry(parent.rect());
    parent.installEventFilter(this);
}

bool TSNWaitOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return TSNView::eventFilter(watched, event);
}

void TSNWaitOverlay::resizeEvent(QResizeEvent* event)
{
    TSNView::resizeEvent(event);
    if (QWidget* indicator = viewWithIdentifier(*this, kWaitOverlayIdentifier))
        indicator->move((width() - TSNWaitIndicator::kSide) / 2, (height() - TSNWaitIndicator::kSide) / 2);
}
