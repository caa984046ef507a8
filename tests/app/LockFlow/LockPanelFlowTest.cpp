#include "ControllerFixture.h"

#include "app/LockPanelPreferenceKeys.h"
#include "app/MenuItemTags.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "app/TSNLeftPaneCellView.h"
#include "cloud/CloudSession.h"
#include "cloud/TSNServerCommunicator.h"
#include "editors/TSNRecordDetailsViewController.h"
#include "lock/CloudSignInPanel.h"
#include "lock/LockPanelRules.h"
#include "lock/TSNPatternView.h"
#include "support/FakeBiometrics.h"
#include "support/FakeSoundPlayer.h"
#include "support/PatternDrawing.h"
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
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace StartupKeys;
using namespace LockPanelKeys;

namespace {

const QString kFlowPassword = QStringLiteral("Correct-Horse-7");
const QString kKeyboardWrong = QStringLiteral("The password you entered is incorrect. Please try again.");
// How many widgets of the kind exist now.
template <typename Widget> int livingWidgets()
{
    int living = 0;
    for (QWidget* widget : QApplication::allWidgets())
        living += qobject_cast<Widget*>(widget) != nullptr ? 1 : 0;
    return living;
}

const QString kPatternWrong = QStringLiteral(
    "Incorrect pattern. Please try again or use the keyboard to enter numeric equivalent of the pattern");

// A protected fixture database as a start finds it (locked), a controller with its lock panel, and the fakes of
// biometrics and sound.
class LockFlowFixture : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        lockPanelAnswer.reset();
    }

    RecordingController& prepare(const QString& password = kFlowPassword)
    {
        useFixtureData(password);
        lockPanelAnswer.reset();
        if (!password.isEmpty())
            data->restart();
        chooseSyncMethod(SyncMethod::kNone);
        RecordingController& controller = makeController();
        controller.lockFlow().createLockPanelTabView();
        controller.lockFlow().initializePasswordPanel();
        return controller;
    }

    QString user() { return facade().getDefaultUser(); }
    int storedCount()
    {
        FacadeResult code = FacadeResult::Success;
        return facade().numberofAttemptsLeft(user(), &code);
    }
    void storeCount(int count) { ASSERT_EQ(facade().setNumberofAttemptsLeft(count, user()), FacadeResult::Success); }

    LockPanel& panel() { return m_controller->lockFlow().lockPanel(); }
    QPushButton* signIn() { return panel().findChild<QPushButton*>(QStringLiteral("mLackPanelOKButton")); }
    QLineEdit* field() { return panel().findChild<QLineEdit*>(QStringLiteral("mPasswordField")); }
    QToolButton* touchID() { return panel().findChild<QToolButton*>(QStringLiteral("mLackPanelTouchIDButton")); }
    QLabel* attemptsLabel() { return panel().findChild<QLabel*>(QStringLiteral("mAttemptsLabel")); }

    // Types the text into the shown half and signs in, as the person would.
    void give(const QString& text)
    {
        panel().setPasswordText(text);
        m_controller->lockFlow().lockPanelOK();
    }

    QStringList alertMessages() const
    {
        QStringList messages;
        for (const FakeAlertPresenter::Alert& alert : alerts.alerts())
            messages << alert.message;
        return messages;
    }

    QStringList eventNames() const
    {
        QStringList names;
        for (const QVariant& entry : eventLog->logArrary())
            names << entry.toMap().value(QStringLiteral("Event")).toString();
        return names;
    }

    // Runs the panel modally for the user, doing `whileShown` once the session runs; answers showLockPanel's answer.
    bool runPanel(const std::function<void()>& whileShown)
    {
        soon([whileShown] { whileShown(); });
        return m_controller->lockFlow().showLockPanel(user());
    }

    FakeBiometrics biometrics;
    FakeSoundPlayer sounds;
};

// --- The failed-attempt table through the controller ---

struct FailureRow {
    const char* name;
    int failures; // the count after this failure
    bool pattern;
    int clearData;
};

class FailureTableTest : public LockFlowFixture, public ::testing::WithParamInterface<FailureRow> { };

TEST_P(FailureTableTest, EachFailureStoresItsCountAndBringsItsOutcome)
{
    const FailureRow& row = GetParam();
    RecordingController& controller = prepare();
    setStored(kClearDataOnAccountLock, QVariant(row.clearData));
    FacadeResult code = FacadeResult::Success;
    const QString databaseFile = facade().databaseFilePathForUser(user(), &code);
    ASSERT_TRUE(QFile::exists(databaseFile));
    storeCount(row.failures - 1);
    controller.lockFlow().popupUserChange();
    controller.lockFlow().lockPanelPattern(row.pattern);

    give(QStringLiteral("wrong"));

    EXPECT_EQ(storedCount(), row.failures);
    EXPECT_EQ(store().objectForKey(kPasswordSetUsingPattern).toBool(), row.pattern);
    const QStringList messages = alertMessages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.first(), row.pattern ? kPatternWrong : kKeyboardWrong);
    EXPECT_TRUE(eventNames().contains(QStringLiteral("Failed login attempt")));
    const int wait = row.failures >= 4 && row.failures <= 9 ? 5 * row.failures - 15 : 0;
    EXPECT_EQ(panel().isWaiting(), wait > 0);
    EXPECT_EQ(messages.contains(QStringLiteral("Only 5 attempts left !!!")), row.failures == 5);
    if (row.failures >= 4 && row.failures < 10) {
        EXPECT_TRUE(attemptsLabel()->isVisibleTo(&panel()));
        EXPECT_EQ(attemptsLabel()->text(), QStringLiteral("%1 attempts left").arg(10 - row.failures));
    } else if (row.failures < 4) {
        EXPECT_FALSE(attemptsLabel()->isVisibleTo(&panel()));
    }
    if (wait > 0) {
        for (int second = 1; second < wait; ++second)
            clock.advance(1000);
        EXPECT_EQ(signIn()->text(), QStringLiteral("Wait 1"));
        clock.advance(1000);
        EXPECT_EQ(signIn()->text(), QStringLiteral("Sign in"));
        EXPECT_FALSE(panel().isWaiting());
    }
    const bool blocked = row.failures == 10;
    EXPECT_EQ(leaves, blocked ? 1 : 0);
    EXPECT_EQ(alerts.alerts().last().title == QStringLiteral("Account Blocked"), blocked);
    if (blocked) {
        EXPECT_FALSE(signIn()->isEnabled());
        EXPECT_TRUE(controller.mShouldTerminateImmediately());
        EXPECT_FALSE(steps.contains(QStringLiteral("saveToDataBase")));
    }
    EXPECT_EQ(QFile::exists(databaseFile), !(blocked && row.clearData == 1));
    // The keyboard is where the next try is given (once any wait is over): the grid of the pattern half, or the
    // field with the refused text selected, so that typing replaces it.
    if (!blocked && row.pattern) {
        EXPECT_EQ(panel().focusWidget(), panel().patternView());
    }
    if (!blocked && !row.pattern) {
        EXPECT_EQ(panel().focusWidget(), field());
        EXPECT_EQ(field()->selectedText(), QStringLiteral("wrong"));
    }
}

INSTANTIATE_TEST_SUITE_P(Failures, FailureTableTest,
    ::testing::Values(FailureRow{"First", 1, false, 1}, FailureRow{"SecondPattern", 2, true, 1},
        FailureRow{"Third", 3, false, 1}, FailureRow{"FourthPattern", 4, true, 1}, FailureRow{"Fifth", 5, false, 1},
        FailureRow{"SixthPattern", 6, true, 1}, FailureRow{"Seventh", 7, false, 1}, FailureRow{"Eighth", 8, true, 1},
        FailureRow{"Ninth", 9, false, 1}, FailureRow{"TenthDeletes", 10, false, 1},
        FailureRow{"TenthKeeps", 10, true, 0}),
    [](const ::testing::TestParamInfo<FailureRow>& testCase) { return std::string(testCase.param.name); });

// The start-up makes the lock panel's pattern grid only: the cloud sign-in panel, which most starts never show, and
// its grid are made when that panel is first asked for, the grid then in its place.
TEST_F(LockFlowFixture, TheStartMakesOnlyTheLockPanelsGridAndTheSignInPanelGetsItsOwnWhenFirstMade)
{
    prepare();
    EXPECT_EQ(livingWidgets<TSNPatternView>(), 1);
    EXPECT_EQ(livingWidgets<CloudSignInPanel>(), 0);

    CloudSignInPanel& signInPanel = m_controller->cloudAccount().cloudSignInPanel();
    EXPECT_EQ(livingWidgets<TSNPatternView>(), 2);
    ASSERT_NE(signInPanel.tabView()->widget(CloudSignInPanel::kPatternTab), nullptr);
    EXPECT_NE(signInPanel.tabView()->widget(CloudSignInPanel::kPatternTab)->findChild<TSNPatternView*>(), nullptr);
    // Asked again, the same panel with the same one grid.
    EXPECT_EQ(&m_controller->cloudAccount().cloudSignInPanel(), &signInPanel);
    EXPECT_EQ(livingWidgets<TSNPatternView>(), 2);
}

TEST_F(LockFlowFixture, AfterTheFourthFailureTheButtonCountsDownOneSecondApartWithInputOff)
{
    prepare();
    storeCount(3);
    m_controller->lockFlow().popupUserChange();
    give(QStringLiteral("wrong"));

    TSNPatternView* grid = panel().patternView();
    ASSERT_NE(grid, nullptr);
    // Nothing given during the wait counts, whichever way it comes.
    give(QStringLiteral("wrong"));
    EXPECT_EQ(storedCount(), 4);
    for (const char* title : {"Wait 4", "Wait 3", "Wait 2", "Wait 1"}) {
        EXPECT_FALSE(signIn()->isEnabled()) << title;
        EXPECT_FALSE(field()->isEnabled()) << title;
        EXPECT_TRUE(grid->mDisable()) << title;
        clock.advance(999);
        clock.advance(1);
        EXPECT_EQ(signIn()->text(), QString::fromUtf8(title));
    }
    clock.advance(1000);
    EXPECT_EQ(signIn()->text(), QStringLiteral("Sign in"));
    EXPECT_TRUE(signIn()->isEnabled());
    EXPECT_TRUE(field()->isEnabled());
    EXPECT_FALSE(grid->mDisable());
}

// Moves the clock while the fifth failure's warning is up, noting the button's title meanwhile.
class ClockMovingAlerts : public AlertPresenter {
public:
    ClockMovingAlerts(FakeClockScheduler& clock, QPushButton* button)
        : m_clock(clock)
        , m_button(button)
    {
        m_previous = setAlertPresenter(this);
    }
    ~ClockMovingAlerts() override { setAlertPresenter(m_previous); }

    int runAlert(const QString&, const QString& message, const QString&, const QString&, const QString&) override
    {
        if (message == QStringLiteral("Only 5 attempts left !!!")) {
            for (int second = 0; second < 3; ++second)
                m_clock.advance(1000);
            titleDuringWarning = m_button->text();
        }
        return kAlertDefaultReturn;
    }

    QString titleDuringWarning;

private:
    FakeClockScheduler& m_clock;
    QPointer<QPushButton> m_button;
    AlertPresenter* m_previous = nullptr;
};

TEST_F(LockFlowFixture, TheFifthFailuresCountdownRunsOnDuringItsWarning)
{
    prepare();
    storeCount(4);
    m_controller->lockFlow().popupUserChange();
    ClockMovingAlerts moving(clock, signIn());
    give(QStringLiteral("wrong"));
    EXPECT_EQ(moving.titleDuringWarning, QStringLiteral("Wait 7"));
}

// --- Stored counts when the panel opens ---

TEST_F(LockFlowFixture, SevenStoredOpensWithThreeLeftAndTheNextFailureWaitsTwentyFive)
{
    prepare();
    storeCount(7);
    bool waiting = true;
    QString label;
    QString titleAfterOneSecond;
    const bool unlocked = runPanel([&] {
        waiting = panel().isWaiting();
        label = attemptsLabel()->isVisible() ? attemptsLabel()->text() : QString();
        give(QStringLiteral("wrong"));
        clock.advance(1000);
        titleAfterOneSecond = signIn()->text();
        m_controller->lockFlow().lockPanelQuit();
    });
    EXPECT_FALSE(unlocked);
    EXPECT_FALSE(waiting);
    EXPECT_EQ(label, QStringLiteral("3 attempts left"));
    EXPECT_EQ(titleAfterOneSecond, QStringLiteral("Wait 24"));
    EXPECT_EQ(storedCount(), 8);
}

TEST_F(LockFlowFixture, TwelveStoredShowsNoneLeftAndOneMoreFailureBlocks)
{
    prepare();
    storeCount(12);
    QString label;
    const bool unlocked = runPanel([&] {
        label = attemptsLabel()->text();
        give(QStringLiteral("wrong"));
    });
    EXPECT_FALSE(unlocked);
    EXPECT_EQ(label, QStringLiteral("0 attempts left"));
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(alerts.alerts().last().title, QStringLiteral("Account Blocked"));
}

TEST_F(LockFlowFixture, TwelveStoredAndTheRightPasswordStoresZero)
{
    prepare();
    storeCount(12);
    EXPECT_TRUE(runPanel([&] { give(kFlowPassword); }));
    EXPECT_EQ(storedCount(), 0);
    EXPECT_EQ(leaves, 0);
}

// --- The right password ---

TEST_F(LockFlowFixture, RightPasswordAfterNineFailuresUnlocksStoresZeroAndLogsTheLogin)
{
    RecordingController& controller = prepare();
    setStored(kPlaySoundOnLockAndUnlock, QVariant(1));
    storeCount(9);
    lockPanelAnswer = kFlowPassword;
    controller.performInitialPasswordCheck();

    EXPECT_EQ(leaves, 0);
    EXPECT_EQ(storedCount(), 0);
    EXPECT_EQ(controller.lockFlow().mNumberOfAttempts(), 0);
    EXPECT_EQ(sounds.played, QStringList{SoundPlayer::kLockSoundName});
    EXPECT_EQ(controller.lockFlow().session().mPassword(), kFlowPassword);
    EXPECT_EQ(TessarinDataBaseWrapper::passwordForSync(), std::optional<QString>(kFlowPassword));
    const QVariantMap last = eventLog->logArrary().last().toMap();
    EXPECT_EQ(last.value(QStringLiteral("Event")), QStringLiteral("Login"));
    EXPECT_EQ(last.value(QStringLiteral("Description")), QStringLiteral("Login"));
    EXPECT_EQ(facade().mItems().size(), GuiFixture::recordTitles().size());
    EXPECT_FALSE(controller.shouldLockInfoDisplay());
}

// --- The unlocked session ---

// What each service could obtain of the master password at one moment.
struct PasswordSeen {
    QString deviceSync;
    std::optional<QString> facadeSync;
    QString cloud;
    QString cloudSync;
};

PasswordSeen passwordSeen()
{
    return {SyncUi::mPassword(), TessarinDataBaseWrapper::passwordForSync(), CloudSession::current().mPassword(),
        CloudSession::current().cloudSyncPassword()};
}

// The lock takes the master password from the session, which is its only holder: while the panel is up neither the
// device sync (its hooks, the facade's sync password) nor the cloud can obtain it, and its storage was overwritten
// once. The panel's password unlocks the session again.
TEST_F(LockFlowFixture, AfterALockNeitherServiceObtainsThePasswordAndItWasWipedOnce)
{
    RecordingController& controller = prepare();
    lockPanelAnswer = kFlowPassword;
    controller.performInitialPasswordCheck();
    const PasswordSeen unlocked = passwordSeen();
    ASSERT_EQ(unlocked.deviceSync, kFlowPassword);
    ASSERT_EQ(unlocked.facadeSync, std::optional<QString>(kFlowPassword));
    ASSERT_EQ(unlocked.cloud, kFlowPassword);
    ASSERT_EQ(unlocked.cloudSync, kFlowPassword);
    const int wipesBefore = controller.lockFlow().unlockedSession().wipes();

    // Looked at once the panel's session runs, before the fixture answers the panel with the password.
    std::optional<PasswordSeen> locked;
    int wipesWhileLocked = -1;
    QString userWhileLocked = QStringLiteral("not looked at");
    soon([&] {
        locked = passwordSeen();
        wipesWhileLocked = controller.lockFlow().unlockedSession().wipes() - wipesBefore;
        userWhileLocked = controller.lockFlow().unlockedSession().user();
    });
    controller.lockFlow().displayLockPanel();

    ASSERT_TRUE(locked);
    EXPECT_TRUE(locked->deviceSync.isEmpty());
    EXPECT_EQ(locked->facadeSync, std::nullopt);
    EXPECT_TRUE(locked->cloud.isEmpty());
    EXPECT_TRUE(locked->cloudSync.isEmpty());
    EXPECT_EQ(wipesWhileLocked, 1);
    EXPECT_TRUE(userWhileLocked.isEmpty());
    EXPECT_EQ(controller.lockFlow().session().mPassword(), kFlowPassword);
    EXPECT_EQ(controller.lockFlow().unlockedSession().user(), user());
}

TEST_F(LockFlowFixture, AfterAQuitNeitherServiceObtainsThePassword)
{
    RecordingController& controller = prepare();
    lockPanelAnswer = kFlowPassword;
    controller.performInitialPasswordCheck();
    ASSERT_EQ(SyncUi::mPassword(), kFlowPassword);
    const int wipesBefore = controller.lockFlow().unlockedSession().wipes();

    controller.terminate();

    EXPECT_EQ(leaves, 1);
    const PasswordSeen quit = passwordSeen();
    EXPECT_TRUE(quit.deviceSync.isEmpty());
    EXPECT_EQ(quit.facadeSync, std::nullopt);
    EXPECT_TRUE(quit.cloud.isEmpty());
    EXPECT_EQ(controller.lockFlow().unlockedSession().wipes() - wipesBefore, 1);
}

TEST_F(LockFlowFixture, TheStopResponseEndsThePanelAndNoSoundPlaysWhenSwitchedOff)
{
    prepare();
    setStored(kPlaySoundOnLockAndUnlock, QVariant(0));
    int response = 0;
    soon([&] { give(kFlowPassword); });
    panel().initializePasswordPanel(user());
    QObject::connect(&panel(), &QDialog::finished, [&](int code) { response = code; });
    EXPECT_TRUE(m_controller->lockFlow().showLockPanel(user()));
    EXPECT_NE(response, ModalSession::kModalResponseAbort);
    EXPECT_TRUE(sounds.played.isEmpty());
}

// --- Patterns ---

TEST_F(LockFlowFixture, APatternsDigitsTypedWithTheKeyboardHalfUnlock)
{
    prepare(QStringLiteral("123654"));
    EXPECT_TRUE(runPanel([&] {
        m_controller->lockFlow().lockPanelPattern(false);
        give(QStringLiteral("123654"));
    }));
    EXPECT_FALSE(store().objectForKey(kPasswordSetUsingPattern).toBool());
    EXPECT_EQ(m_controller->lockFlow().session().mPassword(), QStringLiteral("123654"));
}

TEST_F(LockFlowFixture, ADrawnPatternFillsBothFieldsAndUnlocks)
{
    prepare(QStringLiteral("123654"));
    QString secure;
    QString plain;
    // What the fields held while the pattern signed in; they are emptied as the panel ends.
    QObject::connect(field(), &QLineEdit::textChanged, [&](const QString& text) {
        if (!text.isEmpty())
            secure = text;
    });
    QObject::connect(panel().findChild<QLineEdit*>(QStringLiteral("mPasswordBgTextfield")), &QLineEdit::textChanged,
        [&](const QString& text) {
            if (!text.isEmpty())
                plain = text;
        });
    EXPECT_TRUE(runPanel([&] {
        m_controller->lockFlow().lockPanelPattern(true);
        drawOnGrid(*panel().patternView(), {1, 2, 3, 6, 5, 4});
    }));
    EXPECT_EQ(secure, QStringLiteral("123654"));
    EXPECT_EQ(plain, QStringLiteral("123654"));
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_TRUE(store().objectForKey(kPasswordSetUsingPattern).toBool());
    EXPECT_EQ(m_controller->lockFlow().session().mPassword(), QStringLiteral("123654"));
}

// --- Locking the running application and quitting ---

TEST_F(LockFlowFixture, LockingWhileLockedDoesNothing)
{
    RecordingController& controller = prepare();
    controller.setShouldLockInfoDisplay(true);
    controller.lockFlow().displayLockPanel();
    EXPECT_FALSE(panel().isVisible());
    EXPECT_FALSE(eventNames().contains(QStringLiteral("Lock Application")));
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(LockFlowFixture, LockingWithoutAMasterPasswordSaysSoAndStaysUnlocked)
{
    RecordingController& controller = prepare(QString());
    controller.lockFlow().displayLockPanel();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().message, QStringLiteral("You need to set password first."));
    EXPECT_FALSE(controller.shouldLockInfoDisplay());
    EXPECT_FALSE(panel().isVisible());
}

TEST_F(LockFlowFixture, LockingAndUnlockingLogsTheLockAndStartsASyncPass)
{
    RecordingController& controller = prepare();
    ASSERT_TRUE(facade().decryptWrapperWithPassword(kFlowPassword));
    setStored(kPlaySoundOnLockAndUnlock, QVariant(1));
    lockPanelAnswer = kFlowPassword;
    controller.lockFlow().displayLockPanel();
    EXPECT_TRUE(eventNames().contains(QStringLiteral("Lock Application")));
    EXPECT_EQ(sounds.played.size(), 2); // locking and the right password
    EXPECT_FALSE(controller.shouldLockInfoDisplay());
    EXPECT_EQ(countOfStep(QStringLiteral("performSyncingWithCloudServer")), 1);
}

TEST_F(LockFlowFixture, LockingRemovesTheClearAttachmentCopies)
{
    RecordingController& controller = prepare();
    ASSERT_TRUE(facade().decryptWrapperWithPassword(kFlowPassword));
    const QString copy = controller.temporaryCopiesFolder() + QStringLiteral("/1a-0123456789abcdef/scan.pdf");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
    {
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("clear attachment");
    }
    lockPanelAnswer = kFlowPassword;
    controller.lockFlow().displayLockPanel();
    EXPECT_TRUE(eventNames().contains(QStringLiteral("Lock Application")));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_FALSE(QFileInfo::exists(controller.temporaryCopiesFolder()));
}

TEST_F(LockFlowFixture, QuitOnALaterLockPanelQuitsWithoutTheExitSynchronisation)
{
    RecordingController& controller = prepare();
    ASSERT_TRUE(facade().decryptWrapperWithPassword(kFlowPassword));
    soon([&] { controller.lockFlow().lockPanelQuit(); });
    controller.lockFlow().displayLockPanel();
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(controller.mNeedToDoSynchOnExit());
    EXPECT_FALSE(steps.contains(QStringLiteral("runDatabaseSync")));
}

TEST_F(LockFlowFixture, QuitOnTheStartUpPanelQuitsWithoutTheExitSave)
{
    RecordingController& controller = prepare();
    soon([&] { controller.lockFlow().lockPanelQuit(); });
    controller.performInitialPasswordCheck();
    EXPECT_EQ(leaves, 1);
    EXPECT_TRUE(controller.mSaveBackUpIsDone());
    EXPECT_FALSE(steps.contains(QStringLiteral("saveToDataBase")));
    EXPECT_TRUE(facade().mItems().isEmpty());
}

// --- A keychain copy left from another file ---

TEST_F(LockFlowFixture, AStaleKeychainCopyIsReplacedByTheTypedPasswordThatUnlocks)
{
    RecordingController& controller = prepare(QStringLiteral("new"));
    facade().savePasswordToKeychain(QStringLiteral("old"));
    lockPanelAnswer = QStringLiteral("new");
    controller.performInitialPasswordCheck();
    EXPECT_EQ(leaves, 0);
    EXPECT_EQ(facade().mItems().size(), GuiFixture::recordTitles().size());
    EXPECT_EQ(facade().getPasswordFromKeychain(), std::optional<QString>(QStringLiteral("new")));
}

TEST_F(LockFlowFixture, WithoutBiometricUnlockingAnUnlockRemovesTheKeychainCopy)
{
    RecordingController& controller = prepare(QStringLiteral("new"));
    biometrics.setPolicyEvaluable(false);
    // Left by an earlier version, which copied the password into the keyring on every unlock.
    facade().savePasswordToKeychain(QStringLiteral("new"));
    lockPanelAnswer = QStringLiteral("new");
    controller.performInitialPasswordCheck();
    EXPECT_EQ(facade().mItems().size(), GuiFixture::recordTitles().size());
    EXPECT_EQ(facade().getPasswordFromKeychain(), std::nullopt);
}

// --- Auto-lock ---

struct AutoLockRow {
    const char* name;
    bool password;
    bool autoLock;
    int minutes;
    bool scheduled;
};

class AutoLockTest : public LockFlowFixture, public ::testing::WithParamInterface<AutoLockRow> { };

TEST_P(AutoLockTest, ResigningActiveSchedulesTheLockOnlyWhenItApplies)
{
    const AutoLockRow& row = GetParam();
    RecordingController& controller = prepare(row.password ? kFlowPassword : QString());
    if (row.password) {
        ASSERT_TRUE(facade().decryptWrapperWithPassword(kFlowPassword));
    }
    ASSERT_EQ(facade().setAutoLock(row.autoLock, row.minutes), FacadeResult::Success);
    controller.applicationWillResignActive();
    EXPECT_EQ(controller.lockFlow().hasPendingAutoLock(), row.scheduled);
    if (!row.scheduled)
        return;
    clock.advance(std::int64_t{row.minutes} * 60000 - 1);
    EXPECT_FALSE(eventNames().contains(QStringLiteral("Lock Application")));
    lockPanelAnswer = kFlowPassword;
    clock.advance(1);
    QApplication::processEvents();
    EXPECT_TRUE(eventNames().contains(QStringLiteral("Lock Application")));
}

INSTANTIATE_TEST_SUITE_P(Settings, AutoLockTest,
    ::testing::Values(AutoLockRow{"FiveMinutes", true, true, 5, true}, AutoLockRow{"ZeroMinutes", true, true, 0, false},
        AutoLockRow{"Off", true, false, 5, false}, AutoLockRow{"NoPassword", false, true, 5, false}),
    [](const ::testing::TestParamInfo<AutoLockRow>& testCase) { return std::string(testCase.param.name); });

TEST_F(LockFlowFixture, ResigningTwiceKeepsOnlyTheSecondAndBecomingActiveCancelsNothing)
{
    RecordingController& controller = prepare();
    ASSERT_TRUE(facade().decryptWrapperWithPassword(kFlowPassword));
    ASSERT_EQ(facade().setAutoLock(true, 5), FacadeResult::Success);
    controller.applicationWillResignActive();
    clock.advance(2 * 60000);
    controller.applicationWillResignActive();
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    lockPanelAnswer = kFlowPassword;
    clock.advance(3 * 60000);
    QApplication::processEvents();
    EXPECT_FALSE(eventNames().contains(QStringLiteral("Lock Application")));
    clock.advance(2 * 60000);
    QApplication::processEvents();
    EXPECT_EQ(eventNames().count(QStringLiteral("Lock Application")), 1);
}

TEST_F(LockFlowFixture, AWakePastTheAutoLockTimeLocksAtOnceAndAnEarlierWakeWaitsForTheRest)
{
    RecordingController& controller = prepare();
    ASSERT_TRUE(facade().decryptWrapperWithPassword(kFlowPassword));
    ASSERT_EQ(facade().setAutoLock(true, 5), FacadeResult::Success);
    controller.applicationWillResignActive();
    lockPanelAnswer = kFlowPassword;
    // Asleep for three minutes: the clock moved but no timer fired meanwhile.
    clock.clock.set(clock.clock.nowMs() + 3 * 60000);
    systemEvents.wake();
    QApplication::processEvents();
    EXPECT_FALSE(eventNames().contains(QStringLiteral("Lock Application")));
    EXPECT_TRUE(controller.lockFlow().hasPendingAutoLock());
    // Asleep again, past the limit: the wake locks at once.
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

class LockedWindowsTest : public ControllerFixture, public ::testing::WithParamInterface<LockWayRow> { };

TEST_P(LockedWindowsTest, EveryWindowIsHiddenAndThePaneEmptyUntilTheUnlockBringsThemBack)
{
    useFixtureData(kFlowPassword);
    chooseSyncMethod(SyncMethod::kNone);
    ASSERT_TRUE(facade().decryptWrapperWithPassword(kFlowPassword));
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
        panel->setPasswordText(kFlowPassword);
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

// --- Biometrics ---

TEST_F(LockFlowFixture, WithoutBiometricsTheButtonIsHiddenAndSignInIsWide)
{
    biometrics.setAvailable(false);
    prepare();
    facade().savePasswordToKeychain(kFlowPassword);
    setStored(SettingsKeys::kTouchIDEnabled, QVariant(1));
    bool shown = true;
    QRect frame;
    runPanel([&] {
        QApplication::processEvents();
        shown = touchID()->isVisible();
        frame = signIn()->geometry();
        m_controller->lockFlow().lockPanelQuit();
    });
    EXPECT_FALSE(shown);
    EXPECT_EQ(frame, LockPanelRules::signInButtonFrame(false));
    EXPECT_EQ(frame.size(), QSize(286, 40));
    EXPECT_TRUE(biometrics.reasons().isEmpty());
}

struct BiometricRow {
    const char* name;
    bool evaluable;
    std::optional<bool> success;
    std::optional<QString> error;
    const char* alert; // none: unlocked
};

class BiometricTest : public LockFlowFixture, public ::testing::WithParamInterface<BiometricRow> { };

TEST_P(BiometricTest, ThePromptStartsAtOnceAndItsReplyUnlocksOrSaysWhy)
{
    const BiometricRow& row = GetParam();
    biometrics.setAvailable(true);
    biometrics.setPolicyEvaluable(row.evaluable);
    prepare();
    facade().savePasswordToKeychain(kFlowPassword);
    setStored(SettingsKeys::kTouchIDEnabled, QVariant(1));
    bool shown = false;
    QRect frame;
    QStringList reasons;
    const bool unlocked = runPanel([&] {
        QApplication::processEvents();
        shown = touchID()->isVisible();
        frame = signIn()->geometry();
        reasons = biometrics.reasons();
        if (row.success)
            biometrics.answer(*row.success, row.error);
        QApplication::processEvents();
        if (panel().isVisible())
            m_controller->lockFlow().lockPanelQuit();
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(frame, LockPanelRules::signInButtonFrame(true));
    EXPECT_EQ(frame.size(), QSize(240, 40));
    EXPECT_EQ(reasons.isEmpty(), !row.evaluable);
    EXPECT_EQ(unlocked, row.alert == nullptr);
    if (row.alert) {
        ASSERT_FALSE(alerts.alerts().isEmpty());
        EXPECT_EQ(alerts.alerts().last().message, QString::fromUtf8(row.alert));
    } else {
        EXPECT_EQ(m_controller->lockFlow().session().mPassword(), kFlowPassword);
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, BiometricTest,
    ::testing::Values(BiometricRow{"Success", true, true, std::nullopt, nullptr},
        BiometricRow{
            "FailureWithReason", true, false, QStringLiteral("Finger not recognised"), "Finger not recognised"},
        BiometricRow{"FailureWithoutReason", true, false, std::nullopt, "Authentication failed : unknown reason"},
        BiometricRow{"NotEvaluable", false, std::nullopt, std::nullopt, "TouchID Not available"}),
    [](const ::testing::TestParamInfo<BiometricRow>& testCase) { return std::string(testCase.param.name); });

// --- The hint of an installation carried over ---

TEST_F(LockFlowFixture, TheHintOfACarriedOverInstallationIsShownOrSaidToBeMissing)
{
    prepare();
    setStored(kIsAppUpgraded, QVariant(false));
    setStored(kHint, QVariant(QStringLiteral("my first cat")));
    m_controller->lockFlow().lockPanelHint();
    setStored(kHint, std::nullopt);
    m_controller->lockFlow().lockPanelHint();
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts()[0].title, QStringLiteral("The Hint"));
    EXPECT_EQ(alerts.alerts()[0].message, QStringLiteral("my first cat"));
    EXPECT_EQ(alerts.alerts()[1].message, QStringLiteral("You have not set any hint"));
}

// --- The cloud sign-in of a user without a local password ---

// The service never answered (nothing listens where the installation points): that says nothing about the password,
// so the person is told and no attempt is counted.
TEST_F(LockFlowFixture, ACloudSignInWithoutAnAnswerIsSaidSoAndCountsNothing)
{
    prepare(QString());
    cloudAnswers.userExists = true;
    const int before = storedCount();
    give(QStringLiteral("Cloud-4826"));
    EXPECT_EQ(alertMessages(), QStringList({TSNServerCommunicator::kFailureMessage}));
    EXPECT_EQ(storedCount(), before);
    EXPECT_FALSE(eventNames().contains(QStringLiteral("Failed login attempt")));
    EXPECT_FALSE(eventNames().contains(QStringLiteral("Login")));
}

// --- No password or pattern reaches a log file ---

TEST_F(LockFlowFixture, NeitherLogFileHoldsAPasswordOrPatternGiven)
{
    prepare(QStringLiteral("Secret-9753"));
    give(QStringLiteral("Wrong-8642"));
    give(QStringLiteral("741852"));
    lockPanelAnswer = QStringLiteral("Secret-9753");
    m_controller->performInitialPasswordCheck();
    ASSERT_EQ(m_controller->lockFlow().session().mPassword(), QStringLiteral("Secret-9753"));
    ASSERT_TRUE(debugLog->writeFile());
    ASSERT_TRUE(eventLog->saveLog());
    for (const QString& path : {debugLog->getFilePath(), homePath("Documents/Tessarin/TessarinLogFile.plist")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray text = file.readAll();
        EXPECT_TRUE(text.contains("Failed login attempt") || text.contains("Wrong password entered"));
        for (const char* secret : {"Secret-9753", "Wrong-8642", "741852"}) {
            EXPECT_FALSE(text.contains(secret)) << path.toStdString() << " holds " << secret;
        }
    }
}

} // namespace
