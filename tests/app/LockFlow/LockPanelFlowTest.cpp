#include "DeviceSync/DeviceSyncFixture.h"
#include "LockFlow/LockFlowFixture.h"

#include "app/LockPanelPreferenceKeys.h"
#include "app/StartupPreferenceKeys.h"
#include "cloud/CloudSession.h"
#include "cloud/TSNServerCommunicator.h"
#include "facade/UserPreferenceKeys.h"
#include "lock/CloudSignInPanel.h"
#include "lock/LockPanelRules.h"
#include "lock/TSNPatternView.h"
#include "model/SettingsKeys.h"
#include "platform/Scheduler.h"
#include "support/FakeBiometrics.h"
#include "support/FakeSoundPlayer.h"
#include "support/PatternDrawing.h"
#include "sync/SyncUiHooks.h"
#include "widgets/ModalSession.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>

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

// A protected fixture database as a start finds it (locked), a lock flow on a fake host with its lock panel, and the
// fakes of biometrics and sound.
class LockPanelFlowTest : public LockFlowFixture {
protected:
    LockFlow& prepare(const QString& password = kFlowPassword)
    {
        useFixtureData(password);
        lockPanelAnswer.reset();
        if (!password.isEmpty())
            data->restart();
        chooseSyncMethod(SyncMethod::kNone);
        LockFlow& made = makeFlow();
        made.createLockPanelTabView();
        made.initializePasswordPanel();
        return made;
    }

    QString user() { return facade().getDefaultUser(); }
    int storedCount()
    {
        FacadeResult code = FacadeResult::Success;
        return facade().numberofAttemptsLeft(user(), &code);
    }
    void storeCount(int count) { ASSERT_EQ(facade().setNumberofAttemptsLeft(count, user()), FacadeResult::Success); }

    LockPanel& panel() { return flow().lockPanel(); }
    QPushButton* signIn() { return panel().findChild<QPushButton*>(QStringLiteral("mLackPanelOKButton")); }
    QLineEdit* field() { return panel().findChild<QLineEdit*>(QStringLiteral("mPasswordField")); }
    QToolButton* touchID() { return panel().findChild<QToolButton*>(QStringLiteral("mLackPanelTouchIDButton")); }
    QLabel* attemptsLabel() { return panel().findChild<QLabel*>(QStringLiteral("mAttemptsLabel")); }

    // Types the text into the shown half and signs in, as the person would.
    void give(const QString& text)
    {
        panel().setPasswordText(text);
        flow().lockPanelOK();
    }

    QStringList eventNames() const { return host->eventNames(); }

    // Runs the panel modally for the user, doing `whileShown` once the session runs; answers showLockPanel's answer.
    bool runPanel(const std::function<void()>& whileShown)
    {
        soon([whileShown] { whileShown(); });
        return flow().showLockPanel(user());
    }

    FakeBiometrics biometrics;
    FakeSoundPlayer sounds;
};

// --- The failed-attempt table ---

struct FailureRow {
    const char* name;
    int failures; // the count after this failure
    bool pattern;
    int clearData;
};

class FailureTableTest : public LockPanelFlowTest, public ::testing::WithParamInterface<FailureRow> { };

TEST_P(FailureTableTest, EachFailureStoresItsCountAndBringsItsOutcome)
{
    const FailureRow& row = GetParam();
    prepare();
    setStored(kClearDataOnAccountLock, QVariant(row.clearData));
    FacadeResult code = FacadeResult::Success;
    const QString databaseFile = facade().databaseFilePathForUser(user(), &code);
    ASSERT_TRUE(QFile::exists(databaseFile));
    storeCount(row.failures - 1);
    flow().popupUserChange();
    flow().lockPanelPattern(row.pattern);

    give(QStringLiteral("wrong"));

    EXPECT_EQ(storedCount(), row.failures);
    EXPECT_EQ(store().objectForKey(kPasswordSetUsingPattern).toBool(), row.pattern);
    const QStringList shown = messages();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), row.pattern ? kPatternWrong : kKeyboardWrong);
    EXPECT_TRUE(eventNames().contains(QStringLiteral("Failed login attempt")));
    const int wait = row.failures >= 4 && row.failures <= 9 ? 5 * row.failures - 15 : 0;
    EXPECT_EQ(panel().isWaiting(), wait > 0);
    EXPECT_EQ(shown.contains(QStringLiteral("Only 5 attempts left !!!")), row.failures == 5);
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
    EXPECT_EQ(quits(), blocked ? 1 : 0);
    EXPECT_EQ(alerts.alerts().last().title == QStringLiteral("Account Blocked"), blocked);
    if (blocked) {
        EXPECT_FALSE(signIn()->isEnabled());
        // The quit does none of its work: no save, no backup.
        EXPECT_TRUE(recordedInOrder(QStringLiteral("skipQuitWork"), QStringLiteral("terminate")));
        EXPECT_TRUE(host->saveBackUpDone);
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
TEST_F(LockPanelFlowTest, TheStartMakesOnlyTheLockPanelsGridAndTheSignInPanelGetsItsOwnWhenFirstMade)
{
    prepare();
    EXPECT_EQ(livingWidgets<TSNPatternView>(), 1);
    EXPECT_EQ(livingWidgets<CloudSignInPanel>(), 0);

    CloudSignInPanel& signInPanel = host->cloudAccount().cloudSignInPanel();
    EXPECT_EQ(livingWidgets<TSNPatternView>(), 2);
    ASSERT_NE(signInPanel.tabView()->widget(CloudSignInPanel::kPatternTab), nullptr);
    EXPECT_NE(signInPanel.tabView()->widget(CloudSignInPanel::kPatternTab)->findChild<TSNPatternView*>(), nullptr);
    // Asked again, the same panel with the same one grid.
    EXPECT_EQ(&host->cloudAccount().cloudSignInPanel(), &signInPanel);
    EXPECT_EQ(livingWidgets<TSNPatternView>(), 2);
}

TEST_F(LockPanelFlowTest, AfterTheFourthFailureTheButtonCountsDownOneSecondApartWithInputOff)
{
    prepare();
    storeCount(3);
    flow().popupUserChange();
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

TEST_F(LockPanelFlowTest, TheFifthFailuresCountdownRunsOnDuringItsWarning)
{
    prepare();
    storeCount(4);
    flow().popupUserChange();
    ClockMovingAlerts moving(clock, signIn());
    give(QStringLiteral("wrong"));
    EXPECT_EQ(moving.titleDuringWarning, QStringLiteral("Wait 7"));
}

// --- Stored counts when the panel opens ---

TEST_F(LockPanelFlowTest, SevenStoredOpensWithThreeLeftAndTheNextFailureWaitsTwentyFive)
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
        flow().lockPanelQuit();
    });
    EXPECT_FALSE(unlocked);
    EXPECT_FALSE(waiting);
    EXPECT_EQ(label, QStringLiteral("3 attempts left"));
    EXPECT_EQ(titleAfterOneSecond, QStringLiteral("Wait 24"));
    EXPECT_EQ(storedCount(), 8);
}

TEST_F(LockPanelFlowTest, TwelveStoredShowsNoneLeftAndOneMoreFailureBlocks)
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
    EXPECT_EQ(quits(), 1);
    EXPECT_EQ(alerts.alerts().last().title, QStringLiteral("Account Blocked"));
}

TEST_F(LockPanelFlowTest, TwelveStoredAndTheRightPasswordStoresZero)
{
    prepare();
    storeCount(12);
    EXPECT_TRUE(runPanel([&] { give(kFlowPassword); }));
    EXPECT_EQ(storedCount(), 0);
    EXPECT_EQ(quits(), 0);
}

// --- The right password ---

TEST_F(LockPanelFlowTest, RightPasswordAfterNineFailuresUnlocksStoresZeroAndLogsTheLogin)
{
    prepare();
    setStored(kPlaySoundOnLockAndUnlock, QVariant(1));
    storeCount(9);
    lockPanelAnswer = kFlowPassword;
    flow().performInitialPasswordCheck();

    EXPECT_EQ(quits(), 0);
    EXPECT_EQ(storedCount(), 0);
    EXPECT_EQ(flow().mNumberOfAttempts(), 0);
    EXPECT_EQ(sounds.played, QStringList{SoundPlayer::kLockSoundName});
    EXPECT_EQ(flow().session().mPassword(), kFlowPassword);
    EXPECT_EQ(TessarinDataBaseWrapper::passwordForSync(), std::optional<QString>(kFlowPassword));
    ASSERT_FALSE(host->events.isEmpty());
    EXPECT_EQ(host->events.last(), qMakePair(QStringLiteral("Login"), QStringLiteral("Login")));
    EXPECT_EQ(facade().mItems().size(), GuiFixture::recordTitles().size());
    EXPECT_FALSE(host->lockInfoDisplay);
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
TEST_F(LockPanelFlowTest, AfterALockNeitherServiceObtainsThePasswordAndItWasWipedOnce)
{
    prepare();
    // The device sync handed the flow's session, as the controller hands it; a sync asks it through SyncUi. The
    // cloud is the account the host made on the same session.
    FakeDeviceSyncHost deviceHost;
    DeviceSync deviceSync(deviceHost, flow().session(), DeviceSync::Services{eventLog.get(), nullptr});
    lockPanelAnswer = kFlowPassword;
    flow().performInitialPasswordCheck();
    const PasswordSeen unlocked = passwordSeen();
    ASSERT_EQ(unlocked.deviceSync, kFlowPassword);
    ASSERT_EQ(unlocked.facadeSync, std::optional<QString>(kFlowPassword));
    ASSERT_EQ(unlocked.cloud, kFlowPassword);
    ASSERT_EQ(unlocked.cloudSync, kFlowPassword);
    const int wipesBefore = flow().unlockedSession().wipes();

    // Looked at once the panel's session runs, before the fixture answers the panel with the password.
    std::optional<PasswordSeen> locked;
    int wipesWhileLocked = -1;
    QString userWhileLocked = QStringLiteral("not looked at");
    soon([&] {
        locked = passwordSeen();
        wipesWhileLocked = flow().unlockedSession().wipes() - wipesBefore;
        userWhileLocked = flow().unlockedSession().user();
    });
    flow().displayLockPanel();

    ASSERT_TRUE(locked);
    EXPECT_TRUE(locked->deviceSync.isEmpty());
    EXPECT_EQ(locked->facadeSync, std::nullopt);
    EXPECT_TRUE(locked->cloud.isEmpty());
    EXPECT_TRUE(locked->cloudSync.isEmpty());
    EXPECT_EQ(wipesWhileLocked, 1);
    EXPECT_TRUE(userWhileLocked.isEmpty());
    EXPECT_EQ(flow().session().mPassword(), kFlowPassword);
    EXPECT_EQ(flow().unlockedSession().user(), user());
}

TEST_F(LockPanelFlowTest, TheStopResponseEndsThePanelAndNoSoundPlaysWhenSwitchedOff)
{
    prepare();
    setStored(kPlaySoundOnLockAndUnlock, QVariant(0));
    int response = 0;
    soon([&] { give(kFlowPassword); });
    panel().initializePasswordPanel(user());
    QObject::connect(&panel(), &QDialog::finished, [&](int code) { response = code; });
    EXPECT_TRUE(flow().showLockPanel(user()));
    EXPECT_NE(response, ModalSession::kModalResponseAbort);
    EXPECT_TRUE(sounds.played.isEmpty());
}

// --- Choosing another user at a lock ---

struct LockPromptCase {
    const char* name;
    bool promptOpen; // a dialog runs under the lock
    bool othersOffered;
};

class LockOverPromptTest : public LockPanelFlowTest, public ::testing::WithParamInterface<LockPromptCase> { };

// A prompt left open under a lock would come back over another user's records: another user is then not offered.
TEST_P(LockOverPromptTest, AnotherUserIsOfferedOnlyWhenNoPromptRunsUnderTheLock)
{
    const LockPromptCase& c = GetParam();
    prepare();
    lockPanelAnswer = kFlowPassword;
    flow().performInitialPasswordCheck();
    const QString first = user();
    const QString partner = QStringLiteral("partner@example.org");
    ASSERT_EQ(facade().addiPhoneUser(partner, kManualUserID), TessarinDataBaseWrapper::DeviceUserResult::Added);
    flow().initializePasswordPanel();

    QStringList listed;
    bool offered = !c.othersOffered;
    const auto lock = [&] {
        soon([&] {
            auto* popup = panel().findChild<QComboBox*>(QStringLiteral("mUserPopupButton"));
            for (int i = 0; i < popup->count(); ++i)
                listed << popup->itemText(i);
            offered = popup->isEnabled();
        });
        flow().displayLockPanel();
    };
    if (c.promptOpen) {
        QDialog prompt;
        soon([&] {
            lock();
            prompt.reject();
        });
        prompt.exec();
    } else {
        lock();
    }
    EXPECT_EQ(listed, (QStringList{first, partner}));
    EXPECT_EQ(offered, c.othersOffered);
    EXPECT_EQ(user(), first);
    EXPECT_EQ(facade().mItems().size(), GuiFixture::recordTitles().size());
}

INSTANTIATE_TEST_SUITE_P(Locks, LockOverPromptTest,
    ::testing::Values(LockPromptCase{"NothingOpen", false, true}, LockPromptCase{"PromptOpen", true, false}),
    [](const ::testing::TestParamInfo<LockPromptCase>& testCase) { return std::string(testCase.param.name); });

// --- Patterns ---

TEST_F(LockPanelFlowTest, APatternsDigitsTypedWithTheKeyboardHalfUnlock)
{
    prepare(QStringLiteral("123654"));
    EXPECT_TRUE(runPanel([&] {
        flow().lockPanelPattern(false);
        give(QStringLiteral("123654"));
    }));
    EXPECT_FALSE(store().objectForKey(kPasswordSetUsingPattern).toBool());
    EXPECT_EQ(flow().session().mPassword(), QStringLiteral("123654"));
}

TEST_F(LockPanelFlowTest, ADrawnPatternFillsBothFieldsAndUnlocks)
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
        flow().lockPanelPattern(true);
        drawOnGrid(*panel().patternView(), {1, 2, 3, 6, 5, 4});
    }));
    EXPECT_EQ(secure, QStringLiteral("123654"));
    EXPECT_EQ(plain, QStringLiteral("123654"));
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_TRUE(store().objectForKey(kPasswordSetUsingPattern).toBool());
    EXPECT_EQ(flow().session().mPassword(), QStringLiteral("123654"));
}

// --- Locking the running application and quitting ---

TEST_F(LockPanelFlowTest, LockingWhileLockedDoesNothing)
{
    prepare();
    host->lockInfoDisplay = true;
    flow().displayLockPanel();
    EXPECT_FALSE(panel().isVisible());
    EXPECT_FALSE(eventNames().contains(QStringLiteral("Lock Application")));
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(LockPanelFlowTest, LockingWithoutAMasterPasswordSaysSoAndStaysUnlocked)
{
    prepare(QString());
    flow().displayLockPanel();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().message, QStringLiteral("You need to set password first."));
    EXPECT_FALSE(host->lockInfoDisplay);
    EXPECT_FALSE(panel().isVisible());
}

TEST_F(LockPanelFlowTest, LockingAndUnlockingLogsTheLockAndStartsASyncPass)
{
    prepare();
    ASSERT_TRUE(facade().decryptWrapperWithPassword(kFlowPassword));
    setStored(kPlaySoundOnLockAndUnlock, QVariant(1));
    lockPanelAnswer = kFlowPassword;
    flow().displayLockPanel();
    EXPECT_TRUE(eventNames().contains(QStringLiteral("Lock Application")));
    EXPECT_EQ(sounds.played.size(), 2); // locking and the right password
    EXPECT_FALSE(host->lockInfoDisplay);
    EXPECT_EQ(countOfStep(QStringLiteral("performSyncingWithCloudServer")), 1);
}

// The clear copies of attachments are the host's to remove (LockFlowHostingTest): the lock asks for it before the
// panel shows.
TEST_F(LockPanelFlowTest, LockingHasTheClearAttachmentCopiesRemovedBeforeThePanelShows)
{
    prepare();
    ASSERT_TRUE(facade().decryptWrapperWithPassword(kFlowPassword));
    lockPanelAnswer = kFlowPassword;
    flow().displayLockPanel();
    EXPECT_TRUE(eventNames().contains(QStringLiteral("Lock Application")));
    EXPECT_EQ(countOfStep(QStringLiteral("clearTmpFiles")), 1);
    EXPECT_TRUE(recordedInOrder(QStringLiteral("clearTmpFiles"), QStringLiteral("showLockPanel")));
}

TEST_F(LockPanelFlowTest, QuitOnALaterLockPanelQuitsWithoutTheExitSynchronisation)
{
    prepare();
    ASSERT_TRUE(facade().decryptWrapperWithPassword(kFlowPassword));
    soon([&] { flow().lockPanelQuit(); });
    flow().displayLockPanel();
    EXPECT_EQ(quits(), 1);
    EXPECT_TRUE(recordedInOrder(QStringLiteral("dropExitSynchronisation"), QStringLiteral("terminate")));
}

TEST_F(LockPanelFlowTest, QuitOnTheStartUpPanelQuitsWithoutTheExitSave)
{
    prepare();
    soon([&] { flow().lockPanelQuit(); });
    flow().performInitialPasswordCheck();
    EXPECT_EQ(quits(), 1);
    // The quit saves and backs up nothing.
    EXPECT_TRUE(host->saveBackUpDone);
    EXPECT_TRUE(facade().mItems().isEmpty());
}

// --- A keychain copy left from another file ---

TEST_F(LockPanelFlowTest, AStaleKeychainCopyIsReplacedByTheTypedPasswordThatUnlocks)
{
    prepare(QStringLiteral("new"));
    facade().savePasswordToKeychain(QStringLiteral("old"));
    lockPanelAnswer = QStringLiteral("new");
    flow().performInitialPasswordCheck();
    EXPECT_EQ(quits(), 0);
    EXPECT_EQ(facade().mItems().size(), GuiFixture::recordTitles().size());
    EXPECT_EQ(facade().getPasswordFromKeychain(), std::optional<QString>(QStringLiteral("new")));
}

TEST_F(LockPanelFlowTest, WithoutBiometricUnlockingAnUnlockRemovesTheKeychainCopy)
{
    prepare(QStringLiteral("new"));
    biometrics.setPolicyEvaluable(false);
    // Left by an earlier version, which copied the password into the keyring on every unlock.
    facade().savePasswordToKeychain(QStringLiteral("new"));
    lockPanelAnswer = QStringLiteral("new");
    flow().performInitialPasswordCheck();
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

class AutoLockTest : public LockPanelFlowTest, public ::testing::WithParamInterface<AutoLockRow> { };

TEST_P(AutoLockTest, ResigningActiveSchedulesTheLockOnlyWhenItApplies)
{
    const AutoLockRow& row = GetParam();
    prepare(row.password ? kFlowPassword : QString());
    if (row.password) {
        ASSERT_TRUE(facade().decryptWrapperWithPassword(kFlowPassword));
    }
    ASSERT_EQ(facade().setAutoLock(row.autoLock, row.minutes), FacadeResult::Success);
    flow().addUpdatedAutoLockDetails();
    EXPECT_EQ(flow().hasPendingAutoLock(), row.scheduled);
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

// Each resignation replaces the pending auto-lock (becoming active cancels nothing: LockFlowHostingTest).
TEST_F(LockPanelFlowTest, ResigningTwiceKeepsOnlyTheSecond)
{
    prepare();
    ASSERT_TRUE(facade().decryptWrapperWithPassword(kFlowPassword));
    ASSERT_EQ(facade().setAutoLock(true, 5), FacadeResult::Success);
    flow().addUpdatedAutoLockDetails();
    clock.advance(2 * 60000);
    flow().addUpdatedAutoLockDetails();
    lockPanelAnswer = kFlowPassword;
    clock.advance(3 * 60000);
    QApplication::processEvents();
    EXPECT_FALSE(eventNames().contains(QStringLiteral("Lock Application")));
    clock.advance(2 * 60000);
    QApplication::processEvents();
    EXPECT_EQ(eventNames().count(QStringLiteral("Lock Application")), 1);
}

// A wake tells the scheduler the clock may have jumped, as the controller does (LockFlowHostingTest).
TEST_F(LockPanelFlowTest, AWakePastTheAutoLockTimeLocksAtOnceAndAnEarlierWakeWaitsForTheRest)
{
    prepare();
    ASSERT_TRUE(facade().decryptWrapperWithPassword(kFlowPassword));
    ASSERT_EQ(facade().setAutoLock(true, 5), FacadeResult::Success);
    flow().addUpdatedAutoLockDetails();
    lockPanelAnswer = kFlowPassword;
    // Asleep for three minutes: the clock moved but no timer fired meanwhile.
    clock.clock.set(clock.clock.nowMs() + 3 * 60000);
    Scheduler::instance().clockMayHaveJumped();
    QApplication::processEvents();
    EXPECT_FALSE(eventNames().contains(QStringLiteral("Lock Application")));
    EXPECT_TRUE(flow().hasPendingAutoLock());
    // Asleep again, past the limit: the wake locks at once.
    clock.clock.set(clock.clock.nowMs() + 60 * 60000);
    Scheduler::instance().clockMayHaveJumped();
    QApplication::processEvents();
    EXPECT_EQ(eventNames().count(QStringLiteral("Lock Application")), 1);
}

// --- Biometrics ---

TEST_F(LockPanelFlowTest, WithoutBiometricsTheButtonIsHiddenAndSignInIsWide)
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
        flow().lockPanelQuit();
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

class BiometricTest : public LockPanelFlowTest, public ::testing::WithParamInterface<BiometricRow> { };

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
            flow().lockPanelQuit();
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
        EXPECT_EQ(flow().session().mPassword(), kFlowPassword);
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

TEST_F(LockPanelFlowTest, TheHintOfACarriedOverInstallationIsShownOrSaidToBeMissing)
{
    prepare();
    setStored(kIsAppUpgraded, QVariant(false));
    setStored(kHint, QVariant(QStringLiteral("my first cat")));
    flow().lockPanelHint();
    setStored(kHint, std::nullopt);
    flow().lockPanelHint();
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts()[0].title, QStringLiteral("The Hint"));
    EXPECT_EQ(alerts.alerts()[0].message, QStringLiteral("my first cat"));
    EXPECT_EQ(alerts.alerts()[1].message, QStringLiteral("You have not set any hint"));
}

// --- The cloud sign-in of a user without a local password ---

// The service never answered (nothing listens where the installation points): that says nothing about the password,
// so the person is told and no attempt is counted.
TEST_F(LockPanelFlowTest, ACloudSignInWithoutAnAnswerIsSaidSoAndCountsNothing)
{
    prepare(QString());
    host->cloudUserExists = true;
    const int before = storedCount();
    give(QStringLiteral("Cloud-4826"));
    EXPECT_EQ(messages(), QStringList({TSNServerCommunicator::kFailureMessage}));
    EXPECT_EQ(storedCount(), before);
    EXPECT_FALSE(eventNames().contains(QStringLiteral("Failed login attempt")));
    EXPECT_FALSE(eventNames().contains(QStringLiteral("Login")));
}

// --- No password or pattern reaches a log file ---

TEST_F(LockPanelFlowTest, NeitherLogFileHoldsAPasswordOrPatternGiven)
{
    prepare(QStringLiteral("Secret-9753"));
    give(QStringLiteral("Wrong-8642"));
    give(QStringLiteral("741852"));
    lockPanelAnswer = QStringLiteral("Secret-9753");
    flow().performInitialPasswordCheck();
    ASSERT_EQ(flow().session().mPassword(), QStringLiteral("Secret-9753"));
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
