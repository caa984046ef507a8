// The toolbar as the controller fills and drives it: its display mode, its labels and the items in it.
#include "app/MainWindow.h"

#include "app/TSNCustomToolBar.h"

#include <QStyle>

void MainWindow::keepToolbarDisplayModeIn(TKUserDefaults& store)
{
    mainToolbar->setPreferenceStore(&store);
    mainToolbar->applyStoredDisplayMode();
}

int MainWindow::toolbarDisplayMode() const
{
    return mainToolbar->displayMode();
}

void MainWindow::setToolbarDisplayMode(int mode)
{
    mainToolbar->setDisplayMode(mode);
}

bool MainWindow::toolbarShowsLabels() const
{
    Qt::ToolButtonStyle style = mainToolbar->toolButtonStyle();
    if (style == Qt::ToolButtonFollowStyle)
        style = Qt::ToolButtonStyle(mainToolbar->style()->styleHint(QStyle::SH_ToolButtonStyle, nullptr, mainToolbar));
    return style != Qt::ToolButtonIconOnly;
}

bool MainWindow::isInToolbar(const QAction* item) const
{
    return item != nullptr && mainToolbar->actions().contains(item);
}

void MainWindow::insertToolbarItemBefore(QAction* item, QAction* before)
{
    mainToolbar->insertAction(before, item);
}

void MainWindow::removeToolbarItem(QAction* item)
{
    mainToolbar->removeAction(item);
}
