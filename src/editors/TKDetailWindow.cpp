#include "editors/TKDetailWindow.h"

#include "editors/TKDetailsWindowController.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QMouseEvent>

TKDetailWindow::TKDetailWindow(TKDetailsWindowController& controller, QWidget* parent)
    : QDialog(parent)
    , m_controller(controller)
{
}

TKDetailWindow::~TKDetailWindow()
{
    qApp->removeEventFilter(this);
}

void TKDetailWindow::reject()
{
    m_controller.doCancel();
}

bool TKDetailWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The presses reach the child under the pointer, not the window: the application's filter sees them first.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton || press->button() == Qt::RightButton)
            m_controller.removeDatePicker(mapFromGlobal(press->globalPosition().toPoint()));
    } else if (event->type() == QEvent::KeyPress) {
        // Keys typed into the picker itself move its selection; any other key is outside it.
        QWidget* picker = m_controller.datePicker();
        if (picker == nullptr || (widget != picker && !picker->isAncestorOf(widget)))
            m_controller.removeDatePicker(QPoint(-1, -1));
    }
    return QDialog::eventFilter(watched, event);
}

void TKDetailWindow::closeEvent(QCloseEvent* event)
{
    m_controller.windowWillClose();
    event->accept();
}

void TKDetailWindow::showEvent(QShowEvent* event)
{
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
}

void TKDetailWindow::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}
