// The main window in each view mode with its toolbar, with the details pane hidden, and the toolbar's context menu.
#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"
#include "ShownController.h"

#include "app/MainWindow.h"
#include "app/StartupPreferenceKeys.h"
#include "app/TKController.h"
#include "model/TKUserDefaults.h"
#include "support/WidgetNamed.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QListView>
#include <QMenu>
#include <QPainter>

#include <memory>

// A shown main window as after an unlocked start.
std::unique_ptr<TKController> shownController()
{
    TKUserDefaults::standardUserDefaults().setValue(true, StartupKeys::kTypesToolBarItemPresence);
    TKController::Services services;
    services.leaveProcess = [](int) {};
    auto controller = std::make_unique<TKController>(services);
    controller->awakeFromNib();
    controller->setMShouldCreateDatabase(true);
    controller->initTypesUIControl();
    controller->initSubviews();
    controller->recordBrowser().reloadTypes();
    controller->reloadCategories();
    MainWindow& window = *controller->mainWindow();
    window.resize(1000, 560);
    window.show();
    controller->reloadRecordTable();
    settleEvents(50);
    return controller;
}

namespace {

QImage viewMode(int tag)
{
    const std::unique_ptr<TKController> controller = shownController();
    MainWindow& window = *controller->mainWindow();
    widgetNamed<QButtonGroup>(&window, "mViewsSelectionControl")->button(tag)->click();
    if (tag == MainWindow::kColumnView)
        widgetNamed<QListView>(&window, "mColumnViewDescriptionTable")
            ->setCurrentIndex(widgetNamed<QListView>(&window, "mColumnViewDescriptionTable")->model()->index(1, 0));
    return grabShown(window);
}

QImage detailsHidden()
{
    const std::unique_ptr<TKController> controller = shownController();
    MainWindow& window = *controller->mainWindow();
    widgetNamed<QAbstractButton>(&window, "mColumnToggleInfoButton")->click();
    return grabShown(window);
}

// The context menu drawn under the toolbar where a right click opens it.
QImage toolbarContextMenu()
{
    const std::unique_ptr<TKController> controller = shownController();
    MainWindow& window = *controller->mainWindow();
    settleEvents(100);
    QImage image = window.grab().toImage();
    QMenu& menu = controller->toolbarContextMenu();
    const QPoint at(420, 30);
    menu.popup(window.mapToGlobal(at));
    settleEvents(100);
    {
        QPainter painter(&image);
        painter.drawPixmap(menu.mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0)), menu.grab());
    }
    menu.hide();
    window.hide();
    return image;
}

} // namespace

void registerViewCommandScreenshots(ScreenshotList& list)
{
    list.push_back({"view-commands", "column-view", [] { return viewMode(MainWindow::kColumnView); }});
    list.push_back({"view-commands", "list-view", [] { return viewMode(MainWindow::kListView); }});
    list.push_back({"view-commands", "tree-view", [] { return viewMode(MainWindow::kTreeView); }});
    list.push_back({"view-commands", "details-hidden", detailsHidden});
    list.push_back({"view-commands", "toolbar-context-menu", toolbarContextMenu});
}
