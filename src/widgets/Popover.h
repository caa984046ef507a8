#pragma once

#include <QFrame>
#include <QPoint>
#include <QRect>
#include <QSize>

// A small panel that opens beside a button and closes on any click outside it (a Qt::Popup window). It says when
// it has closed, whichever way that happened, so the button that opened it can show itself released again.
class Popover : public QFrame {
    Q_OBJECT

public:
    // The edge of the anchor the panel opens at: below it (bottom) or above it (top).
    enum Edge { kBottomEdge = 1, kTopEdge = 3 };

    explicit Popover(QWidget* parent = nullptr);

    // Opens the panel at the edge of the widget, its left sides lined up.
    void showRelativeTo(QWidget& anchor, Edge edge);
    // The same for a rectangle of the view (in the view's coordinates).
    void showRelativeTo(const QRect& rect, QWidget& view, Edge edge);

    // Where a panel of `size` goes for an anchor at `anchor` (global coordinates): just below or just above it.
    static QPoint placement(const QRect& anchor, const QSize& size, Edge edge);

Q_SIGNALS:
    void didClose();

protected:
    void hideEvent(QHideEvent* event) override;
};
