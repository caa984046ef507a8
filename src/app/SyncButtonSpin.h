#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QObject>
#include <QPointer>

class QVariantAnimation;

// Turns the sync button's icon about its centre while a cloud synchronisation runs: 0 to -360 degrees in 0.8 s,
// repeated until stopped. Asked from any thread; the spin starts and stops on the thread the object lives in (the
// main thread). Starting again replaces the running spin, so one runs at most.
class SyncButtonSpin : public QObject {
    Q_OBJECT

public:
    static constexpr int kDurationMs = 800;
    static constexpr qreal kEndAngle = -360.0;

    explicit SyncButtonSpin(QObject* parent = nullptr);

    // The button whose icon turns (none: the spin runs without showing anything). Its icon at rest is kept.
    void setButton(QAbstractButton* button);
    QAbstractButton* button() const { return m_button.data(); }

    void setSpinning(bool spinning);
    bool isSpinning() const;
    // The angle shown now (0 at rest).
    qreal angle() const { return m_angle; }

private:
    void start();
    void stop();
    void showAngle(qreal degrees);

    QPointer<QAbstractButton> m_button;
    QIcon m_restIcon;
    QVariantAnimation* m_animation = nullptr;
    qreal m_angle = 0;
};
