// The cloud synchronisation's indicators in the main window and the activity sheet of the blocking cloud requests.
#include "CloudAccount/FakeCloudAccountHost.h"
#include "ControllerFixture.h"

#include "app/CloudAccount.h"
#include "app/CloudInstallation.h"
#include "app/MenuItemTags.h"
#include "app/SyncButtonSpin.h"
#include "app/TSNCustomToolBar.h"
#include "app/TSNLeftPaneViewController.h"
#include "cloud/CloudAnswerSink.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/CloudSession.h"
#include "facade/CloudHooks.h"
#include "lock/PasswordPanel.h"
#include "support/WidgetNamed.h"
#include "widgets/CloudActivitySheet.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <thread>

namespace {

// A controller whose request queue holds what the test says (none: the request manager's own).
class IndicatorsController : public RecordingController {
public:
    using RecordingController::RecordingController;
    std::optional<int> queued;
};

// What the indicators show.
struct IndicatorsState {
    bool buttonShown = false;
    bool spinning = false;
    QString lastSync;
    bool cloudSyncItemShown = false;
    QString resetTitle;
};

class CloudSyncIndicatorsTest : public ControllerFixture {
protected:
    static constexpr std::int64_t kSyncedAt = 1'797'000'000;

    void TearDown() override
    {
        CloudHooks::setCloudServiceHooks(nullptr);
        CloudAnswerSink::installShared(nullptr);
        CloudLocalUsers::install(nullptr);
        ControllerFixture::TearDown();
    }

    // A shown window for a user with this method and account status, last synchronised at kSyncedAt.
    IndicatorsController& shown(int method, int status = 1)
    {
        useFixtureData();
        chooseSyncMethod(method);
        store().setSyncValue(status, CloudKeys::kUserSubscriptionStatus);
        store().setSyncValue(qint64(kSyncedAt), CloudKeys::kLastUpdatedTimestamp);
        IndicatorsController& controller = makeShownController<IndicatorsController>();
        controller.cloudAccount().setQueuedCloudOperationsForTesting([&controller] { return controller.queued; });
        installCloud(controller);
        controller.setupToolbarForWindow();
        controller.queued = 0;
        lastSyncField().setText(QStringLiteral("before"));
        return controller;
    }

    QLabel& lastSyncField() { return *m_controller->leftPaneViewController()->lastSyncField(); }

    IndicatorsState state()
    {
        QApplication::processEvents();
        MainWindow& window = *m_controller->mainWindow();
        IndicatorsState now;
        const QToolButton* button = widgetNamed<QToolButton>(&window, QStringLiteral("_syncButton"));
        const QToolBar& toolbar = *widgetNamed<QToolBar>(&window, QStringLiteral("mainToolbar"));
        for (QAction* item : toolbar.actions()) {
            if (toolbar.widgetForAction(item) == button)
                now.buttonShown = item->isVisible();
        }
        now.spinning = m_controller->syncButtonSpin().isSpinning();
        now.lastSync = lastSyncField().text();
        now.cloudSyncItemShown = window.menuItemWithTag(MenuItemTags::kCloudSyncMenuItemTag)->isVisible();
        now.resetTitle = window.menuItemWithTag(MenuItemTags::kResetTessarinMenuItemTag)->text();
        return now;
    }

    QString syncedText() const { return CloudAccount::formattedStringUsingDate(kSyncedAt, QLocale()); }
};

TEST_F(CloudSyncIndicatorsTest, ACloudUsersIndicatorsRunWhileRequestsAreQueuedAndGoIdleAfter)
{
    IndicatorsController& controller = shown(SyncMethod::kCloud);

    controller.cloudAccount().SyncIsInProgress();
    IndicatorsState running = state();
    EXPECT_TRUE(running.buttonShown);
    EXPECT_TRUE(running.spinning);
    EXPECT_EQ(running.lastSync, QStringLiteral("before")); // unchanged while running

    controller.cloudAccount().ChangeTheSyncUI_IfCompleted();
    IndicatorsState idle = state();
    EXPECT_TRUE(idle.buttonShown);
    EXPECT_FALSE(idle.spinning);
    EXPECT_EQ(idle.lastSync, syncedText());
    EXPECT_NE(idle.lastSync, QStringLiteral("Last Sync:\n"));
    EXPECT_TRUE(idle.cloudSyncItemShown);
    EXPECT_EQ(idle.resetTitle, QStringLiteral("Logout"));

    // Hidden (a caller for whom the method is not cloud), then back towards idle.
    controller.cloudAccount().hideSyncButton(true);
    EXPECT_FALSE(state().buttonShown);
    controller.cloudAccount().hideSyncButton(false);
    EXPECT_TRUE(state().buttonShown);
    EXPECT_FALSE(state().spinning);
}

TEST_F(CloudSyncIndicatorsTest, NoIndicatorsForWifiOrNoSynchronisation)
{
    IndicatorsController& controller = shown(SyncMethod::kWiFiOnly);
    for (const int method : {SyncMethod::kWiFiOnly, SyncMethod::kNone}) {
        SCOPED_TRACE(method);
        store().setSyncValue(method, StartupKeys::kSyncMethod);
        // An account that is active on the service still shows nothing for these methods.
        controller.cloudAccount().SyncIsInProgress();
        EXPECT_FALSE(state().spinning);
        EXPECT_FALSE(state().buttonShown);

        controller.cloudAccount().hideSyncButton(true);
        IndicatorsState hidden = state();
        EXPECT_FALSE(hidden.buttonShown);
        EXPECT_FALSE(hidden.spinning);
        EXPECT_FALSE(hidden.cloudSyncItemShown);
        EXPECT_EQ(hidden.resetTitle, QStringLiteral("Reset Tessarin…"));

        // The idle update only hides the button.
        controller.cloudAccount().ChangeTheSyncUI_IfCompleted();
        IndicatorsState idle = state();
        EXPECT_FALSE(idle.buttonShown);
        EXPECT_EQ(idle.lastSync, QStringLiteral("before"));
    }
}

TEST_F(CloudSyncIndicatorsTest, AnAccountNotActiveYetShowsNoRunningIndicators)
{
    IndicatorsController& controller = shown(SyncMethod::kCloud, 10);
    controller.cloudAccount().SyncIsInProgress();
    EXPECT_FALSE(state().spinning);
}

// With an operation queued the idle check changes nothing yet; it looks again two seconds later, so transfers that
// report no status of their own still end in idle indicators and the last sync shown.
TEST_F(CloudSyncIndicatorsTest, WithAnOperationQueuedTheIdleCheckWaitsForTheQueueToEmpty)
{
    IndicatorsController& controller = shown(SyncMethod::kCloud);
    controller.cloudAccount().SyncIsInProgress();
    controller.queued = 1;
    const qsizetype checksBefore = countOfStep(QStringLiteral("ChangeTheSyncUI_IfCompleted"));
    controller.cloudAccount().ChangeTheSyncUI_IfCompleted();
    controller.cloudAccount().ChangeTheSyncUI_IfCompleted();
    IndicatorsState still = state();
    EXPECT_TRUE(still.spinning);
    EXPECT_EQ(still.lastSync, QStringLiteral("before"));
    clock.advance(2000);
    EXPECT_TRUE(state().spinning);
    controller.queued = 0;
    clock.advance(2000);
    EXPECT_FALSE(state().spinning);
    EXPECT_EQ(state().lastSync, syncedText());
    // One look at a time: the two checks above left one.
    EXPECT_EQ(countOfStep(QStringLiteral("ChangeTheSyncUI_IfCompleted")) - checksBefore, 4);

    // With the queue of the request manager itself: empty, so the check acts.
    controller.queued.reset();
    ASSERT_EQ(cloudManager->numberOfCurrentlyRunningOperation(), 0);
    controller.cloudAccount().ChangeTheSyncUI_IfCompleted();
    EXPECT_FALSE(state().spinning);
}

TEST_F(CloudSyncIndicatorsTest, SyncCompleteGoesIdleTwoSecondsLaterOnTheClock)
{
    IndicatorsController& controller = shown(SyncMethod::kCloud);
    controller.cloudAccount().SyncIsInProgress();
    state();
    controller.cloudAccount().syncComplete();
    clock.advance(1999);
    EXPECT_TRUE(state().spinning);
    clock.advance(1);
    EXPECT_FALSE(state().spinning);
    EXPECT_EQ(state().lastSync, syncedText());

    // A failed authentication asks for the same from another thread; a successful one asks for nothing.
    controller.cloudAccount().SyncIsInProgress();
    std::thread([&controller] { controller.cloudAccount().userAuthenticated(true); }).join();
    std::thread([&controller] { controller.cloudAccount().userAuthenticated(false); }).join();
    state();
    EXPECT_EQ(countOfStep(QStringLiteral("syncComplete")), 2);
    clock.advance(1999);
    EXPECT_TRUE(state().spinning);
    clock.advance(1);
    EXPECT_FALSE(state().spinning);
}

TEST(CloudSyncLastSyncText, NeverSynchronisedIsTheLabelAloneAndATimeIsInTheLocalesMediumDate)
{
    EXPECT_EQ(CloudAccount::formattedStringUsingDate(0, QLocale(QLocale::English, QLocale::UnitedStates)),
        QStringLiteral("Last Sync:\n"));
    const std::int64_t at = QDateTime(QDate(2026, 12, 14), QTime(20, 48)).toSecsSinceEpoch();
    EXPECT_EQ(CloudAccount::formattedStringUsingDate(at, QLocale(QLocale::English, QLocale::UnitedKingdom)),
        QStringLiteral("Last Sync:\n14 Dec 2026 20:48"));
    const QString american =
        CloudAccount::formattedStringUsingDate(at, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(american.startsWith(QStringLiteral("Last Sync:\nDec 14, 2026 8:48"))) << american.toStdString();
    EXPECT_TRUE(american.endsWith(QStringLiteral("PM"))) << american.toStdString();
    const QString german = CloudAccount::formattedStringUsingDate(at, QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german, QStringLiteral("Last Sync:\n14. Dez. 2026 20:48"));
}

// --- The activity sheet ---

struct SheetParentRow {
    int code;
    bool shown;
};

class ActivitySheetParentTest : public ControllerFixture, public ::testing::WithParamInterface<SheetParentRow> { };

TEST_P(ActivitySheetParentTest, TheVisibleWindowCodeNamesTheSheetsWindow)
{
    useFixtureData();
    FakeCloudAccountHost host;
    CloudAccount controller(host, host.lock.unlockedSession());
    std::array<std::unique_ptr<QWidget>, 6> windows;
    for (int code = 1; code <= 5; ++code) {
        windows[std::size_t(code)] = std::make_unique<QWidget>();
        windows[std::size_t(code)]->show();
        controller.setPasswordWindowForCode(code, windows[std::size_t(code)].get());
    }
    const SheetParentRow row = GetParam();
    host.window = row.code;
    controller.showProgressWindowWithWindow(nullptr);
    CloudActivitySheet* sheet = controller.activitySheet();
    if (!row.shown) {
        EXPECT_TRUE(sheet == nullptr || !sheet->isVisible());
        return;
    }
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->shownOn(), windows[std::size_t(row.code)].get());
    EXPECT_TRUE(sheet->isAnimating());
    controller.dismissProgressWindow();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(sheet->isAnimating());
}

INSTANTIATE_TEST_SUITE_P(Codes, ActivitySheetParentTest,
    ::testing::Values(SheetParentRow{0, false}, SheetParentRow{1, true}, SheetParentRow{2, true},
        SheetParentRow{3, true}, SheetParentRow{4, false}, SheetParentRow{5, true}),
    [](const ::testing::TestParamInfo<SheetParentRow>& testCase) {
        return "code" + std::to_string(testCase.param.code);
    });

TEST_F(ControllerFixture, TheChangePasswordPanelIsTheSheetsWindowForItsCodeAndAGivenWindowIsTakenAsIs)
{
    useFixtureData();
    RecordingController& controlling = makeController();
    PasswordPanel& panel = controlling.lockFlow().passwordPanel();
    CloudAccount& controller = controlling.cloudAccount();
    EXPECT_EQ(controller.passwordWindowForCode(ShellHooks::kVisibleWindowPasswordChange), &panel);

    QWidget given;
    given.show();
    controlling.lockFlow().setVisibleWindow(ShellHooks::kVisibleWindowPasswordChange);
    controller.showProgressWindowWithWindow(&given);
    ASSERT_NE(controller.activitySheet(), nullptr);
    EXPECT_EQ(controller.activitySheet()->shownOn(), &given);
    controller.dismissProgressWindow();
}

TEST_F(ControllerFixture, ADismissalAfterAShowFromAnotherThreadLeavesNoSheetUp)
{
    useFixtureData();
    FakeCloudAccountHost host;
    CloudAccount controller(host, host.lock.unlockedSession());
    QWidget window;
    window.show();
    std::thread([&controller, &window] {
        controller.showProgressWindowWithWindow(&window);
        controller.dismissProgressWindow();
    }).join();
    QApplication::processEvents();
    EXPECT_TRUE(controller.activitySheet() == nullptr || !controller.activitySheet()->isVisible());

    // Shown from another thread and not dismissed, it is up once this thread turns.
    std::thread([&controller, &window] { controller.showProgressWindowWithWindow(&window); }).join();
    QApplication::processEvents();
    ASSERT_NE(controller.activitySheet(), nullptr);
    EXPECT_TRUE(controller.activitySheet()->isVisible());
    controller.dismissProgressWindow();
}

} // namespace
