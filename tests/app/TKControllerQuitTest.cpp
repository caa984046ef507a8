#include "ControllerFixture.h"

#include "widgets/ModalSession.h"
#include "widgets/QtAlertPresenter.h"

#include <QFileInfo>
#include <QWidget>

#include <gtest/gtest.h>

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
    EXPECT_FALSE(steps.contains(QStringLiteral("startListner")));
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

TEST_F(ControllerFixture, SleepAndWakeChangeNothing)
{
    useFixtureData(QStringLiteral("Correct-Horse-7"));
    chooseSyncMethod(SyncMethod::kNone);
    RecordingController& controller = makeController();
    start();
    const QStringList before = steps;
    systemEvents.sleep();
    systemEvents.wake();
    EXPECT_EQ(steps, before);
    EXPECT_EQ(leaves, 0);
    EXPECT_FALSE(controller.isTerminating());
    EXPECT_FALSE(controller.mSaveBackUpIsDone());
}

// --- Windows closing ---

TEST_F(ControllerFixture, ClosingTheLockPanelQuitsAndAnotherPanelDoesNot)
{
    useFixtureData();
    RecordingController& controller = makeController();
    QWidget lockPanel;
    QWidget otherPanel;
    controller.setLockPanel(&lockPanel);
    controller.becomeWindowDelegate(&otherPanel);
    otherPanel.show();
    otherPanel.close();
    EXPECT_EQ(leaves, 0);
    lockPanel.show();
    lockPanel.close();
    EXPECT_EQ(leaves, 1);
    EXPECT_TRUE(controller.isTerminating());
}

TEST_F(ControllerFixture, ClosingTheLastWindowQuitsThroughTheController)
{
    useFixtureData();
    makeController();
    leaveEventLoops = true;
    QWidget window;
    window.show();
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    // Ends the loop should the quit never come; it goes with the window, so it never ends a later test's loops.
    QTimer::singleShot(5000, &window, [] { QCoreApplication::exit(2); });
    const int status = QApplication::exec();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(countOfStep(QStringLiteral("stopServer")), 1);
}

} // namespace
