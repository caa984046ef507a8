#include "ControllerFixture.h"

#include "app/LockFlow.h"
#include "app/MainWindow.h"
#include "app/MasterPasswordStep.h"
#include "facade/ShellHooks.h"
#include "lock/CloudSignInPanel.h"

#include <QApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace StartupKeys;

namespace {

// --- The master-password step over the stored state ---

enum class Stored { Absent, No, Yes };

struct CaseRow {
    const char* name;
    Stored firstRun;
    Stored databaseUpdated;
    Stored setupWizard;
    bool protectedDatabase;
    bool oldDatabaseFile;
    bool olderEditionMark;
    bool cloudUserExists;
    int expectedCase;
    // The final set-up page comes again after the password step: an earlier set-up never reached its end.
    bool resumesSetUp;
};

std::optional<QVariant> storedValue(Stored value)
{
    switch (value) {
    case Stored::Absent:
        return std::nullopt;
    case Stored::No:
        return QVariant(false);
    case Stored::Yes:
        return QVariant(true);
    }
    return std::nullopt;
}

class MasterPasswordCaseTest : public ControllerFixture, public ::testing::WithParamInterface<CaseRow> { };

TEST_P(MasterPasswordCaseTest, StoredStateChoosesTheCase)
{
    const CaseRow& row = GetParam();
    useFixtureData(row.protectedDatabase ? QStringLiteral("Correct-Horse-7") : QString());
    chooseSyncMethod(SyncMethod::kNone);
    setStored(kIsAppUpgraded, QVariant(true));
    setStored(kApplicationFirstRun, storedValue(row.firstRun));
    setStored(kDatabaseUpdated, storedValue(row.databaseUpdated));
    setStored(kShouldRunSetupWizard, storedValue(row.setupWizard));
    setStored(kOlderEditionUsersImported, row.olderEditionMark ? std::optional<QVariant>(true) : std::nullopt);
    RecordingController& controller = makeController();
    controller.oldDatabaseFile = row.oldDatabaseFile;
    cloudAnswers.userExists = row.cloudUserExists;
    if (!row.protectedDatabase) {
        // The lock panel on a database without a password: the forced set-up sets one, which then unlocks.
        forcedPassword.passwordSet = QStringLiteral("Correct-Horse-7");
        lockPanelAnswer = QStringLiteral("Correct-Horse-7");
    }
    // The sign-in panel is closed as a sign-in would close it (its flow is tested on its own).
    onModalWindow = [](QWidget* window) {
        if (auto* signIn = qobject_cast<CloudSignInPanel*>(window))
            signIn->accept();
    };

    start();

    EXPECT_EQ(steps.filter(QStringLiteral("masterPasswordCase")),
        QStringList{QStringLiteral("masterPasswordCase%1").arg(row.expectedCase)});
    EXPECT_TRUE(controller.mAppDidFinishLaunching());
    const bool lockPanel = row.expectedCase == 2 || row.expectedCase == 5 || row.expectedCase == 6
        || (row.expectedCase == 3 && row.protectedDatabase);
    EXPECT_EQ(countOfStep(QStringLiteral("performInitialPasswordCheck")), lockPanel ? 1 : 0);
    const bool cloudSignIn = row.expectedCase == 7 || (row.expectedCase == 1 && row.cloudUserExists);
    EXPECT_EQ(countOfStep(QStringLiteral("showInitialSetPasswordForCloudServer")), cloudSignIn ? 1 : 0);
    const bool firstPassword = row.expectedCase == 8 || (row.expectedCase == 1 && !row.cloudUserExists);
    EXPECT_EQ(countOfStep(QStringLiteral("passwordCheckForFirstRun")), firstPassword ? 1 : 0);
    EXPECT_EQ(wizardPages, firstPassword || row.resumesSetUp ? QStringList{QStringLiteral("final")} : QStringList());
    EXPECT_EQ(countOfStep(QStringLiteral("performOldDBUpgrade")), row.expectedCase == 4 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, MasterPasswordCaseTest,
    ::testing::Values(CaseRow{"CompletedWithoutDatabaseUpdated", Stored::No, Stored::Absent, Stored::No, true, false,
                          false, false, 1, false},
        CaseRow{"CompletedWithoutDatabaseUpdatedCloudUser", Stored::No, Stored::Absent, Stored::Absent, false, false,
            false, true, 1, false},
        CaseRow{"CompletedUpdatedWizardDone", Stored::No, Stored::Yes, Stored::No, true, false, false, false, 2, false},
        CaseRow{
            "CompletedUpdatedNoWizardDone", Stored::No, Stored::No, Stored::No, true, false, false, false, 2, false},
        CaseRow{"CompletedUpdatedWizardAbsent", Stored::No, Stored::Yes, Stored::Absent, true, false, false, false, 3,
            true},
        CaseRow{
            "CompletedUpdatedWizardYesOpen", Stored::No, Stored::Yes, Stored::Yes, false, false, false, false, 3, true},
        CaseRow{"NotCompletedOldFile", Stored::Yes, Stored::Yes, Stored::No, true, true, true, true, 4, false},
        CaseRow{
            "NotCompletedProtectedUpdatedNo", Stored::Yes, Stored::No, Stored::No, true, false, true, true, 5, false},
        CaseRow{"NotCompletedProtectedUpdatedWizardAbsent", Stored::Yes, Stored::Yes, Stored::Absent, true, false,
            false, false, 5, true},
        CaseRow{"NotCompletedProtectedNotUpdatedOlderMark", Stored::Yes, Stored::Absent, Stored::Absent, true, false,
            true, true, 6, false},
        CaseRow{
            "NotCompletedOpenOlderMark", Stored::Yes, Stored::Yes, Stored::Absent, false, false, true, false, 6, false},
        CaseRow{
            "NotCompletedCloudUser", Stored::Yes, Stored::Absent, Stored::Absent, true, false, false, true, 7, false},
        CaseRow{
            "NotCompletedNothing", Stored::Yes, Stored::Absent, Stored::Absent, false, false, false, false, 8, false},
        CaseRow{
            "FirstRunAbsent", Stored::Absent, Stored::Absent, Stored::Absent, false, false, false, false, 8, false}),
    [](const ::testing::TestParamInfo<CaseRow>& testCase) { return std::string(testCase.param.name); });

TEST_F(ControllerFixture, OlderEditionCaseWritesItsKeysToTheFile)
{
    useFixtureData(QStringLiteral("Correct-Horse-7"));
    chooseSyncMethod(SyncMethod::kWiFiOnly);
    setStored(kApplicationFirstRun, QVariant(true));
    setStored(kDatabaseUpdated, std::nullopt);
    setStored(kShouldRunSetupWizard, std::nullopt);
    setStored(kOlderEditionUsersImported, QVariant(true));
    start();
    ASSERT_TRUE(steps.contains(QStringLiteral("masterPasswordCase6")));

    // What another process reads from the file.
    TKUserDefaults::StartupProbes probes;
    probes.isOnRemovableVolume = [](const QString&) { return false; };
    const TKUserDefaults reread(probes);
    EXPECT_EQ(reread.objectForKey(kShouldRunSetupWizard), QVariant(false));
    EXPECT_EQ(reread.objectForKey(kDatabaseUpdated), QVariant(true));
    EXPECT_EQ(reread.objectForKey(kOlderEditionUsersImported), QVariant(false));
}

// --- A fresh installation, then its second start ---

TEST_F(ControllerFixture, FreshHomeRunsTheSetUpAndTheNextStartShowsTheLockPanel)
{
    useInstalledData();
    store().setValue(2, kSelectedDisplayMode);
    RecordingController& first = makeController();
    first.onFirstRunPassword = [this] {
        // What the first-run password window leaves behind.
        ASSERT_EQ(facade().storePassword(QStringLiteral("Correct-Horse-7")), FacadeResult::Success);
        store().setValue(true, kDatabaseUpdated);
    };
    start();

    EXPECT_EQ(wizardPages, (QStringList{QStringLiteral("syncMethod"), QStringLiteral("final")}));
    EXPECT_TRUE(steps.contains(QStringLiteral("masterPasswordCase8")));
    EXPECT_LT(indexOfStep(QStringLiteral("passwordCheckForFirstRun")), indexOfStep(QStringLiteral("updateTables")));
    EXPECT_EQ(store().objectForKey(kTipOfTheDay), QVariant(false));
    EXPECT_EQ(store().objectForKey(kTypesToolBarItemPresence), QVariant(true));
    EXPECT_EQ(store().objectForKey(kClearFiltersOnExit), QVariant(1));
    EXPECT_EQ(store().objectForKey(kPlaySoundOnLockAndUnlock), QVariant(1));
    EXPECT_EQ(store().objectForKey(kApplicationFirstRun), QVariant(false));
    EXPECT_EQ(store().objectForKey(kShouldRunSetupWizard), QVariant(false));
    EXPECT_EQ(store().objectForKey(kIsAppUpgraded), QVariant(true));
    EXPECT_EQ(store().objectForKey(kUserSelectedSync), QVariant(SyncMethod::kNone));
    EXPECT_EQ(store().getSyncObjectForKey(kSyncMethod), QVariant(SyncMethod::kNone));
    EXPECT_EQ(store().objectForKey(kSelectedDisplayMode), QVariant(0));
    first.terminate();
    ASSERT_EQ(leaves, 1);

    // The next process.
    lockPanelAnswer = QStringLiteral("Correct-Horse-7");
    store().setValue(1, kSelectedDisplayMode);
    ASSERT_TRUE(store().synchronize());
    useInstalledData();
    steps.clear();
    wizardPages.clear();
    start();
    EXPECT_TRUE(steps.contains(QStringLiteral("masterPasswordCase2")));
    EXPECT_EQ(countOfStep(QStringLiteral("performInitialPasswordCheck")), 1);
    EXPECT_TRUE(wizardPages.isEmpty());
    EXPECT_EQ(store().objectForKey(kSelectedDisplayMode), QVariant(0));
}

// --- The main window's place ---

// The main window stays where the person put it: a lock and unlock shows it again at the same place, the quit keeps
// that place, and the next start opens it there instead of centring it again.
TEST_F(ControllerFixture, TheMainWindowKeepsItsPlaceOverALockAndTheNextStart)
{
    useFixtureData(QStringLiteral("Correct-Horse-7"));
    chooseSyncMethod(SyncMethod::kNone);
    start();
    MainWindow* window = m_controller->mainWindow();
    ASSERT_TRUE(window != nullptr && window->isVisible());
    const QRect screen = window->screen()->availableGeometry();
    // Where a start with nothing kept puts it: centred.
    EXPECT_EQ(window->geometry().center(), screen.center());

    // Moved and sized by the person, off the screen's centre.
    const QRect placed(QPoint(37, 52), QSize(900, 560));
    window->setGeometry(placed);
    QApplication::processEvents();
    const QRect frame = window->frameGeometry();

    m_controller->lockFlow().displayLockPanel();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), placed);
    EXPECT_EQ(window->frameGeometry(), frame);

    m_controller->terminate();
    ASSERT_EQ(leaves, 1);
    // What the next process reads from the file.
    TKUserDefaults::StartupProbes probes;
    probes.isOnRemovableVolume = [](const QString&) { return false; };
    EXPECT_EQ(
        TKUserDefaults(probes).objectForKey(kMainWindowFrame), QVariant(QStringLiteral("{{37, 52}, {900, 560}}")));

    endController();
    data->restart();
    start();
    window = m_controller->mainWindow();
    ASSERT_TRUE(window != nullptr && window->isVisible());
    EXPECT_EQ(window->geometry(), placed);
    EXPECT_EQ(window->frameGeometry(), frame);
}

// A kept place that no screen shows any more (a screen since taken away), or a kept text that is no place, is not
// used: the window opens centred on the screen.
class KeptPlaceOffScreenTest : public ControllerFixture, public ::testing::WithParamInterface<const char*> { };

TEST_P(KeptPlaceOffScreenTest, OpensTheWindowCentred)
{
    useFixtureData(QStringLiteral("Correct-Horse-7"));
    chooseSyncMethod(SyncMethod::kNone);
    store().setValue(QString::fromLatin1(GetParam()), kMainWindowFrame);
    start();
    MainWindow* window = m_controller->mainWindow();
    ASSERT_TRUE(window != nullptr && window->isVisible());
    EXPECT_EQ(window->geometry().center(), window->screen()->availableGeometry().center());
}

INSTANTIATE_TEST_SUITE_P(Kept, KeptPlaceOffScreenTest,
    ::testing::Values("{{9000, 9000}, {900, 560}}", "{{40, -4000}, {900, 560}}", "not a place"));

// --- The order of the last steps and of the first turns after start-up ---

TEST_F(ControllerFixture, PasswordStepWindowAndHeldFileComeInOrderThenTheDelayedWork)
{
    useFixtureData(QStringLiteral("Correct-Horse-7"));
    chooseSyncMethod(SyncMethod::kNone);
    RecordingController& controller = makeController();
    controller.setMimportFileName(homePath("Desktop/records.csv"));
    // The launch by hand, so that no turn of the event loop comes between its steps and the checks.
    controller.awakeFromNib();
    controller.applicationWillFinishLaunching();
    controller.applicationDidFinishLaunching();

    const qsizetype password = indexOfStep(QStringLiteral("performInitialPasswordCheck"));
    const qsizetype window = indexOfStep(QStringLiteral("mainWindowShown"));
    const qsizetype imported = indexOfStep(QStringLiteral("importFile"));
    ASSERT_GE(password, 0);
    EXPECT_LT(password, window);
    EXPECT_LT(window, imported);
    EXPECT_TRUE(controller.mimportFileName().isEmpty());
    EXPECT_FALSE(controller.mSaveBackUpIsDone());
    EXPECT_TRUE(controller.mNeedToDoSynchOnExit());
    EXPECT_TRUE(controller.mShouldCreateDatabase());
    // What the clipboard held at start-up is another program's, never cleared.
    EXPECT_EQ(controller.mLastPasteBoardChangeCount(), pasteboard.count);

    EXPECT_EQ(countOfStep(QStringLiteral("listenForDevicesAsChosen")), 0);
    // The next turn.
    QApplication::processEvents();
    EXPECT_EQ(countOfStep(QStringLiteral("listenForDevicesAsChosen")), 1);
    EXPECT_EQ(countOfStep(QStringLiteral("performSyncingWithCloudServer")), 1);
    EXPECT_EQ(countOfStep(QStringLiteral("showRecordsReceivedAlert")), 0);
    clock.advance(4999);
    EXPECT_EQ(countOfStep(QStringLiteral("showRecordsReceivedAlert")), 0);
    clock.advance(1);
    EXPECT_EQ(countOfStep(QStringLiteral("showRecordsReceivedAlert")), 1);
}

// --- The launch's steps in their order, and a quit begun in any of them ---

// Reports each step of the launch a subclass can follow as "ran <name>" once it has run.
class LaunchStepsController : public RecordingController {
public:
    using RecordingController::RecordingController;
    using Base = RecordingController;

    void checkForUpdateWithForceAlert(bool force) override
    {
        Base::checkForUpdateWithForceAlert(force);
        ran("checkForUpdateWithForceAlert");
    }
    void registerRecordDragTypes() override
    {
        Base::registerRecordDragTypes();
        ran("registerRecordDragTypes");
    }
    void showUserSelectionOrLoginScreen() override
    {
        Base::showUserSelectionOrLoginScreen();
        ran("showUserSelectionOrLoginScreen");
    }
    void clearTmpFiles() override
    {
        Base::clearTmpFiles();
        ran("clearTmpFiles");
    }
    void performInitialPasswordCheck() override
    {
        Base::performInitialPasswordCheck();
        ran("performInitialPasswordCheck");
    }
    void selectViewMode(int mode) override
    {
        Base::selectViewMode(mode);
        ran("selectViewMode");
    }
    void setupToolbarForWindow() override
    {
        Base::setupToolbarForWindow();
        ran("setupToolbarForWindow");
    }
    void initAboutBoxsetting() override
    {
        Base::initAboutBoxsetting();
        ran("initAboutBoxsetting");
    }
    void initTypesUIControl() override
    {
        Base::initTypesUIControl();
        ran("initTypesUIControl");
    }
    void initCategoryUIControl() override
    {
        Base::initCategoryUIControl();
        ran("initCategoryUIControl");
    }
    void setIconToMenuItems() override
    {
        Base::setIconToMenuItems();
        ran("setIconToMenuItems");
    }
    void createItemContextualMenu() override
    {
        Base::createItemContextualMenu();
        ran("createItemContextualMenu");
    }
    void initTableColumnSorting() override
    {
        Base::initTableColumnSorting();
        ran("initTableColumnSorting");
    }
    void applySavedFilters() override
    {
        Base::applySavedFilters();
        ran("applySavedFilters");
    }
    void restoreSplitViewLayouts() override
    {
        Base::restoreSplitViewLayouts();
        ran("restoreSplitViewLayouts");
    }
    void reloadLeftPaneAndSelectFirstRow() override
    {
        Base::reloadLeftPaneAndSelectFirstRow();
        ran("reloadLeftPaneAndSelectFirstRow");
    }
    void correctTabNextKeyViews() override
    {
        Base::correctTabNextKeyViews();
        ran("correctTabNextKeyViews");
    }
    void setupResentSearchHistory() override
    {
        Base::setupResentSearchHistory();
        ran("setupResentSearchHistory");
    }
    void focusSearchField() override
    {
        Base::focusSearchField();
        ran("focusSearchField");
    }
    void refreshButtonTittles() override
    {
        Base::refreshButtonTittles();
        ran("refreshButtonTittles");
    }
    void showTipoftheDay() override
    {
        Base::showTipoftheDay();
        ran("showTipoftheDay");
    }
    void showExpiredReminders() override
    {
        Base::showExpiredReminders();
        ran("showExpiredReminders");
    }
    void setRecentSearches(const QVariantList& searches) override
    {
        Base::setRecentSearches(searches);
        ran("setRecentSearches");
    }
    void checkForAutoBackup() override
    {
        Base::checkForAutoBackup();
        ran("checkForAutoBackup");
    }
    void reloadRecordTable() override
    {
        Base::reloadRecordTable();
        ran("reloadRecordTable");
    }

    void ran(const char* name) { noteStep(QStringLiteral("ran ") + QLatin1String(name)); }
};

// Reports each question of whether the user has an account through the launching controller, as the launch's own
// steps report themselves.
class AskedCloudAccount : public RecordingCloudAccount {
public:
    AskedCloudAccount(CloudAccountHost& host, const SessionPassword& session, const CloudAnswers& answers,
        std::function<void()> onAsked)
        : RecordingCloudAccount(host, session, answers)
        , m_onAsked(std::move(onAsked))
    {
    }
    bool doesUserExistOnCloudServer() override
    {
        const bool exists = RecordingCloudAccount::doesUserExistOnCloudServer();
        m_onAsked();
        return exists;
    }

private:
    std::function<void()> m_onAsked;
};

// What a launch over a protected database with a file held for import reports, in its order (the steps may also
// run elsewhere: these are the launch's own).
const QStringList kLaunchSteps{QStringLiteral("ran checkForUpdateWithForceAlert"),
    QStringLiteral("ran registerRecordDragTypes"), QStringLiteral("ran showUserSelectionOrLoginScreen"),
    QStringLiteral("ran doesUserExistOnCloudServer"), QStringLiteral("ran clearTmpFiles"),
    QStringLiteral("masterPasswordCase2"), QStringLiteral("ran performInitialPasswordCheck"),
    QStringLiteral("runDatabaseSyncAtStartup"), QStringLiteral("ran selectViewMode"),
    QStringLiteral("ran setupToolbarForWindow"), QStringLiteral("ran initAboutBoxsetting"),
    QStringLiteral("ran initTypesUIControl"), QStringLiteral("ran initCategoryUIControl"),
    QStringLiteral("ran setIconToMenuItems"), QStringLiteral("ran createItemContextualMenu"),
    QStringLiteral("ran initTableColumnSorting"), QStringLiteral("ran applySavedFilters"),
    QStringLiteral("ran restoreSplitViewLayouts"), QStringLiteral("mainWindowShown"),
    QStringLiteral("ran reloadLeftPaneAndSelectFirstRow"), QStringLiteral("importFile"),
    QStringLiteral("ran correctTabNextKeyViews"), QStringLiteral("ran setupResentSearchHistory"),
    QStringLiteral("ran focusSearchField"), QStringLiteral("ran refreshButtonTittles"),
    QStringLiteral("ran showTipoftheDay"), QStringLiteral("ran showExpiredReminders"),
    QStringLiteral("ran setRecentSearches"), QStringLiteral("ran checkForAutoBackup"),
    QStringLiteral("ran reloadRecordTable"), QStringLiteral("ran focusSearchField")};

// How many of the launch steps, from the first, `steps` holds in their order.
qsizetype launchStepsInOrder(const QStringList& steps)
{
    qsizetype found = 0;
    for (qsizetype at = 0; at < steps.size() && found < kLaunchSteps.size(); ++at) {
        if (steps.at(at) == kLaunchSteps.at(found))
            ++found;
    }
    return found;
}

// The launch by hand, so that no turn of the event loop comes between its steps. The quit begins once the launch
// reaches the step given (a step the launch reports; none: no quit): the quit's own work comes between "quit begun" and
// "quit ended".
class LaunchStepsTest : public ControllerFixture, public ::testing::WithParamInterface<const char*> {
protected:
    LaunchStepsController& launch(const QString& quitIn)
    {
        useFixtureData(QStringLiteral("Correct-Horse-7"));
        chooseSyncMethod(SyncMethod::kNone);
        cloudAccountMaker = [this](CloudAccountHost& host, const SessionPassword& session) {
            return std::make_unique<AskedCloudAccount>(host, session, cloudAnswers, [this] {
                if (m_launching != nullptr)
                    m_launching->ran("doesUserExistOnCloudServer");
            });
        };
        auto& controller = makeController<LaunchStepsController>();
        m_launching = &controller;
        // Followed through the launch's own steps: some of them also run earlier, inside the password step.
        controller.setStepObserver([this, &controller, quitIn](const QString& step) {
            steps << step;
            if (m_quitBegun || m_reached == kLaunchSteps.size() || step != kLaunchSteps.at(m_reached))
                return;
            ++m_reached;
            if (step != quitIn)
                return;
            m_quitBegun = true;
            steps << QStringLiteral("quit begun");
            controller.terminate();
            steps << QStringLiteral("quit ended");
        });
        controller.setMimportFileName(homePath("Desktop/records.csv"));
        controller.awakeFromNib();
        controller.applicationWillFinishLaunching();
        controller.applicationDidFinishLaunching();
        return controller;
    }

private:
    LaunchStepsController* m_launching = nullptr;
    qsizetype m_reached = 0;
    bool m_quitBegun = false;
};

TEST_F(LaunchStepsTest, EveryStepRunsInItsOrder)
{
    const LaunchStepsController& controller = launch(QString());
    EXPECT_EQ(launchStepsInOrder(steps), kLaunchSteps.size()) << steps.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(controller.mAppDidFinishLaunching());
}

TEST_P(LaunchStepsTest, AQuitEndsTheLaunchAfterItsStep)
{
    const QString quitIn = QString::fromUtf8(GetParam());
    const LaunchStepsController& controller = launch(quitIn);
    const qsizetype quitStep = kLaunchSteps.indexOf(quitIn);
    ASSERT_GE(quitStep, 0);

    // Every step up to the quit's ran in order; none of the launch's runs after the quit.
    const qsizetype begun = steps.indexOf(QStringLiteral("quit begun"));
    ASSERT_GE(begun, 0);
    EXPECT_EQ(launchStepsInOrder(steps.mid(0, begun)), quitStep + 1) << steps.join(QLatin1Char('\n')).toStdString();
    const qsizetype ended = steps.indexOf(QStringLiteral("quit ended"));
    ASSERT_GE(ended, 0);
    for (qsizetype at = ended + 1; at < steps.size(); ++at)
        EXPECT_FALSE(kLaunchSteps.contains(steps.at(at))) << steps.at(at).toStdString();
    EXPECT_EQ(leaves, 1);
    // The launch counts as finished from the step after the left pane's reload.
    EXPECT_EQ(controller.mAppDidFinishLaunching(),
        quitStep > kLaunchSteps.indexOf(QStringLiteral("ran reloadLeftPaneAndSelectFirstRow")));
}

// The last step of each phase of the launch, and a few within them (a quit begun inside a step lets that step end).
INSTANTIATE_TEST_SUITE_P(Steps, LaunchStepsTest,
    ::testing::Values("ran checkForUpdateWithForceAlert", "ran showUserSelectionOrLoginScreen",
        "ran doesUserExistOnCloudServer", "ran clearTmpFiles", "ran performInitialPasswordCheck",
        "runDatabaseSyncAtStartup", "ran initTableColumnSorting", "ran restoreSplitViewLayouts", "mainWindowShown",
        "ran reloadLeftPaneAndSelectFirstRow", "ran refreshButtonTittles", "ran showTipoftheDay",
        "ran checkForAutoBackup"),
    [](const ::testing::TestParamInfo<const char*>& testCase) {
        std::string name = testCase.param;
        return name.rfind("ran ", 0) == 0 ? name.substr(4) : name;
    });

// --- Marking the upgrade of a database that has no synchronisation choice yet ---

class UpgradeMarkingTest : public ControllerFixture, public ::testing::WithParamInterface<bool> { };

TEST_P(UpgradeMarkingTest, OnlyTheMarkingWaitsForAConnection)
{
    const bool online = GetParam();
    useFixtureData(QStringLiteral("Correct-Horse-7"));
    facade().createCloudSyncUserWithEmailId(facade().getDefaultUser());
    // Users of the older edition take Wi-Fi synchronisation without being asked.
    setStored(kOlderEditionUsersImported, QVariant(true));
    reachability.status = online ? ReachabilityMonitor::Status::Reachable : ReachabilityMonitor::Status::NotReachable;
    RecordingController& controller = makeController();
    start();

    const QList<FakeAlertPresenter::Alert> shown = alerts.alerts();
    if (online) {
        EXPECT_TRUE(shown.isEmpty());
        EXPECT_EQ(store().objectForKey(kUpgradeNeeded), QVariant(true));
        EXPECT_TRUE(controller.upgradeNeeded());
    } else {
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].title, QStringLiteral("Tessarin Dadi"));
        EXPECT_EQ(shown[0].message,
            QStringLiteral(
                "We were unable to connect to the Internet.  Please check your network settings and try again."));
        EXPECT_EQ(shown[0].defaultButton, QStringLiteral("OK"));
        EXPECT_FALSE(store().objectForKey(kUpgradeNeeded).isValid());
        EXPECT_FALSE(controller.upgradeNeeded());
    }
    EXPECT_EQ(store().getSyncObjectForKey(kSyncMethod), QVariant(SyncMethod::kWiFiOnly));
    EXPECT_TRUE(steps.contains(QStringLiteral("masterPasswordCase2")));
    EXPECT_TRUE(steps.contains(QStringLiteral("mainWindowShown")));
    EXPECT_TRUE(controller.mAppDidFinishLaunching());
    clock.advance(0);
    EXPECT_EQ(countOfStep(QStringLiteral("saveAppDetail")), online ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Connection, UpgradeMarkingTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& testCase) { return std::string(testCase.param ? "Online" : "Offline"); });

// --- Notifications the controller observes, from any sender ---

struct ObserverRow {
    const char* notification;
    const char* handler;
};

class ObserverTest : public ControllerFixture, public ::testing::WithParamInterface<ObserverRow> { };

TEST_P(ObserverTest, NotificationReachesItsHandler)
{
    useFixtureData();
    makeController();
    center.post(QString::fromUtf8(GetParam().notification), QVariant(QStringLiteral("sender")));
    // The handler comes first; the cloud reports' handlers go on with their own steps.
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.first(), QString::fromUtf8(GetParam().handler));
}

INSTANTIATE_TEST_SUITE_P(Names, ObserverTest,
    ::testing::Values(ObserverRow{"kFontChangedNotification", "fontChanged"},
        ObserverRow{"Tessar Preference Changed Notification", "optionsDidChange"},
        ObserverRow{"NSPopUpButtonWillPopUpNotification", "popupType"},
        ObserverRow{"AddExtractAttachmentMenu", "addExtractAttachmentMenu"},
        ObserverRow{"kCloudSyncStatusChanges", "syncStatusChanged"},
        ObserverRow{"TSNCloundSyncInProgress", "SyncIsInProgress"},
        ObserverRow{"CategoriesDidUpdated", "catgoiesUpdated"},
        ObserverRow{"TSNPasswordChanged", "userPasswordChanged"}),
    [](const ::testing::TestParamInfo<ObserverRow>& testCase) { return std::string(testCase.param.handler); });

// --- The controller as the facade's controller, and resigning active ---

TEST_F(ControllerFixture, ControllerIsTheFacadesControllerWhileItLives)
{
    useFixtureData();
    {
        RecordingController& controller = makeController();
        controller.lockFlow().setVisibleWindow(ShellHooks::kVisibleWindowPatternPassword);
        EXPECT_EQ(ShellHooks::visibleWindow(), ShellHooks::kVisibleWindowPatternPassword);
        ShellHooks::setMPassword(QStringLiteral("Correct-Horse-7"));
        EXPECT_EQ(controller.lockFlow().session().mPassword(), QStringLiteral("Correct-Horse-7"));
        controller.lockFlow().setVisibleWindow(ShellHooks::kVisibleWindowNone);
    }
    endController();
    EXPECT_EQ(ShellHooks::visibleWindow(), ShellHooks::kVisibleWindowNone);
}

TEST_F(ControllerFixture, ResigningActiveArmsAutoLockAndWritesTheDebugLog)
{
    useFixtureData();
    makeController();
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);

    EXPECT_EQ(countOfStep(QStringLiteral("addUpdatedAutoLockDetails")), 1);
    QFile file(debugLog->getFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    const qsizetype will = text.indexOf("Will resign active");
    ASSERT_GE(will, 0);
    EXPECT_GT(text.indexOf("Did resign active"), will);
}

} // namespace
