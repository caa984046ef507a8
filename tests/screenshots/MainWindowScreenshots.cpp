#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "app/MainWindow.h"
#include "app/ShareRecordsPasswordWindow.h"
#include "app/TKController.h"
#include "app/TSNCustomToolBar.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TKUserDefaults.h"
#include "support/GuiFixture.h"
#include "support/WidgetNamed.h"
#include "widgets/Popover.h"
#include "widgets/TKTableView.h"
#include "widgets/TSNRecordListCellView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace {

enum class WindowState {
    Unlocked,
    SelectionMode,
    MovePopover,
    Dashboard,
    Locked,
    EmptyDatabase,
    IconOnlyToolbar, // the toolbar in its stored icon-only mode
    ListColumnShownAgain, // the list view after its Type column was hidden and shown again (it stands last)
};

int rowOf(TKController& controller, const QString& title)
{
    for (int row = 0; row < 16; ++row) {
        if (controller.recordBrowser().recordForRow(row).value(fieldKey(0)).toString() == title)
            return row;
    }
    return -1;
}

// The main window of a controller set up as after an unlocked start, in one state.
QImage mainWindow(WindowState state)
{
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    const QVariant storedMode = store.objectForKey(TSNCustomToolBar::kToolbarDisplayModeKey);
    if (state == WindowState::IconOnlyToolbar)
        store.setValue(TSNCustomToolBar::kDisplayModeIconOnly, TSNCustomToolBar::kToolbarDisplayModeKey);
    const auto restoreMode =
        qScopeGuard([&store, storedMode] { store.setValue(storedMode, TSNCustomToolBar::kToolbarDisplayModeKey); });
    TKController::Services services;
    services.leaveProcess = [](int) {};
    TKController controller(services);
    controller.awakeFromNib();
    controller.setMShouldCreateDatabase(true);
    controller.initCategoryUIControl();
    controller.initTypesUIControl();
    controller.initSubviews();
    controller.recordBrowser().reloadTypes();
    controller.reloadCategories();
    MainWindow& window = *controller.mainWindow();
    window.show();
    controller.reloadRecordTable();
    QListView& list = *widgetNamed<QListView>(&window, "mColumnViewDescriptionTable");
    switch (state) {
    case WindowState::ListColumnShownAgain: {
        widgetNamed<QButtonGroup>(&window, "mViewsSelectionControl")->button(MainWindow::kListView)->click();
        TKTableView& table = *widgetNamed<TKTableView>(&window, "mListViewTypesTable");
        table.hideTableColumn(1);
        table.showTableColumn(*table.hiddenTableColumnWithIdentifier(QStringLiteral("1")));
        table.selectRow(1);
        break;
    }
    case WindowState::Unlocked:
    case WindowState::IconOnlyToolbar:
        list.setCurrentIndex(list.model()->index(rowOf(controller, QStringLiteral("Car insurance")), 0));
        break;
    case WindowState::SelectionMode:
    case WindowState::MovePopover: {
        widgetNamed<QPushButton>(&window, "_selectRecordsButton")->click();
        for (const QString& title : {QStringLiteral("Mail account"), QStringLiteral("Travel cover")}) {
            TSNRecordListCellView cell;
            const int row = rowOf(controller, title);
            cell.setRecordDictionary(controller.recordBrowser().recordForRow(row), row);
            controller.recordListCellView(&cell, true);
        }
        break;
    }
    case WindowState::Dashboard: {
        TKIndexSet weak;
        weak.addIndex(0);
        weak.addIndex(3);
        controller.showDashboardItems(weak, 1);
        break;
    }
    case WindowState::Locked:
        controller.setShouldLockInfoDisplay(true);
        controller.reloadRecordTable();
        break;
    case WindowState::EmptyDatabase:
        break;
    }
    if (state != WindowState::MovePopover)
        return grabShown(window);
    // The popover is a window of its own: it is drawn onto the main window's picture where it stands.
    controller.moveRecordsAction();
    settleEvents(100);
    QImage image = window.grab().toImage();
    {
        QPainter painter(&image);
        Popover& popover = *widgetNamed<Popover>(&window, "_moveRecordsPopover");
        painter.drawPixmap(popover.mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0)), popover.grab());
    }
    widgetNamed<Popover>(&window, "_moveRecordsPopover")->hide();
    window.hide();
    return image;
}

// The window asking for the name and password of the qRF file the ticked records are mailed in.
QImage emailRecordsWindow()
{
    ShareRecordsPasswordWindow window;
    window.filenameField()->setText(QStringLiteral("Insurance records"));
    window.passwordField()->setText(QStringLiteral("secret"));
    return grabShown(window);
}

// The same in a home of its own holding only what a first start makes; the shared data is put back after.
QImage emptyDatabaseWindow()
{
    TessarinDataBaseWrapper* sharedWrapper = &TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    TKUserDefaults* sharedStore = &TKUserDefaults::standardUserDefaults();
    const char* variables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"};
    QList<QByteArray> saved;
    QTemporaryDir home;
    for (const char* name : variables) {
        saved << qgetenv(name);
        qputenv(name, home.path().toUtf8() + '/' + name);
    }
    QImage image;
    {
        GuiFixture empty(GuiFixture::Options{QString(), true});
        image = mainWindow(WindowState::EmptyDatabase);
    }
    for (int i = 0; i < saved.size(); ++i)
        qputenv(variables[i], saved.at(i));
    TKUserDefaults::setStandardUserDefaultsForTesting(sharedStore);
    TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(sharedWrapper);
    return image;
}

} // namespace

void registerMainWindowScreenshots(ScreenshotList& list)
{
    list.push_back({"main-window", "unlocked", [] { return mainWindow(WindowState::Unlocked); }});
    list.push_back({"main-window", "selection-mode", [] { return mainWindow(WindowState::SelectionMode); }});
    list.push_back({"main-window", "dashboard-weak", [] { return mainWindow(WindowState::Dashboard); }});
    list.push_back({"main-window", "locked", [] { return mainWindow(WindowState::Locked); }});
    list.push_back({"main-window", "empty-database", emptyDatabaseWindow});
    list.push_back({"main-window", "toolbar-icon-only", [] { return mainWindow(WindowState::IconOnlyToolbar); }});
}

void registerListViewScreenshots(ScreenshotList& list)
{
    list.push_back(
        {"list-view", "column-shown-again-last", [] { return mainWindow(WindowState::ListColumnShownAgain); }});
}

void registerRecordChangeScreenshots(ScreenshotList& list)
{
    list.push_back({"record-changes", "move-popover", [] { return mainWindow(WindowState::MovePopover); }});
    list.push_back({"record-changes", "email-window", emailRecordsWindow});
}
