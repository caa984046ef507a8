// The controller's side of the lock flow (TKController::LockFlowSide and the controller's calls into the flow): what
// its hosting does in the window and at a quit around a lock, an unlock and a user switch. The flow itself is tested
// on a fake host in LockFlow/.
#include "LockFlow/SecondUser.h"
#include "StandInServiceFixture.h"

#include "app/CloudAccount.h"
#include "app/CloudInstallation.h"
#include "app/ImportExportPanels.h"
#include "app/LockPanelPreferenceKeys.h"
#include "app/MenuItemTags.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "app/TSNLeftPaneCellView.h"
#include "app/TSNLeftPaneViewController.h"
#include "app/UnlockedSession.h"
#include "cloud/CloudSession.h"
#include "editors/TSNRecordDetailsViewController.h"
#include "facade/DistributedNotificationPoster.h"
#include "lock/CloudSignInPanel.h"
#include "model/SettingsKeys.h"
#include "support/WidgetNamed.h"
#include "sync/SyncUiHooks.h"
#include "widgets/MenuValidator.h"
#include "widgets/ModalSession.h"
#include "widgets/RevealablePasswordField.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>
#include <utility>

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

// --- Auto-lock: the time without input to any window ---

// The unlocked fixture in the shown main window, auto-lock after one minute, and how often it locked.
class AutoLockTimingTest : public LockFlowHostingTest {
public:
    static constexpr std::int64_t kMinute = 60000;
    using LockFlowHostingTest::center;
    using LockFlowHostingTest::facade;

    RecordingController& shownWithAutoLock()
    {
        useFixtureData(kHostedPassword);
        chooseSyncMethod(SyncMethod::kNone);
        EXPECT_TRUE(facade().decryptWrapperWithPassword(kHostedPassword));
        RecordingController& controller = makeShownController();
        EXPECT_EQ(facade().setAutoLock(true, 1), FacadeResult::Success);
        lockPanelAnswer = kHostedPassword;
        return controller;
    }
    // The time passes; what came due runs, and a lock panel that came is answered.
    void pass(std::int64_t ms)
    {
        clock.advance(ms);
        QApplication::processEvents();
    }
    qsizetype locks() const { return eventNames().count(QStringLiteral("Lock Application")); }

    // Runs the qRF import's password prompt modally, doing `inside` once it is up, then ends it.
    static void inImportPrompt(RecordingController& controller, const std::function<void(ExchangePanel&)>& inside)
    {
        ExchangePanel& prompt = *controller.importExportPanels().mqrfImportPasswordPanel;
        QTimer::singleShot(0, &prompt, [&prompt, inside] {
            inside(prompt);
            ModalSession::abortModal();
        });
        (void)ModalSession::run(prompt);
    }

    // `lockComes` brings the auto-lock; its panel's session runs inside the wait that follows, and `inPanel` is
    // done once the panel is up. Returns once the panel has gone again.
    void inLockPanel(RecordingController& controller, const std::function<void()>& lockComes,
        const std::function<void(LockPanel&)>& inPanel)
    {
        bool done = false;
        QTimer whileLocked;
        QObject::connect(&whileLocked, &QTimer::timeout, [&] {
            auto* panel = qobject_cast<LockPanel*>(QApplication::activeModalWidget());
            if (panel == nullptr || !panel->isVisible() || std::exchange(done, true))
                return;
            inPanel(*panel);
        });
        whileLocked.start(5);
        lockComes();
        EXPECT_TRUE(QTest::qWaitFor([&] { return locks() == 1 && !controller.lockFlow().lockPanel().isVisible(); }));
        QApplication::processEvents();
    }

    // Locked once and unlocked with the master password, the lock panel having taken nothing before it: no failed
    // attempt was counted or said.
    void expectUnlockedWithoutAFailedAttempt(RecordingController& controller, const QString& seenInLockPanel)
    {
        EXPECT_EQ(locks(), 1);
        EXPECT_TRUE(seenInLockPanel.isEmpty()) << seenInLockPanel.toStdString();
        EXPECT_FALSE(eventNames().contains(QStringLiteral("Failed login attempt")));
        EXPECT_EQ(facade().numberofAttemptsLeft(facade().getDefaultUser(), nullptr), 0);
        EXPECT_TRUE(alerts.alerts().isEmpty()) << messages().join(u'|').toStdString();
        EXPECT_TRUE(controller.lockFlow().session().isUnlocked());
    }
};

struct AutoLockInputRow {
    const char* name;
    std::function<void(RecordingController& controller)> input;
};

class AutoLockInputTest : public AutoLockTimingTest, public ::testing::WithParamInterface<AutoLockInputRow> { };

// Resigned at 0 (the wait starts), input at 50 s: no lock at 100 s, the lock a minute after the input.
TEST_P(AutoLockInputTest, InputToAnyWindowStartsTheWaitAgain)
{
    RecordingController& controller = shownWithAutoLock();
    controller.applicationWillResignActive();
    pass(50000);
    GetParam().input(controller);
    pass(50000);
    EXPECT_EQ(locks(), 0);
    pass(kMinute - 50000);
    EXPECT_EQ(locks(), 1);
}

INSTANTIATE_TEST_SUITE_P(Inputs, AutoLockInputTest,
    ::testing::Values(AutoLockInputRow{"KeyInTheMainWindow",
                          [](RecordingController& controller) {
                              QTest::keyClick(
                                  widgetNamed<QListView>(controller.mainWindow(), "mColumnViewDescriptionTable"),
                                  Qt::Key_Down);
                          }},
        AutoLockInputRow{"ClickInADialog",
            [](RecordingController& controller) {
                AutoLockTimingTest::inImportPrompt(controller, [&controller](ExchangePanel&) {
                    QTest::mouseClick(controller.importExportPanels().mqrfImportPasswordField, Qt::LeftButton);
                });
            }},
        AutoLockInputRow{"MenuNavigation",
            [](RecordingController& controller) {
                QMenuBar* bar = controller.mainWindow()->menuBar();
                ASSERT_FALSE(bar->actions().isEmpty());
                QMenu* menu = bar->actions().constFirst()->menu();
                ASSERT_NE(menu, nullptr);
                menu->popup(QPoint(20, 20));
                QTest::keyClick(menu, Qt::Key_Down);
                menu->close();
            }},
        AutoLockInputRow{"TypingInAModalPasswordPrompt",
            [](RecordingController& controller) {
                AutoLockTimingTest::inImportPrompt(controller, [&controller](ExchangePanel&) {
                    QTest::keyClicks(controller.importExportPanels().mqrfImportPasswordField, QStringLiteral("imp"));
                });
            }}),
    [](const ::testing::TestParamInfo<AutoLockInputRow>& row) { return std::string(row.param.name); });

struct AutoLockStartRow {
    const char* name;
    std::function<void(AutoLockTimingTest& test, RecordingController& controller)> start;
};

class AutoLockStartTest : public AutoLockTimingTest, public ::testing::WithParamInterface<AutoLockStartRow> { };

// Without a resignation the wait runs too, from the unlock or from switching auto-lock on: the person left the
// application in front.
TEST_P(AutoLockStartTest, TheWaitRunsWhileTheApplicationStaysInFront)
{
    RecordingController& controller = shownWithAutoLock();
    GetParam().start(*this, controller);
    const qsizetype before = locks();
    pass(kMinute - 1);
    EXPECT_EQ(locks(), before);
    pass(1);
    EXPECT_EQ(locks(), before + 1);
    // The unlock starts the next wait.
    pass(kMinute);
    EXPECT_EQ(locks(), before + 2);
}

INSTANTIATE_TEST_SUITE_P(Starts, AutoLockStartTest,
    ::testing::Values(
        AutoLockStartRow{"Unlock",
            [](AutoLockTimingTest&, RecordingController& controller) { controller.lockFlow().displayLockPanel(); }},
        AutoLockStartRow{"SwitchedOn",
            [](AutoLockTimingTest& test, RecordingController& controller) {
                ASSERT_EQ(test.facade().setAutoLock(false, 1), FacadeResult::Success);
                controller.lockFlow().displayLockPanel();
                test.pass(5 * AutoLockTimingTest::kMinute);
                ASSERT_EQ(test.locks(), 1);
                ASSERT_EQ(test.facade().setAutoLock(true, 1), FacadeResult::Success);
                test.center.post(SettingsKeys::kTessarinPreferenceChangedNotification);
            }}),
    [](const ::testing::TestParamInfo<AutoLockStartRow>& row) { return std::string(row.param.name); });

// After a sleep past the wait, the first click (here on another record) locks and reaches nothing.
TEST_F(AutoLockTimingTest, AClickAfterTheWaitPassedLocksAndReachesNothing)
{
    RecordingController& controller = shownWithAutoLock();
    controller.applicationWillResignActive();
    auto* list = widgetNamed<QListView>(controller.mainWindow(), "mColumnViewDescriptionTable");
    list->selectionModel()->setCurrentIndex(
        controller.recordListModel()->index(0), QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    ASSERT_GT(controller.recordListModel()->rowCount(), 1);
    clock.clock.set(clock.clock.nowMs() + 2 * kMinute);
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, {}, list->visualRect(controller.recordListModel()->index(1)).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return locks() == 1 && !controller.lockFlow().lockPanel().isVisible(); }));
    EXPECT_EQ(list->currentIndex().row(), 0);
}

// A menu left open is closed by the auto-lock and stays closed after the unlock.
TEST_F(AutoLockTimingTest, AMenuLeftOpenIsClosedByTheLock)
{
    RecordingController& controller = shownWithAutoLock();
    controller.applicationWillResignActive();
    QMenu* menu = controller.mainWindow()->menuBar()->actions().constFirst()->menu();
    ASSERT_NE(menu, nullptr);
    menu->popup(QPoint(20, 20));
    ASSERT_TRUE(menu->isVisible());
    pass(kMinute);
    EXPECT_TRUE(QTest::qWaitFor([&] { return locks() == 1 && !controller.lockFlow().lockPanel().isVisible(); }));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(controller.mainWindow()->isVisible());
}

// The machine slept past the auto-lock time with the import's password prompt up and its password half typed. Back,
// the person types the rest and Return at once, before looking: the lock comes over the prompt and none of those keys
// reach the prompt or the lock panel, so nothing counts as a failed unlock. After a pause the lock panel takes the
// master password, and the prompt comes back with what was typed before, taking the keyboard again.
struct TypedIntoALockRow {
    const char* name;
    bool wakeSeenFirst; // the wake reaches the application before the keys, else the first key finds the lock due
};

class TypedIntoALockTest : public AutoLockTimingTest, public ::testing::WithParamInterface<TypedIntoALockRow> { };

TEST_P(TypedIntoALockTest, KeysTypedForAPromptNeverReachTheLockPanel)
{
    RecordingController& controller = shownWithAutoLock();
    lockPanelAnswer.reset();
    onModalWindow = nullptr;
    controller.applicationWillResignActive();
    QLineEdit* promptField = controller.importExportPanels().mqrfImportPasswordField;
    QString seenInLockPanel = QStringLiteral("not seen");
    bool promptBackAndActive = false;
    QString promptTextAfter;

    inImportPrompt(controller, [&](ExchangePanel& prompt) {
        promptField->setFocus();
        QTest::keyClicks(promptField, QStringLiteral("import-"));
        // Asleep for two minutes: the clock moved, no timer fired.
        clock.clock.set(clock.clock.nowMs() + 2 * kMinute);
        if (GetParam().wakeSeenFirst)
            systemEvents.wake();
        // The lock panel comes once the event loop turns.
        const auto typeOn = [promptField] {
            QTest::keyClicks(promptField, QStringLiteral("pass-1"));
            QTest::keyClick(promptField, Qt::Key_Return);
        };
        inLockPanel(controller, typeOn, [&](LockPanel& panel) {
            // The panel's field, where the keyboard goes now.
            QWidget* typedInto = panel.passwordFields()->secureField();
            // Still the same run of typing: it goes nowhere.
            QTest::keyClicks(typedInto, QStringLiteral("-rest"));
            QTest::keyClick(typedInto, Qt::Key_Return);
            seenInLockPanel = panel.password();
            // A pause, then the master password.
            clock.advance(LockFlow::kTypingPauseMs);
            QTest::keyClicks(typedInto, kHostedPassword);
            QTest::keyClick(typedInto, Qt::Key_Return);
        });
        promptBackAndActive = prompt.isVisible() && QApplication::activeWindow() == &prompt;
        promptTextAfter = promptField->text();
    });

    expectUnlockedWithoutAFailedAttempt(controller, seenInLockPanel);
    EXPECT_TRUE(promptBackAndActive);
    EXPECT_EQ(promptTextAfter, QStringLiteral("import-"));
}

INSTANTIATE_TEST_SUITE_P(Wakes, TypedIntoALockTest,
    ::testing::Values(
        TypedIntoALockRow{"FirstKeyFindsTheLockDue", false}, TypedIntoALockRow{"WakeSeenBeforeTheKeys", true}),
    [](const ::testing::TestParamInfo<TypedIntoALockRow>& row) { return std::string(row.param.name); });

// The wait ran out over the import's password prompt with "abc" typed into it. The person types on for the prompt
// ("lockrace123", a key every 0.12 s, the first a moment after the lock) and Return: none of it reaches the lock panel
// or counts as a failed unlock, though the run goes on past the time the panel needs to be seen. The person then
// reaches the panel's field after a pause, or by clicking into it, and unlocks.
struct ResumedTypingRow {
    const char* name;
    std::int64_t firstKeyAfterLockMs;
    bool clickIntoTheField; // else a pause in the typing
};

class ResumedTypingTest : public AutoLockTimingTest, public ::testing::WithParamInterface<ResumedTypingRow> {
protected:
    static constexpr std::int64_t kKeyEveryMs = 120;
    void typeSlowly(QWidget* field, const QString& text)
    {
        for (const QChar key : text) {
            QTest::keyClick(field, key.toLatin1());
            clock.advance(kKeyEveryMs);
        }
        QTest::keyClick(field, Qt::Key_Return);
    }
};

TEST_P(ResumedTypingTest, KeysReachTheLockPanelOnlyOnceItWasSeen)
{
    const ResumedTypingRow& row = GetParam();
    RecordingController& controller = shownWithAutoLock();
    lockPanelAnswer.reset();
    onModalWindow = nullptr;
    QLineEdit* promptField = controller.importExportPanels().mqrfImportPasswordField;
    QString seenInLockPanel = QStringLiteral("not seen");
    QString promptTextAfter;
    controller.applicationWillResignActive();

    inImportPrompt(controller, [&](ExchangePanel&) {
        promptField->setFocus();
        QTest::keyClicks(promptField, QStringLiteral("abc"));
        // No input for the lock time: the lock comes over the prompt.
        inLockPanel(
            controller, [this] { pass(kMinute); },
            [&](LockPanel& panel) {
                QLineEdit* field = panel.passwordFields()->secureField();
                clock.advance(row.firstKeyAfterLockMs);
                typeSlowly(field, QStringLiteral("lockrace123"));
                seenInLockPanel = panel.password();
                if (row.clickIntoTheField)
                    QTest::mouseClick(field, Qt::LeftButton);
                else
                    clock.advance(LockFlow::kTypingPauseMs);
                typeSlowly(field, kHostedPassword);
            });
        promptTextAfter = promptField->text();
    });

    expectUnlockedWithoutAFailedAttempt(controller, seenInLockPanel);
    EXPECT_EQ(promptTextAfter, QStringLiteral("abc"));
}

INSTANTIATE_TEST_SUITE_P(Resumed, ResumedTypingTest,
    ::testing::Values(ResumedTypingRow{"At400msThenAPause", 400, false},
        ResumedTypingRow{"At800msThenAPause", 800, false}, ResumedTypingRow{"At400msThenAClick", 400, true},
        ResumedTypingRow{"At800msThenAClick", 800, true}),
    [](const ::testing::TestParamInfo<ResumedTypingRow>& row) { return std::string(row.param.name); });

// A new time typed into General Settings' "Auto-lock after" applies to the wait under way, counted from the change.
struct ChangedAutoLockRow {
    const char* name;
    int fromMinutes;
    int toMinutes;
};

class ChangedAutoLockTest : public AutoLockTimingTest, public ::testing::WithParamInterface<ChangedAutoLockRow> { };

TEST_P(ChangedAutoLockTest, TheNewTimeCountsFromTheChange)
{
    const ChangedAutoLockRow& row = GetParam();
    RecordingController& controller = shownWithAutoLock();
    ASSERT_EQ(facade().setAutoLock(true, row.fromMinutes), FacadeResult::Success);
    // Unlocked through the lock panel: the wait under the old time starts.
    controller.lockFlow().displayLockPanel();
    ASSERT_EQ(locks(), 1);
    pass(30000);
    QListView* screens =
        widgetNamed<TSNLeftPaneViewController>(controller.mainWindow(), "leftPaneViewController")->tableView();
    QTest::mouseClick(screens->viewport(), Qt::LeftButton, {},
        screens->visualRect(screens->model()->index(TSNLeftPaneCellView::kSettingsRow, 0)).center());
    auto* minutes = widgetNamed<QLineEdit>(controller.mainWindow(), "autolockValueLabel");
    ASSERT_TRUE(minutes->isVisible());
    ASSERT_EQ(minutes->text(), QString::number(row.fromMinutes));
    QTest::mouseClick(minutes, Qt::LeftButton);
    QTest::keyClick(minutes, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(minutes, QString::number(row.toMinutes));
    QTest::keyClick(minutes, Qt::Key_Return);
    std::int32_t stored = 0;
    ASSERT_TRUE(facade().autoLockEnabledWithInactiveTime(&stored, nullptr));
    ASSERT_EQ(stored, row.toMinutes);

    pass(row.toMinutes * kMinute - 1);
    EXPECT_EQ(locks(), 1);
    pass(1);
    EXPECT_EQ(locks(), 2);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedAutoLockTest,
    ::testing::Values(ChangedAutoLockRow{"Shortened", 10, 1}, ChangedAutoLockRow{"Lengthened", 1, 3}),
    [](const ::testing::TestParamInfo<ChangedAutoLockRow>& row) { return std::string(row.param.name); });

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
