#include "ControllerFixture.h"

#include "facade/StoredItemKeys.h"
#include "lock/StartupPasswordPanel.h"
#include "portable/DatabaseFile.h"
#include "widgets/ModalSession.h"
#include "widgets/QtAlertPresenter.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using namespace StartupKeys;

namespace {

// --- Which work a quit does, by the state it starts from ---

enum class QuitFrom { BeforeStartupCompleted, Normal, AccountBlocked, SecondWillTerminate };

struct QuitRow {
    const char* name;
    QuitFrom from;
    bool interfaceSaved;
    bool databaseSaved;
    bool serverStopped;
};

class QuitTest : public ControllerFixture, public ::testing::WithParamInterface<QuitRow> { };

TEST_P(QuitTest, DoesItsWorkOnceAndOnlyWhenDue)
{
    const QuitRow& row = GetParam();
    useFixtureData(QStringLiteral("Correct-Horse-7"));
    chooseSyncMethod(SyncMethod::kNone);
    RecordingController& controller = makeController();
    if (row.from == QuitFrom::BeforeStartupCompleted) {
        controller.awakeFromNib();
    } else {
        start();
        ASSERT_TRUE(controller.mAppDidFinishLaunching());
    }
    if (row.from == QuitFrom::AccountBlocked) {
        controller.setMSaveBackUpIsDone(true);
        controller.setMShouldTerminateImmediately(true);
    }
    steps.clear();

    controller.terminate();
    if (row.from == QuitFrom::SecondWillTerminate)
        controller.applicationWillTerminate();

    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(countOfStep(QStringLiteral("saveTableColumnWidthToPreference")), row.interfaceSaved ? 1 : 0);
    EXPECT_EQ(countOfStep(QStringLiteral("saveSplitViewLayouts")), row.interfaceSaved ? 1 : 0);
    EXPECT_EQ(countOfStep(QStringLiteral("saveToDataBase")), row.databaseSaved ? 1 : 0);
    EXPECT_EQ(countOfStep(QStringLiteral("doBackup")), row.databaseSaved ? 1 : 0);
    EXPECT_EQ(countOfStep(QStringLiteral("saveLog")), row.databaseSaved ? 1 : 0);
    EXPECT_EQ(QFileInfo::exists(homePath("Documents/Tessarin/TessarinLogFile.plist")), row.databaseSaved);
    EXPECT_EQ(countOfStep(QStringLiteral("stopServer")), row.serverStopped ? 1 : 0);
    EXPECT_EQ(countOfStep(QStringLiteral("runDatabaseSyncAtExit")),
        row.from == QuitFrom::AccountBlocked ? 0 : (row.from == QuitFrom::BeforeStartupCompleted ? 0 : 1));
    EXPECT_TRUE(controller.mSaveBackUpIsDone());
    EXPECT_TRUE(controller.mShouldTerminateImmediately());
    EXPECT_EQ(systemEvents.releases, 1);

    // A further quit does nothing.
    controller.terminate();
    EXPECT_EQ(leaves, 1);
}

INSTANTIATE_TEST_SUITE_P(States, QuitTest,
    ::testing::Values(QuitRow{"BeforeStartupCompleted", QuitFrom::BeforeStartupCompleted, true, false, true},
        QuitRow{"Normal", QuitFrom::Normal, true, true, true},
        QuitRow{"AccountBlocked", QuitFrom::AccountBlocked, false, false, false},
        QuitRow{"SecondWillTerminate", QuitFrom::SecondWillTerminate, true, true, true}),
    [](const ::testing::TestParamInfo<QuitRow>& testCase) { return std::string(testCase.param.name); });

class ClearFiltersTest : public ControllerFixture, public ::testing::WithParamInterface<int> { };

TEST_P(ClearFiltersTest, ClearFiltersOnExitForgetsTheSavedFilters)
{
    const bool clear = GetParam() == 1;
    useFixtureData();
    chooseSyncMethod(SyncMethod::kNone);
    RecordingController& controller = makeController();
    start();
    // Set after the first-run defaults, which turn the clearing on.
    setStored(kClearFiltersOnExit, QVariant(GetParam()));
    ASSERT_EQ(facade().setSelectedCategory(GuiFixture::kBusinessUID), FacadeResult::Success);
    ASSERT_EQ(facade().setSelectedType(GuiFixture::kWebLoginsUID), FacadeResult::Success);
    ASSERT_EQ(facade().setSelectedSort(QStringLiteral("4")), FacadeResult::Success);
    ASSERT_EQ(facade().setSelectedSearchText(QStringLiteral("bank")), FacadeResult::Success);

    controller.terminate();

    FacadeResult code = FacadeResult::Success;
    EXPECT_EQ(facade().selectedCategory(&code), clear ? QString() : GuiFixture::kBusinessUID);
    EXPECT_EQ(facade().selectedType(&code), clear ? QString() : GuiFixture::kWebLoginsUID);
    EXPECT_EQ(facade().selectedSort(&code), clear ? QStringLiteral("0") : QStringLiteral("4"));
    EXPECT_EQ(facade().selectedSearchText(&code), clear ? QString() : QStringLiteral("bank"));
}

INSTANTIATE_TEST_SUITE_P(Setting, ClearFiltersTest, ::testing::Values(0, 1));

// --- Quits from inside start-up ---

TEST_F(ControllerFixture, QuitFromTheLockPanelRunsNoLaterStepAndSavesNoDatabase)
{
    useFixtureData(QStringLiteral("Correct-Horse-7"));
    chooseSyncMethod(SyncMethod::kNone);
    RecordingController& controller = makeController();
    controller.onLockPanel = [&controller] { controller.terminate(); };
    start();

    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(steps.last(), QStringLiteral("stopServer"));
    EXPECT_FALSE(steps.contains(QStringLiteral("mainWindowShown")));
    EXPECT_FALSE(steps.contains(QStringLiteral("hideSyncButton")));
    EXPECT_FALSE(steps.contains(QStringLiteral("saveToDataBase")));
    EXPECT_FALSE(controller.mAppDidFinishLaunching());
    clock.advance(10000);
    EXPECT_FALSE(steps.contains(QStringLiteral("listenForDevicesAsChosen")));
    EXPECT_FALSE(steps.contains(QStringLiteral("checkClipBoard")));
}

// An alert panel that answers the code its modal session ended with.
class ModalAlertPresenter : public AlertPresenter {
public:
    ModalAlertPresenter() { m_previous = setAlertPresenter(this); }
    ~ModalAlertPresenter() override { setAlertPresenter(m_previous); }

    int runAlert(const QString& title, const QString& message, const QString& defaultButton,
        const QString& alternateButton, const QString& otherButton) override
    {
        AlertDialog dialog(title, message, defaultButton, alternateButton, otherButton);
        return ModalSession::run(dialog);
    }

private:
    AlertPresenter* m_previous = nullptr;
};

TEST_F(ControllerFixture, PowerOffDuringAModalAlertEndsItThenQuitsOnce)
{
    useFixtureData(QStringLiteral("Correct-Horse-7"));
    chooseSyncMethod(SyncMethod::kNone);
    RecordingController& controller = makeController();
    ModalAlertPresenter modalAlerts;
    int answer = 0;
    controller.onTipOfTheDay = [&] {
        QTimer::singleShot(50, [this] { systemEvents.powerOff(); });
        answer = TKRunAlertPanel(
            QStringLiteral("Tip of the day"), QStringLiteral("Lock your screen."), QStringLiteral("OK"));
    };
    start();

    EXPECT_EQ(answer, ModalSession::kModalResponseAbort);
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(countOfStep(QStringLiteral("saveToDataBase")), 1);
    EXPECT_FALSE(steps.contains(QStringLiteral("showExpiredReminders")));
    systemEvents.powerOff();
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(countOfStep(QStringLiteral("saveToDataBase")), 1);
}

// --- A failed save at quit is said, and the person chooses ---

enum class SaveFailureAnswer { RetrySucceeds, QuitWithoutSaving, Cancel, Unanswered, PowerOff, PowerOffWhileAsked };

struct QuitSaveFailureRow {
    const char* name;
    SaveFailureAnswer answer;
    bool quits;
    bool saved;
};

class QuitSaveFailureTest : public ControllerFixture, public ::testing::WithParamInterface<QuitSaveFailureRow> { };

TEST_P(QuitSaveFailureTest, TellsThePersonAndQuitsOnlyAsChosen)
{
    const QuitSaveFailureRow& row = GetParam();
    useFixtureData(QStringLiteral("Correct-Horse-7"));
    chooseSyncMethod(SyncMethod::kNone);
    RecordingController& controller = makeController();
    start();
    ASSERT_TRUE(controller.mAppDidFinishLaunching());
    bool failing = true;
    DBFileSetFaultHookForTesting(
        [&failing](DBFileStep step, const std::string&) { return failing && step == DBFileStep::Write ? EIO : 0; });
    QVariantMap record = data->storedRecord(GuiFixture::recordTitles().first());
    record.remove(kRecordUniqueID);
    record.insert(QStringLiteral("Field 1"), QStringLiteral("Kept in memory"));
    (void)facade().addNewItem(record); // refused by the file: the record stays in memory
    FacadeResult code = FacadeResult::Success;
    const QString databasePath = facade().databaseFilePathForUser(facade().getDefaultUser(), &code);
    const auto fileBytes = [&databasePath] {
        QFile file(databasePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = fileBytes();
    ASSERT_FALSE(before.isEmpty());
    alerts.whileShown = [&](const FakeAlertPresenter::Alert& alert) {
        if (alert.message != TKController::kQuitSaveFailedMessage)
            return;
        if (row.answer == SaveFailureAnswer::RetrySucceeds)
            failing = false;
        if (row.answer == SaveFailureAnswer::PowerOffWhileAsked)
            systemEvents.powerOff();
    };
    switch (row.answer) {
    case SaveFailureAnswer::RetrySucceeds:
        alerts.answerNext(kAlertDefaultReturn);
        break;
    case SaveFailureAnswer::QuitWithoutSaving:
        alerts.answerNext(kAlertOtherReturn);
        break;
    case SaveFailureAnswer::Cancel:
        alerts.answerNext(kAlertAlternateReturn);
        break;
    case SaveFailureAnswer::Unanswered:
        alerts.answerNext(kAlertAbortedReturn);
        break;
    case SaveFailureAnswer::PowerOff:
        break;
    case SaveFailureAnswer::PowerOffWhileAsked:
        alerts.answerNext(kAlertAbortedReturn);
        break;
    }

    if (row.answer == SaveFailureAnswer::PowerOff)
        systemEvents.powerOff();
    else
        controller.terminate();
    DBFileSetFaultHookForTesting({});

    const QStringList shown = messages();
    EXPECT_EQ(shown.count(TKController::kQuitSaveFailedMessage), row.answer == SaveFailureAnswer::PowerOff ? 0 : 1);
    EXPECT_EQ(leaves, row.quits ? 1 : 0);
    EXPECT_EQ(controller.isTerminating(), row.quits);
    EXPECT_EQ(countOfStep(QStringLiteral("saveToDataBase")), row.answer == SaveFailureAnswer::RetrySucceeds ? 2 : 1);
    const bool poweredOff =
        row.answer == SaveFailureAnswer::PowerOff || row.answer == SaveFailureAnswer::PowerOffWhileAsked;
    if (poweredOff) {
        bool logged = false;
        for (const QVariant& entry : eventLog->logArrary())
            logged = logged
                || entry.toMap()
                       .value(QStringLiteral("Description"))
                       .toString()
                       .contains(QStringLiteral("not be saved"));
        EXPECT_TRUE(logged);
    }
    // The file holds the record only when a save went through.
    EXPECT_EQ(fileBytes() != before, row.saved);
    if (!row.quits) {
        // The application runs on with its changes; the next quit saves them.
        EXPECT_FALSE(controller.mSaveBackUpIsDone());
        controller.terminate();
        EXPECT_EQ(leaves, 1);
        EXPECT_EQ(countOfStep(QStringLiteral("saveToDataBase")), 2);
        EXPECT_NE(fileBytes(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, QuitSaveFailureTest,
    ::testing::Values(QuitSaveFailureRow{"RetrySucceeds", SaveFailureAnswer::RetrySucceeds, true, true},
        QuitSaveFailureRow{"QuitWithoutSaving", SaveFailureAnswer::QuitWithoutSaving, true, false},
        QuitSaveFailureRow{"Cancel", SaveFailureAnswer::Cancel, false, false},
        QuitSaveFailureRow{"Unanswered", SaveFailureAnswer::Unanswered, false, false},
        QuitSaveFailureRow{"PowerOff", SaveFailureAnswer::PowerOff, true, false},
        QuitSaveFailureRow{"PowerOffWhileAsked", SaveFailureAnswer::PowerOffWhileAsked, true, false}),
    [](const ::testing::TestParamInfo<QuitSaveFailureRow>& row) { return std::string(row.param.name); });

TEST_F(ControllerFixture, SleepAndAWakeWithNothingDueChangeNothing)
{
    useFixtureData(QStringLiteral("Correct-Horse-7"));
    chooseSyncMethod(SyncMethod::kNone);
    RecordingController& controller = makeController();
    start();
    clock.advance(0); // what start-up left due now runs, as the next turn of the event loop would
    const QStringList before = steps;
    systemEvents.sleep();
    systemEvents.wake();
    EXPECT_EQ(steps, before);
    EXPECT_EQ(leaves, 0);
    EXPECT_FALSE(controller.isTerminating());
    EXPECT_FALSE(controller.mSaveBackUpIsDone());
}

// --- Only a person or the session quits ---

// One way a window can go away, or a quit can be asked for, with what is on screen before: each start-up window is
// the only window then, as it is before the main window is first shown.
struct QuitEntryRow {
    const char* name;
    std::function<void(RecordingController& controller, FakeSystemEvents& system)> act;
    bool quits;
};

StartupWizardWindow& shownSetUpWindow(RecordingController& controller, StartupWizardWindow::Page page)
{
    StartupWizardWindow& window = controller.startupWizardWindow();
    window.showPage(page, SyncMethod::kNone);
    window.selectSyncMethod(SyncMethod::kNone);
    window.show();
    return window;
}

QAction* mainMenuCommand(RecordingController& controller, const QString& text)
{
    for (QAction* action : controller.mainWindow()->findChildren<QAction*>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

class QuitEntryTest : public ControllerFixture, public ::testing::WithParamInterface<QuitEntryRow> { };

TEST_P(QuitEntryTest, NothingQuitsBecauseAWindowClosedOnlyAQuitDoes)
{
    useFixtureData();
    RecordingController& controller = makeController();
    controller.awakeFromNib();
    controller.becomeWindowDelegate(controller.mainWindow());

    GetParam().act(controller, systemEvents);
    QApplication::processEvents();

    EXPECT_EQ(leaves, GetParam().quits ? 1 : 0);
    EXPECT_EQ(controller.isTerminating(), GetParam().quits);
    // Nor does the application object end the event loop by itself.
    QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 7);
}

INSTANTIATE_TEST_SUITE_P(Entries, QuitEntryTest,
    ::testing::Values(
        QuitEntryRow{"SetUpSyncMethodContinued",
            [](RecordingController& controller, FakeSystemEvents&) {
                shownSetUpWindow(controller, StartupWizardWindow::Page::SyncMethod).continueButton()->click();
            },
            false},
        QuitEntryRow{"SetUpFinished",
            [](RecordingController& controller, FakeSystemEvents&) {
                shownSetUpWindow(controller, StartupWizardWindow::Page::Final).finishButton()->click();
            },
            false},
        QuitEntryRow{"SetUpWindowClosed",
            [](RecordingController& controller, FakeSystemEvents&) {
                shownSetUpWindow(controller, StartupWizardWindow::Page::Final).close();
            },
            false},
        QuitEntryRow{"FirstStartPasswordPanelDone",
            [](RecordingController& controller, FakeSystemEvents&) {
                controller.lockFlow().startupPasswordPanel().show();
                controller.lockFlow().orderOutPasswordPanel();
            },
            false},
        QuitEntryRow{"LockPanelAcceptedAfterTheRightPassword",
            [](RecordingController& controller, FakeSystemEvents&) {
                controller.lockFlow().lockPanel().show();
                controller.lockFlow().lockPanel().accept();
            },
            false},
        QuitEntryRow{"AlertAnswered",
            [](RecordingController&, FakeSystemEvents&) {
                AlertDialog alert(
                    QStringLiteral("Tessarin"), QStringLiteral("Saved."), QStringLiteral("OK"), QString(), QString());
                alert.show();
                alert.findChild<QPushButton*>(QStringLiteral("defaultButton"))->click();
            },
            false},
        QuitEntryRow{"AnotherWindowClosed",
            [](RecordingController& controller, FakeSystemEvents&) {
                QWidget other;
                controller.becomeWindowDelegate(&other);
                other.show();
                other.close();
            },
            false},
        QuitEntryRow{"LockPanelClosed",
            [](RecordingController& controller, FakeSystemEvents&) {
                controller.lockFlow().lockPanel().show();
                controller.lockFlow().lockPanel().close();
            },
            true},
        QuitEntryRow{"MainWindowClosed",
            [](RecordingController& controller, FakeSystemEvents&) {
                controller.mainWindow()->show();
                controller.mainWindow()->close();
            },
            true},
        QuitEntryRow{"QuitCommand",
            [](RecordingController& controller, FakeSystemEvents&) {
                controller.mainWindow()->show();
                QAction* quit = mainMenuCommand(controller, QStringLiteral("Quit"));
                ASSERT_NE(quit, nullptr);
                quit->trigger();
            },
            true},
        QuitEntryRow{"SessionEndsOrTerminateSignal",
            [](RecordingController&, FakeSystemEvents& system) { system.powerOff(); }, true}),
    [](const ::testing::TestParamInfo<QuitEntryRow>& row) { return std::string(row.param.name); });

} // namespace

TEST_F(ControllerFixture, AMethodStoredOnceTheQuitBeganOpensNoListener)
{
    useFixtureData(QStringLiteral("Correct-Horse-7"));
    chooseSyncMethod(SyncMethod::kNone);
    RecordingController& controller = makeController();
    controller.onLockPanel = [&controller] {
        // Stored while the lock panel is up, carried out only after the quit began.
        storedchoices::chooseSyncMethod(SyncMethod::kWiFiOnly);
        controller.terminate();
    };
    start();
    QCoreApplication::processEvents();
    clock.advance(10000);
    QCoreApplication::processEvents();

    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(steps.contains(QStringLiteral("listenForDevicesAsChosen")));
}
