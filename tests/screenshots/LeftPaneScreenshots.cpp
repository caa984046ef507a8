#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "app/MainWindow.h"
#include "app/ReceivedRecordsOutline.h"
#include "app/RecordBrowser/TreeOutlineModel.h"
#include "app/StartupPreferenceKeys.h"
#include "app/TKController.h"
#include "app/TSNLeftPaneViewController.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TKUserDefaults.h"
#include "support/WidgetNamed.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QTreeView>

namespace {

// The controller and main window as after an unlocked start, the records row selected.
struct ShownWindow {
    ShownWindow()
        : controller([] {
            TKController::Services services;
            services.leaveProcess = [](int) {};
            return services;
        }())
    {
        controller.awakeFromNib();
        controller.setMShouldCreateDatabase(true);
        controller.initCategoryUIControl();
        controller.initTypesUIControl();
        controller.initSubviews();
        controller.recordBrowser().reloadTypes();
        controller.reloadCategories();
        window().show();
        controller.reloadRecordTable();
        controller.reloadLeftPaneAndSelectFirstRow();
    }
    ~ShownWindow() { window().hide(); }
    MainWindow& window() { return *controller.mainWindow(); }

    TKController controller;
};

QImage leftPane(int method)
{
    TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    facade.createCloudSyncUserWithEmailId(facade.getDefaultUser());
    TKUserDefaults::standardUserDefaults().setSyncValue(method, StartupKeys::kSyncMethod);
    ShownWindow shown;
    TSNLeftPaneViewController& pane =
        *widgetNamed<TSNLeftPaneViewController>(&shown.window(), "leftPaneViewController");
    if (method == SyncMethod::kCloud)
        pane.lastSyncField()->setText(QStringLiteral("Last synced 14 Dec 2026, 20:48"));
    pane.loadAccountData();
    settleEvents(100);
    return pane.grab().toImage();
}

QImage treeView()
{
    ShownWindow shown;
    widgetNamed<QButtonGroup>(&shown.window(), "mViewsSelectionControl")->button(MainWindow::kTreeView)->click();
    QTreeView& tree = *widgetNamed<QTreeView>(&shown.window(), "mTreeViewOutlineView");
    tree.expandAll();
    const QModelIndex insurance = tree.model()->index(0, 0);
    tree.setCurrentIndex(tree.model()->index(1, 0, insurance));
    settleEvents(100);
    return shown.window().grab().toImage();
}

QImage receivedRecords()
{
    ReceivedRecordsOutline outline;
    outline.resize(360, 200);
    const auto summary = [](const QString& sender, const QVariant& count, const QVariantList& titles) {
        return QVariantMap{{ReceivedRecordsModel::kSenderEmail, sender}, {ReceivedRecordsModel::kNumRecords, count},
            {ReceivedRecordsModel::kTitles, titles}};
    };
    outline.setSummaries(
        {summary(QStringLiteral("anna@example.org"), 2, {QStringLiteral("Home router"), QStringLiteral("Family bank")}),
            summary(QStringLiteral("office@example.com"), 1, {QStringLiteral("Team wiki")})});
    outline.setCurrentIndex(outline.model()->index(0, 0));
    return grabShown(outline);
}

} // namespace

void registerLeftPaneScreenshots(ScreenshotList& list)
{
    list.push_back({"left-pane", "cloud-sync", [] { return leftPane(SyncMethod::kCloud); }});
    list.push_back({"left-pane", "wifi-sync", [] { return leftPane(SyncMethod::kWiFiOnly); }});
    list.push_back({"left-pane", "no-sync", [] { return leftPane(SyncMethod::kNone); }});
}

void registerTreeViewScreenshots(ScreenshotList& list)
{
    list.push_back({"tree-view", "badges", treeView});
}

void registerReceivedRecordsScreenshots(ScreenshotList& list)
{
    list.push_back({"received-records", "two-senders", receivedRecords});
}
