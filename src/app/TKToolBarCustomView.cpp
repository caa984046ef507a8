#include "app/TKToolBarCustomView.h"

#include <QMouseEvent>
#include <QWindow>

namespace {

TKToolBarCustomView::WindowMover& testMover()
{
    static TKToolBarCustomView::WindowMover mover;
    return mover;
}

} // namespace

TKToolBarCustomView::TKToolBarCustomView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("toolbarDragView"));
    setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void TKToolBarCustomView::setWindowMoverForTesting(WindowMover mover)
{
    testMover() = std::move(mover);
}

void TKToolBarCustomView::paintEvent(QPaintEvent*)
{
    // Nothing: the toolbar shows through.
}

void TKToolBarCustomView::mousePressEvent(QMouseEvent* event)
{
    QWindow* window = this->window()->windowHandle();
    if (event->button() != Qt::LeftButton || window == nullptr || !mouseDownCanMoveWindow()) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    if (testMover())
        testMover()(*window);
    else
        window->startSystemMove();
}
