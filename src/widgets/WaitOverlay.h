#pragma once

// The dark veil with a spinning wheel that a screen lays over itself while a request runs, and finding a view's
// parts by identifier (the object name).

#include "widgets/TSNView.h"

#include <QBasicTimer>
#include <QString>

class QWidget;

// The identifier of the veil and of its wheel.
inline const QString kWaitOverlayIdentifier = QStringLiteral("501");

// The first direct child widget whose object name is `identifier`; deeper widgets are not searched.
QWidget* viewWithIdentifier(const QWidget& view, const QString& identifier);

// Lays the veil over the whole view, on top of its other children, and starts the wheel; a veil already there is
// brought to the top and reused.
void displayWaitAnimation(QWidget& view);
// Removes the view's veil, however often it was shown; nothing when there is none.
void hideWaitAnimation(QWidget& view);

// A wheel of twelve spokes turning while it animates.
class TSNWaitIndicator : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSide = 35;

    explicit TSNWaitIndicator(QWidget* parent = nullptr);

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer m_timer;
    int m_step = 0;
};

// The veil: black at 0.6, following its parent's size, the wheel centred.
class TSNWaitOverlay : public TSNView {
    Q_OBJECT

public:
    explicit TSNWaitOverlay(QWidget& parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
