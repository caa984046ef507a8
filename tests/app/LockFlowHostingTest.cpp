// The controller's side of the lock flow (TKController::LockFlowSide and the controller's calls into the flow): what
// its hosting does in the window and at a quit around a lock, an unlock and a user switch. The flow itself is tested
// on a fake host in LockFlow/.
#include "LockFlow/SecondUser.h"
#include "StandInServiceFixture.h"

#include "app/CloudAccount.h"
#include "app/CloudInstallation.h"
#include "app/LockPanelPreferenceKeys.h"
#include "app/MenuItemTags.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "app/TSNLeftPaneCellView.h"
#include "app/UnlockedSession.h"
#include "cloud/CloudSession.h"
#include "editors/TSNRecordDetailsViewController.h"
#include "facade/DistributedNotificationPoster.h"
#include "lock/CloudSignInPanel.h"
#include "support/WidgetNamed.h"
#include "sync/SyncUiHooks.h"
#include "widgets/MenuValidator.h"
#include "widgets/RevealablePasswordField.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

namespace {

const QString kHostedPassword = QStringLiteral("Correct-Horse-7");

// A protected fixture database as a start finds it (locked), and a controller with its lock panel.
class LockFlowHostingTest : public StandInServiceFixture {
protected:
    RecordingController& prepare()
    {
        useFixtureData(kHostedPassword);
        lockPanelAnswer.reset();
        data->restart();
        chooseSyncMethod(SyncMethod::kNone);
        RecordingController& controller = makeController();
        controller.lockFlow().createLockPanelTabView();
        controller.lockFlow().initializePasswordPanel();
        return controller;
    }

    QStringList eventNames() const
    {
        QStringList names;
        for (const QVariant& entry : eventLog->logArrary())
            names << entry.toMap().value(QStringLiteral("Event")).toString();
        return names;
    }
};

// --- Quitting ---

// The controller's quit clears the session: neither the device sync (its hooks, the facade's sync password) nor the
// cloud obtains the password afterwards, and its storage was overwritten once.
TEST_F(LockFlowHostingTest, AfterAQuitNeitherServiceObtainsThePassword)
{
    RecordingController& controller = prepare();
    lockPanelAnswer = kHostedPassword;
    controller.performInitialPasswordCheck();
    ASSERT_EQ(SyncUi::mPassword(), kHostedPassword);
    const int wipesBefore = controller.lockFlow().unlockedSession().wipes();

    controller.terminate();

    EXPECT_EQ(leaves, 1);
    EXPECT_TRUE(SyncUi::mPassword().isEmpty());
    EXPECT_EQ(TessarinDataBaseWrapper::passwordForSync(), std::nullopt);
    EXPECT_TRUE(CloudSession::current().mPassword().isEmpty());
    EXPECT_EQ(controller.lockFlow().unlockedSession().wipes() - wipesBefore, 1);
}

// Signed in at a first run, locked, quit: the password the sign-in took was held by the session alone (never handed
// to another request while it was typed), wiped there once by the lock, and the quit finds nothing more to wipe; the
// sign-in panel's fields hold nothing of it.
TEST_F(LockFlowHostingTest, ACloudSignInAtFirstRunLockedAndQuitLeavesThePasswordNowhere)
{
    useFixtureData(QString());
    chooseSyncMethod(SyncMethod::kCloud);
    startService(facade().getDefaultUser(), {kHostedPassword, 1, 1, {}});
    RecordingController& controller = makeController();
    lockPanelAnswer.reset();
    installCloud(controller);
    controller.lockFlow().createLockPanelTabView();
    CloudAccount& cloud = controller.cloudAccount();
    cloud.initialize_InitialSetPwdPopUpButton();
    CloudSignInPanel& panel = cloud.cloudSignInPanel();
    QString seenWhileTyped = QStringLiteral("not looked at");
    QTimer::singleShot(0, &panel, [&panel, &seenWhileTyped] {
        panel.passwordField()->secureField()->setFocus();
        QTest::keyClicks(panel.passwordField()->secureField(), kHostedPassword);
        std::thread asking([&seenWhileTyped] { seenWhileTyped = CloudSession::current().cloudSyncPassword(); });
        asking.join();
        Q_EMIT panel.signInRequested();
    });
    cloud.showInitialSetPasswordForCloudServer();
    EXPECT_TRUE(seenWhileTyped.isEmpty()) << seenWhileTyped.toStdString();
    UnlockedSession& session = controller.lockFlow().unlockedSession();
    EXPECT_EQ(session.mPassword(), kHostedPassword);
    EXPECT_TRUE(facade().validatePasswordForUser(facade().getDefaultUser(), kHostedPassword, nullptr));
    const int wipesBefore = session.wipes();

    QTimer::singleShot(0, &panel, [&controller] { controller.lockFlow().lockPanelQuit(); });
    controller.lockFlow().displayLockPanel();
    EXPECT_EQ(session.wipes() - wipesBefore, 1);
    controller.terminate();
    EXPECT_EQ(session.wipes() - wipesBefore, 1);
    EXPECT_FALSE(session.isUnlocked());
    EXPECT_TRUE(session.mPassword().isEmpty());
    EXPECT_TRUE(CloudSession::current().cloudSyncPassword().isEmpty());
    for (QLineEdit* field : {panel.passwordField()->secureField(), panel.passwordField()->plainTwin()}) {
        EXPECT_TRUE(field->text().isEmpty()) << field->objectName().toStdString();
        field->undo();
        EXPECT_TRUE(field->text().isEmpty()) << field->objectName().toStdString();
    }
}

// --- The window around a lock ---

TEST_F(LockFlowHostingTest, LockingRemovesTheClearAttachmentCopies)
{
    RecordingController& controller = prepare();
    ASSERT_TRUE(facade().decryptWrapperWithPassword(kHostedPassword));
    const QString copy = controller.temporaryCopiesFolder() + QStringLiteral("/1a-0123456789abcdef/scan.pdf");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
    {
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("clear attachment");
    }
    lockPanelAnswer = kHostedPassword;
    controller.lockFlow().displayLockPanel();
    EXPECT_TRUE(eventNames().contains(QStringLiteral("Lock Application")));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_FALSE(QFileInfo::exists(controller.temporaryCopiesFolder()));
}

// --- Auto-lock: the application's resignation, activation and the machine's wake reach the flow ---

// How the auto-lock's time is kept is the flow's (LockPanelFlowTest); here the controller's part: resigning asks for
// it, becoming active cancels nothing, and a wake lets one that came due meanwhile lock at once.
TEST_F(LockFlowHostingTest, ResigningSchedulesTheAutoLockAndBecomingActiveCancelsNothing)
{
    RecordingController& controller = prepare();
    ASSERT_TRUE(facade().decryptWrapperWithPassword(kHostedPassword));
    ASSERT_EQ(facade().setAutoLock(true, 5), FacadeResult::Success);
    controller.applicationWillResignActive();
    EXPECT_TRUE(controller.lockFlow().hasPendingAutoLock());
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(controller.lockFlow().hasPendingAutoLock());
    lockPanelAnswer = kHostedPassword;
    clock.advance(5 * 60000);
    QApplication::processEvents();
    EXPECT_EQ(eventNames().count(QStringLiteral("Lock Application")), 1);
}

TEST_F(LockFlowHostingTest, AWakePastTheAutoLockTimeLocksAtOnce)
{
    RecordingController& controller = prepare();
    ASSERT_TRUE(facade().decryptWrapperWithPassword(kHostedPassword));
    ASSERT_EQ(facade().setAutoLock(true, 5), FacadeResult::Success);
    controller.applicationWillResignActive();
    lockPanelAnswer = kHostedPassword;
    // Asleep past the limit: the clock moved but no timer fired meanwhile.
    clock.clock.set(clock.clock.nowMs() + 60 * 60000);
    systemEvents.wake();
    QApplication::processEvents();
    EXPECT_EQ(eventNames().count(QStringLiteral("Lock Application")), 1);
}

// --- Nothing of the records shows while locked ---

struct LockWayRow {
    const char* name;
    std::function<void(RecordingController& controller, FakeClockScheduler& clock)> lock;
};

class LockedWindowsTest : public LockFlowHostingTest, public ::testing::WithParamInterface<LockWayRow> { };

TEST_P(LockedWindowsTest, EveryWindowIsHiddenAndThePaneEmptyUntilTheUnlockBringsThemBack)
{
    useFixtureData(kHostedPassword);
    chooseSyncMethod(SyncMethod::kNone);
    ASSERT_TRUE(facade().decryptWrapperWithPassword(kHostedPassword));
    RecordingController& controller = makeShownController();
    ASSERT_EQ(facade().setAutoLock(true, 5), FacadeResult::Success);
    ASSERT_NE(controller.recordDetailsView(), nullptr);
    widgetNamed<QListView>(controller.mainWindow(), "mColumnViewDescriptionTable")
        ->selectionModel()
        ->setCurrentIndex(controller.recordListModel()->index(0), QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    const std::int64_t shown = controller.recordDetailsView()->recordIndex();
    ASSERT_GE(shown, 0);
    QWidget eventLogWindow;
    eventLogWindow.show();

    lockPanelAnswer.reset();
    bool looked = false;
    onModalWindow = nullptr;
    QTimer whileLocked;
    QObject::connect(&whileLocked, &QTimer::timeout, [&] {
        auto* panel = qobject_cast<LockPanel*>(QApplication::activeModalWidget());
        if (panel == nullptr || !panel->isVisible() || looked)
            return;
        looked = true;
        EXPECT_FALSE(controller.mainWindow()->isVisible());
        EXPECT_FALSE(eventLogWindow.isVisible());
        EXPECT_LT(controller.recordDetailsView()->recordIndex(), 0);
        EXPECT_TRUE(controller.recordDetailsView()->recordDictionary().isEmpty());
        EXPECT_EQ(controller.recordListModel()->rowCount(), 0);
        panel->setPasswordText(kHostedPassword);
        Q_EMIT panel->signInRequested();
    });
    whileLocked.start(5);

    GetParam().lock(controller, clock);
    QApplication::processEvents();

    EXPECT_TRUE(looked);
    EXPECT_EQ(leaves, 0);
    EXPECT_TRUE(controller.mainWindow()->isVisible());
    EXPECT_TRUE(eventLogWindow.isVisible());
    EXPECT_EQ(controller.recordDetailsView()->recordIndex(), shown);
    EXPECT_GT(controller.recordListModel()->rowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, LockedWindowsTest,
    ::testing::Values(LockWayRow{"LockCommand",
                          [](RecordingController& controller, FakeClockScheduler&) {
                              for (QAction* action : controller.mainWindow()->findChildren<QAction*>())
                                  if (MenuValidator::action(*action) == MenuActions::kLock) {
                                      action->trigger();
                                      return;
                                  }
                              ADD_FAILURE() << "no Lock command";
                          }},
        LockWayRow{"ToolbarButton",
            [](RecordingController& controller, FakeClockScheduler&) {
                widgetNamed<QToolButton>(controller.mainWindow(), "mToolbarLockButton")->click();
            }},
        LockWayRow{"LeftPaneLockRow",
            [](RecordingController& controller, FakeClockScheduler&) {
                controller.showScreenForType(TSNLeftPaneCellView::kLockRow);
            }},
        LockWayRow{"AutoLock",
            [](RecordingController& controller, FakeClockScheduler& clock) {
                controller.applicationWillResignActive();
                clock.advance(5 * 60000);
                QApplication::processEvents();
            }}),
    [](const ::testing::TestParamInfo<LockWayRow>& row) { return std::string(row.param.name); });

// --- The window around a user switch ---

const QString kSwitchFirstPassword = QStringLiteral("first-pass 1");
const QString kSwitchSecondPassword = QStringLiteral("second-pass 2");
const QString kSwitchSecondRecord = QStringLiteral("Only the second user's");

class HostedPoster : public DistributedNotificationPoster {
public:
    void postDistributedNotification(const QString&) override { }
};

// The controller's window before and after the switch's lock panel: the first user's records shown, with a recent
// search of its own.
class HostedUserSwitchTest : public LockFlowHostingTest {
protected:
    void SetUp() override
    {
        LockFlowHostingTest::SetUp();
        useFixtureData(kSwitchFirstPassword);
        first = facade().getDefaultUser();
        facade().createCloudSyncUser();
        setDistributedNotificationPoster(&poster);
        addSecondUser(*data, first, kSwitchFirstPassword, kSwitchSecondPassword, kSwitchSecondRecord, second);
    }
    void TearDown() override
    {
        setDistributedNotificationPoster(nullptr);
        LockFlowHostingTest::TearDown();
    }

    RecordingController& shownController()
    {
        RecordingController& controller = makeShownController();
        controller.lockFlow().setMPassword(kSwitchFirstPassword);
        controller.setRecentSearches({QStringLiteral("bank")});
        steps.clear();
        return controller;
    }

    // Before the panel the leaving user's clear copies are removed; after it the user now current gets its reminders
    // and the main window is shown again.
    void expectWindowFinished(RecordingController& controller)
    {
        EXPECT_TRUE(steps.contains(QStringLiteral("clearTmpFiles")));
        EXPECT_LT(indexOfStep("clearTmpFiles"), indexOfStep("showLockPanel"));
        EXPECT_GT(indexOfStep("showExpiredReminders"), indexOfStep("showLockPanel"));
        EXPECT_TRUE(controller.mainWindow()->isVisible());
    }

    HostedPoster poster;
    QString first;
    QString second;
};

TEST_F(HostedUserSwitchTest, AnUnlockedSwitchShowsTheUsersFiltersSearchesAndTitle)
{
    RecordingController& controller = shownController();
    lockPanelAnswer = kSwitchSecondPassword;

    controller.userChanged(QVariant(second));
    ASSERT_EQ(facade().getDefaultUser(), second);
    expectWindowFinished(controller);
    // The user's stored selection, its own (empty) recent searches, its name in the title.
    EXPECT_EQ(controller.recordBrowser().filteredCategoryID(), GuiFixture::kPersonalUID);
    EXPECT_TRUE(controller.recentSearches().isEmpty());
    EXPECT_TRUE(controller.mainWindow()->windowTitle().endsWith(QStringLiteral("Sam")));
}

TEST_F(HostedUserSwitchTest, ACancelledSwitchBringsBackTheLeavingUsersSearches)
{
    RecordingController& controller = shownController();
    lockPanelAnswer.reset();
    soon([&controller] {
        controller.lockFlow().lockPanel().findChild<QPushButton*>(QStringLiteral("mLockPanelQuitButton"))->click();
    });

    controller.userChanged(QVariant(second));
    ASSERT_EQ(facade().getDefaultUser(), first);
    expectWindowFinished(controller);
    EXPECT_FALSE(controller.isTerminating());
    EXPECT_EQ(leaves, 0);
    EXPECT_EQ(controller.recentSearches(), QVariantList({QStringLiteral("bank")}));
}

} // namespace
