#pragma once

#include <QWidget>

#include <functional>

class QWindow;

// A transparent part of the toolbar through which the window is dragged: a press there hands the move to the
// window system.
class TKToolBarCustomView : public QWidget {
    Q_OBJECT

public:
    using WindowMover = std::function<bool(QWindow&)>;

    explicit TKToolBarCustomView(QWidget* parent = nullptr);

    bool mouseDownCanMoveWindow() const { return true; }

    // Tests see the move instead of the window system; an empty mover restores the real one.
    static void setWindowMoverForTesting(WindowMover mover);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
