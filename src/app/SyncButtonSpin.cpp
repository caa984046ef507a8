#include "app/SyncButtonSpin.h"

#include <QPainter>
#include <QThread>
#include <QVariantAnimation>

SyncButtonSpin::SyncButtonSpin(QObject* parent)
    : QObject(parent)
{
}

void SyncButtonSpin::setButton(QAbstractButton* button)
{
    if (m_button)
        m_button->setIcon(m_restIcon);
    m_button = button;
    m_restIcon = button != nullptr ? button->icon() : QIcon();
    showAngle(m_angle);
}

void SyncButtonSpin::setSpinning(bool spinning)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, spinning] { setSpinning(spinning); }, Qt::QueuedConnection);
        return;
    }
    if (spinning)
        start();
    else
        stop();
}

bool SyncButtonSpin::isSpinning() const
{
    return m_animation != nullptr && m_animation->state() == QAbstractAnimation::Running;
}

void SyncButtonSpin::start()
{
    stop();
    m_animation = new QVariantAnimation(this);
    m_animation->setObjectName(QStringLiteral("rotationAnimation"));
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(kEndAngle);
    m_animation->setDuration(kDurationMs);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { showAngle(value.toReal()); });
    m_animation->start();
}

void SyncButtonSpin::stop()
{
    if (m_animation == nullptr)
        return;
    m_animation->stop();
    delete m_animation;
    m_animation = nullptr;
    showAngle(0);
}

void SyncButtonSpin::showAngle(qreal degrees)
{
    m_angle = degrees;
    if (!m_button || m_restIcon.isNull())
        return;
    if (degrees == 0) {
        m_button->setIcon(m_restIcon);
        return;
    }
    const QSize size = m_button->iconSize();
    const QPixmap rest = m_restIcon.pixmap(size);
    QPixmap turned(rest.size());
    turned.setDevicePixelRatio(rest.devicePixelRatio());
    turned.fill(Qt::transparent);
    QPainter painter(&turned);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(QPointF(0, 0), rest.deviceIndependentSize()).center();
    painter.translate(centre);
    painter.rotate(degrees);
    painter.translate(-centre);
    painter.drawPixmap(0, 0, rest);
    painter.end();
    m_button->setIcon(QIcon(turned));
}
