// The handling of the cloud client's reports: each report posted from a request thread reaches the cloud account on
// the main thread, takes its steps, and leaves the File menu's account items by the sync method.
#include "ControllerFixture.h"

#include "app/CloudAccountHost.h"
#include "app/MenuItemTags.h"
#include "app/PasswordPanelKeys.h"
#include "app/RecordBrowser/FilterBar.h"
#include "cloud/CloudStatusSteps.h"
#include "cloud/TSNRequestManager.h"
#include "editors/TSNRecordDetailsViewController.h"
#include "facade/ShellHooks.h"
#include "lock/CloudSyncChangePasswordPanel.h"
#include "lock/SyncMethodChoice.h"
#include "lock/TKOptionsWindowController.h"
#include "model/SettingsKeys.h"
#include "support/WidgetNamed.h"
#include "widgets/ModalSession.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QListView>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using StatusController = RecordingController;

// The controller's cloud account, recording the calls whose arguments matter. The cloud password-change panel opens
// only when a test asks for it.
class StatusAccount : public RecordingCloudAccount {
public:
    StatusAccount(CloudAccountHost& host, const SessionPassword& session, const CloudAnswers& answers)
        : RecordingCloudAccount(host, session, answers)
        , m_host(host)
    {
    }

    bool realPasswordPanel = false;
    void cloudSyncSetPassword(int reason) override
    {
        if (realPasswordPanel)
            CloudAccount::cloudSyncSetPassword(reason);
        else
            m_host.noteStep(QStringLiteral("cloudSyncSetPassword:%1").arg(reason));
    }

    void userAuthenticated(bool authenticated) override
    {
        m_host.noteStep(QStringLiteral("userAuthenticated:%1").arg(int(authenticated)));
        CloudAccount::userAuthenticated(authenticated);
    }
    void hideSyncButton(bool hide) override { m_host.noteStep(QStringLiteral("hideSyncButton:%1").arg(int(hide))); }
    void upgradeSetiingForCloudServices(int activeAccount) override
    {
        m_host.noteStep(QStringLiteral("upgradeSetiingForCloudServices:%1").arg(activeAccount));
    }
    void saveAppDetail() override { m_host.noteStep(QStringLiteral("saveAppDetail")); }

private:
    CloudAccountHost& m_host;
};

// The steps a report's handling is checked by; the rest (pop-up rebuilds and the like) are left out.
const QStringList kStatusWatchedSteps{QStringLiteral("userAuthenticated"), QStringLiteral("cloudSyncSetPassword"),
    QStringLiteral("changePassword"), QStringLiteral("saveAppDetail"), QStringLiteral("updateTables"),
    QStringLiteral("refreshAfterCloudDownload"), QStringLiteral("updateUIAfterCloudSync"),
    QStringLiteral("upgradeSetiingForCloudServices"), QStringLiteral("hideSyncButton"),
    QStringLiteral("setIconToMenuItems"), QStringLiteral("syncComplete")};

class CloudStatusTest : public ControllerFixture {
protected:
    StatusController& shownFor(int method)
    {
        useFixtureData();
        chooseSyncMethod(method);
        // Its cloud account records the calls whose arguments matter.
        cloudAccountMaker = [this](CloudAccountHost& host,
                                const SessionPassword& session) -> std::unique_ptr<CloudAccount> {
            return std::make_unique<StatusAccount>(host, session, cloudAnswers);
        };
        StatusController& controller = makeShownController<StatusController>();
        steps.clear();
        return controller;
    }

    // Posts from a request thread of its own, which ends without waiting for the main thread; then lets the main
    // thread handle it.
    void postFromWorker(const QString& name, const QVariantMap& info)
    {
        const QString handler = name == TSNRequestManager::kCloudSyncStatusChanges
            ? QStringLiteral("syncStatusChanged")
            : QStringLiteral("userPasswordChanged");
        const qsizetype before = steps.count(handler);
        NotificationCenter* poster = &center;
        std::unique_ptr<QThread> worker(QThread::create([poster, name, info] { poster->post(name, info); }));
        worker->start();
        ASSERT_TRUE(worker->wait(5000));
        EXPECT_EQ(steps.count(handler), before) << "handled on the posting thread";
        QElapsedTimer limit;
        limit.start();
        while (steps.count(handler) == before && limit.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_GT(steps.count(handler), before);
        // Hand-backs the handler queued itself (a refused sign-in's idle check).
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    void postStatus(int type, int code)
    {
        postFromWorker(TSNRequestManager::kCloudSyncStatusChanges,
            {{TSNRequestManager::kIsSuccessfully, code}, {TSNRequestManager::kOperationType, type}});
    }

    QStringList watchedSteps() const
    {
        QStringList watched;
        for (const QString& step : steps) {
            if (kStatusWatchedSteps.contains(step.section(QLatin1Char(':'), 0, 0)))
                watched << step;
        }
        return watched;
    }

    QAction& menuItem(int tag) { return *m_controller->mainWindow()->menuItemWithTag(tag); }
};

struct StatusCase {
    int method;
    int type;
    int code;
    bool upgradeNeeded;
    int waitingWindow; // the password window waiting for an answer (0: none)
    const char* steps; // the watched steps, space-separated
    bool asksForPassword; // the cloud password-change panel 0.4 s later
};

QStringList statusCaseSteps(const char* text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

constexpr int kStatusNoWindow = ShellHooks::kVisibleWindowNone;
constexpr int kStatusChangePanel = ShellHooks::kVisibleWindowPasswordChange;
constexpr int kStatusCloudChangePanel = PasswordPanelKeys::kCloudPasswordChangeVisible;

// clang-format off
const std::vector<StatusCase> kStatusCases{
    {1, 1, 1, false, kStatusNoWindow, "userAuthenticated:1 upgradeSetiingForCloudServices:1 hideSyncButton:0 setIconToMenuItems syncComplete", false},
    {1, 1, 2, false, kStatusNoWindow, "userAuthenticated:0 upgradeSetiingForCloudServices:0 setIconToMenuItems syncComplete syncComplete", true},
    {1, 1, 7, false, kStatusNoWindow, "upgradeSetiingForCloudServices:0 setIconToMenuItems syncComplete", false},
    {1, 2, 10, false, kStatusNoWindow, "userAuthenticated:1 upgradeSetiingForCloudServices:0 hideSyncButton:0 setIconToMenuItems syncComplete", false},
    {1, 3, 1, false, kStatusNoWindow, "upgradeSetiingForCloudServices:1 hideSyncButton:0 refreshAfterCloudDownload updateTables setIconToMenuItems syncComplete", false},
    {1, 4, 1, false, kStatusNoWindow, "setIconToMenuItems syncComplete", false},
    {1, 5, 1, false, kStatusNoWindow, "setIconToMenuItems syncComplete", false},
    {1, 7, 0, false, kStatusChangePanel, "changePassword setIconToMenuItems syncComplete", false},
    {1, 7, 0, false, kStatusNoWindow, "setIconToMenuItems syncComplete", false},
    {1, 8, 0, false, kStatusNoWindow, "setIconToMenuItems syncComplete", true},
    {1, 9, 2, true, kStatusCloudChangePanel, "userAuthenticated:0 changePassword saveAppDetail setIconToMenuItems syncComplete syncComplete", false},
    {1, 9, 1, false, kStatusNoWindow, "userAuthenticated:1 setIconToMenuItems syncComplete", false},
    {1, 9, 7, true, kStatusNoWindow, "setIconToMenuItems syncComplete", false},
    {1, 10, 1, false, kStatusNoWindow, "updateTables setIconToMenuItems syncComplete", false},
    {1, 11, 1, false, kStatusNoWindow, "setIconToMenuItems syncComplete", false},
    {1, 13, 0, false, kStatusNoWindow, "setIconToMenuItems syncComplete", false},
    {1, 14, 1, false, kStatusNoWindow, "setIconToMenuItems syncComplete", false},
    {2, 1, 2, false, kStatusNoWindow, "userAuthenticated:0 upgradeSetiingForCloudServices:0 hideSyncButton:1 setIconToMenuItems syncComplete syncComplete", true},
    {2, 3, 1, false, kStatusNoWindow, "upgradeSetiingForCloudServices:0 hideSyncButton:1 setIconToMenuItems syncComplete", false},
    {2, 7, 0, false, kStatusChangePanel, "changePassword upgradeSetiingForCloudServices:0 hideSyncButton:1 setIconToMenuItems syncComplete", false},
    {2, 10, 1, false, kStatusNoWindow, "upgradeSetiingForCloudServices:0 hideSyncButton:1 setIconToMenuItems syncComplete", false},
    {3, 8, 0, false, kStatusNoWindow, "upgradeSetiingForCloudServices:0 hideSyncButton:1 setIconToMenuItems syncComplete", true},
    {3, 9, 10, true, kStatusNoWindow, "userAuthenticated:1 saveAppDetail upgradeSetiingForCloudServices:0 hideSyncButton:1 setIconToMenuItems syncComplete", false},
    {3, 11, 1, false, kStatusNoWindow, "updateUIAfterCloudSync updateTables upgradeSetiingForCloudServices:0 hideSyncButton:1 setIconToMenuItems syncComplete", false},
    {0, 1, 1, false, kStatusNoWindow, "setIconToMenuItems syncComplete", false},
    {0, 7, 0, false, kStatusChangePanel, "changePassword setIconToMenuItems syncComplete", false},
};
// clang-format on

TEST_F(CloudStatusTest, EachReportFromARequestThreadTakesItsStepsAndSetsTheAccountItemsByMethod)
{
    StatusController& controller = shownFor(SyncMethod::kCloud);
    for (const StatusCase& row : kStatusCases) {
        SCOPED_TRACE(testing::Message() << "method " << row.method << ", type " << row.type << ", code " << row.code);
        store().setSyncValue(row.method, SettingsKeys::kSyncMethod);
        controller.setUpgradeNeeded(row.upgradeNeeded);
        controller.lockFlow().setVisibleWindow(row.waitingWindow);
        // The items read the other way before, so the handler must set them.
        menuItem(MenuItemTags::kResetTessarinMenuItemTag).setText(QStringLiteral("before"));
        menuItem(MenuItemTags::kResetTessarinMenuItemTag).setVisible(false);
        menuItem(MenuItemTags::kCloudSyncMenuItemTag).setVisible(row.method != SyncMethod::kCloud);
        steps.clear();

        postStatus(row.type, row.code);
        EXPECT_EQ(watchedSteps(), statusCaseSteps(row.steps));
        EXPECT_EQ(menuItem(MenuItemTags::kResetTessarinMenuItemTag).text(),
            row.method == SyncMethod::kCloud ? QStringLiteral("Logout") : QStringLiteral("Reset Tessarin…"));
        EXPECT_TRUE(menuItem(MenuItemTags::kResetTessarinMenuItemTag).isVisible());
        EXPECT_EQ(menuItem(MenuItemTags::kCloudSyncMenuItemTag).isVisible(), row.method == SyncMethod::kCloud);

        // The panel is asked for 0.4 s later, not before.
        clock.advance(CloudStatusSteps::kAskForPasswordDelayMs - 1);
        EXPECT_FALSE(steps.contains(QStringLiteral("cloudSyncSetPassword:1")));
        clock.advance(1);
        EXPECT_EQ(steps.count(QStringLiteral("cloudSyncSetPassword:1")), row.asksForPassword ? 1 : 0);
        controller.lockFlow().setVisibleWindow(kStatusNoWindow);
    }
}

TEST_F(CloudStatusTest, ARefusedPasswordAsksForTheChangedOneLaterThenSetsTheItems)
{
    shownFor(SyncMethod::kWiFiOnly);
    postFromWorker(QStringLiteral("TSNPasswordChanged"), {});
    EXPECT_EQ(watchedSteps(), statusCaseSteps("setIconToMenuItems syncComplete"));
    EXPECT_EQ(menuItem(MenuItemTags::kResetTessarinMenuItemTag).text(), QStringLiteral("Reset Tessarin…"));
    EXPECT_FALSE(menuItem(MenuItemTags::kCloudSyncMenuItemTag).isVisible());
    clock.advance(CloudStatusSteps::kAskForPasswordDelayMs);
    EXPECT_EQ(steps.count(QStringLiteral("cloudSyncSetPassword:1")), 1);
}

TEST_F(CloudStatusTest, TheInterfaceUpdateLaysOutTheOptionsWindowsAccountPaneForTheStoredMethod)
{
    useFixtureData();
    chooseSyncMethod(SyncMethod::kWiFiOnly);
    makeShownController();
    SyncMethodChoice& pane = TKOptionsWindowController::sharedOptionsWindowController().accountPane();
    // Only the Wi-Fi layout shows the Wi-Fi settings row.
    for (const int method : {SyncMethod::kCloud, SyncMethod::kWiFiOnly, SyncMethod::kCloud}) {
        SCOPED_TRACE(method);
        store().setSyncValue(method, SettingsKeys::kSyncMethod);
        postStatus(int(CloudOperation::Login), int(CloudAuth::Active));
        QCoreApplication::processEvents();
        EXPECT_EQ(pane.mSyncView()->isHidden(), method != SyncMethod::kWiFiOnly);
    }
}

// --- The cloud password-change panel opens once ---

TEST_F(CloudStatusTest, ARefusedSignInOpensThePanelOnceAndNoneWhileOneIsUpOrThePasswordFlagIsSet)
{
    enum class Before { Nothing, PanelUp, FlagSet };
    enum class Report { RefusedSignIn, ChangedElsewhere, PasswordChanged, RefusedSignInTwice };
    struct Row {
        Before before;
        Report report;
        int panels;
    };
    const std::vector<Row> rows{{Before::Nothing, Report::RefusedSignIn, 1},
        {Before::Nothing, Report::ChangedElsewhere, 1}, {Before::Nothing, Report::PasswordChanged, 1},
        {Before::Nothing, Report::RefusedSignInTwice, 1}, {Before::PanelUp, Report::RefusedSignIn, 0},
        {Before::PanelUp, Report::ChangedElsewhere, 0}, {Before::PanelUp, Report::PasswordChanged, 0},
        {Before::FlagSet, Report::RefusedSignIn, 0}, {Before::FlagSet, Report::ChangedElsewhere, 0},
        {Before::FlagSet, Report::PasswordChanged, 0}};
    StatusController& controller = shownFor(SyncMethod::kCloud);
    static_cast<StatusAccount&>(controller.cloudAccount()).realPasswordPanel = true;
    CloudSyncChangePasswordPanel& panel = controller.cloudAccount().cloudSyncChangePasswordPanel();
    int panels = 0;
    onModalWindow = [&](QWidget* window) {
        if (window == &panel) {
            ++panels;
            ModalSession::abortModal();
        }
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << int(row.before) << "/" << int(row.report));
        panels = 0;
        controller.setShouldLockInfoDisplay(row.before == Before::FlagSet);
        if (row.before == Before::PanelUp) {
            // Up without a modal session of its own (an earlier row's session left it application-modal).
            panel.setWindowModality(Qt::NonModal);
            panel.show();
        }
        switch (row.report) {
        case Report::RefusedSignIn:
            postStatus(int(CloudOperation::Login), int(CloudAuth::WrongCredentials));
            break;
        case Report::ChangedElsewhere:
            postStatus(int(CloudOperation::PasswordChangedElsewhere), 0);
            break;
        case Report::PasswordChanged:
            postFromWorker(QStringLiteral("TSNPasswordChanged"), {});
            break;
        case Report::RefusedSignInTwice:
            // How a refused sign-in arrives: its status and "TSNPasswordChanged".
            postStatus(int(CloudOperation::Login), int(CloudAuth::WrongCredentials));
            postFromWorker(QStringLiteral("TSNPasswordChanged"), {});
            break;
        }
        clock.advance(CloudStatusSteps::kAskForPasswordDelayMs);
        EXPECT_EQ(panels, row.panels);
        EXPECT_EQ(controller.shouldLockInfoDisplay(), row.before == Before::FlagSet || row.panels > 0);
        panel.hide();
    }
    onModalWindow = nullptr;
}

// --- The refresh after a download ---

TEST_F(CloudStatusTest, TheDownloadRefreshKeepsTheChosenCategoryAndTypeAndEmptiesTheDetailsWithoutARow)
{
    StatusController& controller = shownFor(SyncMethod::kCloud);
    MainWindow& window = *controller.mainWindow();
    QComboBox* categories = widgetNamed<QComboBox>(&window, QStringLiteral("mCategoriesPopup"));
    QComboBox* types = widgetNamed<QComboBox>(&window, QStringLiteral("_typesPopupButton"));
    ASSERT_NE(categories, nullptr);
    ASSERT_NE(types, nullptr);
    // A person chooses the second category and the second type.
    ASSERT_GT(categories->count(), 2);
    ASSERT_GT(types->count(), 2);
    categories->setCurrentIndex(1);
    Q_EMIT categories->activated(1);
    types->setCurrentIndex(1);
    Q_EMIT types->activated(1);
    const QString category = categories->currentText();
    const QString type = types->currentText();
    const QString categoryID = controller.recordBrowser().filteredCategoryID();
    const QString typeID = controller.recordBrowser().filteredTypeID();
    ASSERT_FALSE(categoryID.isEmpty());

    struct Row {
        bool rowSelected;
        bool detailsKept;
    };
    for (const Row& row : {Row{true, true}, Row{false, false}}) {
        SCOPED_TRACE(row.rowSelected ? "a row selected" : "no row selected");
        QListView& list = *widgetNamed<QListView>(&window, "mColumnViewDescriptionTable");
        ASSERT_GT(list.model()->rowCount(), 0);
        list.selectionModel()->select(list.model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
        QCoreApplication::processEvents();
        TSNRecordDetailsViewController& details = *controller.recordDetailsView();
        const std::int64_t shown = details.recordIndex();
        ASSERT_GE(shown, 0);
        if (!row.rowSelected) {
            // The pane keeps showing the record without a selected row.
            const QVariantMap record = details.recordDictionary();
            list.selectionModel()->clearSelection();
            QCoreApplication::processEvents();
            details.setRecordDictionary(record, shown);
        }
        postStatus(int(CloudOperation::Download), 1);
        EXPECT_EQ(categories->currentText(), category);
        EXPECT_EQ(types->currentText(), type);
        EXPECT_EQ(controller.recordBrowser().filteredCategoryID(), categoryID);
        EXPECT_EQ(controller.recordBrowser().filteredTypeID(), typeID);
        EXPECT_EQ(details.recordIndex() >= 0, row.detailsKept);
        EXPECT_EQ(details.recordDictionary().isEmpty(), !row.detailsKept);
    }
}

// --- No hand-over waits for the other thread ---

TEST_F(CloudStatusTest, APasswordChangeReportedWhileTheMainThreadWaitsOnARequestThreadEndsBoth)
{
    StatusController& controller = shownFor(SyncMethod::kCloud);
    controller.lockFlow().setVisibleWindow(kStatusChangePanel);
    // The main thread waits for a request thread that posts the change's answer before it ends, as a synchronous
    // request does; a handler that made the poster wait for the main thread would keep both waiting.
    NotificationCenter* poster = &center;
    std::unique_ptr<QThread> request(QThread::create([poster] {
        poster->post(TSNRequestManager::kCloudSyncStatusChanges,
            QVariantMap{{TSNRequestManager::kIsSuccessfully, 0},
                {TSNRequestManager::kOperationType, int(CloudOperation::PasswordChange)}});
    }));
    request->start();
    ASSERT_TRUE(request->wait(5000));
    QElapsedTimer limit;
    limit.start();
    while (!steps.contains(QStringLiteral("changePassword")) && limit.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(steps.contains(QStringLiteral("changePassword")));
    controller.lockFlow().setVisibleWindow(kStatusNoWindow);
}

} // namespace
