#include "widgets/TabPages.h"

#include <QTabBar>
#include <QTabWidget>

void showTabPagesWithoutBar(QTabWidget& tabs)
{
    tabs.tabBar()->hide();
    tabs.tabBar()->setFocusPolicy(Qt::NoFocus);
    tabs.setFocusProxy(nullptr);
    tabs.setFocusPolicy(Qt::NoFocus);
}
