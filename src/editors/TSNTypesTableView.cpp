#include "editors/TSNTypesTableView.h"

#include <QKeyEvent>

TSNTypesTableView::TSNTypesTableView(QWidget* parent)
    : QListView(parent)
{
}

void TSNTypesTableView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Right && event->modifiers() == Qt::NoModifier) {
        focusNextChild();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}
