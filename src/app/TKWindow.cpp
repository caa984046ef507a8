#include "app/TKWindow.h"

#include <QKeyEvent>

TKWindow::TKWindow(QWidget* parent)
    : QMainWindow(parent)
{
}

bool TKWindow::isFindKeyEquivalent(const QKeyEvent& event)
{
    return event.key() == Qt::Key_F && (event.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

bool TKWindow::event(QEvent* event)
{
    // The shortcut map asks the focused widget, then its parents up to here, before it looks for a menu shortcut;
    // taking the key here answers it before either.
    if (event->type() == QEvent::ShortcutOverride && isFindKeyEquivalent(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        if (m_focusSearchField)
            m_focusSearchField();
        return true;
    }
    return QMainWindow::event(event);
}

void TKWindow::keyPressEvent(QKeyEvent* event)
{
    // The press that follows an answered Ctrl+F reaches the window when no widget took it: it has been handled.
    if (isFindKeyEquivalent(*event)) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}
