#include "LockFlow/LockFlowFixture.h"
#include "ShownToast.h"

#include "app/PasswordPanelKeys.h"
#include "facade/ExchangeHooks.h"
#include "facade/PasswordTexts.h"
#include "facade/ShellHooks.h"
#include "lock/PasswordPanel.h"
#include "lock/PasswordStrengthRow.h"
#include "lock/StartupPasswordPanel.h"
#include "lock/TKPasswordStrengthMeter.h"
#include "lock/TSNPatternSetPasswordWindowController.h"
#include "lock/TSNPatternViewController.h"
#include "widgets/ModalSession.h"
#include "widgets/RevealablePasswordField.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace StartupKeys;

namespace {

const QString kOldPassword = QStringLiteral("Correct-Horse-7");

struct RecordingImporter : QRFImportHook {
    void importQRFFile(TessarinDataBaseWrapper&, const QString& path, const QString& password) override
    {
        imports << path;
        passwords << password;
    }
    QStringList imports;
    QStringList passwords;
};

class MasterPasswordTest : public LockFlowFixture {
protected:
    // A local-only installation: with a service, a first run registers the account there (CloudAccountTest).
    void SetUp() override
    {
        LockFlowFixture::SetUp();
        CloudSettings::setForTesting(CloudSettings());
    }
    void TearDown() override
    {
        ExchangeHooks::setQRFImportHook(nullptr);
        LockFlowFixture::TearDown();
    }

    // A first start's data with the sync method chosen, and the first-run panel prepared.
    StartupPasswordPanel& firstRun(int method)
    {
        useInstalledData();
        chooseSyncMethod(method);
        setStored(kDatabaseUpdated, std::nullopt);
        makeFlow();
        flow().prepareStartupPasswordPanel();
        return flow().startupPasswordPanel();
    }

    // The fixture's records protected by kOldPassword (or none), and the set-or-change panel prepared.
    PasswordPanel& changePanel(const QString& password = kOldPassword)
    {
        useFixtureData(password);
        chooseSyncMethod(SyncMethod::kNone);
        makeFlow();
        flow().preparePasswordPanel();
        return flow().passwordPanel();
    }

    static void fill(StartupPasswordPanel& panel, const QString& newPassword, const QString& confirm)
    {
        panel.newPassword()->setText(newPassword);
        panel.confirmPassword()->setText(confirm);
    }

    bool hasPassword() { return facade().isPasswordEnableForUser(facade().getDefaultUser(), nullptr); }
    bool passwordIs(const QString& password)
    {
        return facade().validatePasswordForUser(facade().getDefaultUser(), password, nullptr);
    }
    QStringList loggedEvents() { return host->eventNames(); }

    RecordingImporter importer;
};

// --- The rule at start-up with the "no password now" box on: anything goes, and nothing is set ---

class NoPasswordNowBox : public MasterPasswordTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(NoPasswordNowBox, AcceptsAnyInputAndSetsNoPassword)
{
    StartupPasswordPanel& panel = firstRun(SyncMethod::kNone);
    const QString typed = QString::fromUtf8(GetParam());
    fill(panel, typed, typed);
    panel.noPasswordBox()->setChecked(true);
    EXPECT_TRUE(flow().isValidPassword(typed, true));
    EXPECT_TRUE(panel.newPassword()->text().isEmpty());
    EXPECT_TRUE(panel.confirmPassword()->plainTwin()->text().isEmpty());

    fill(panel, typed, typed);
    EXPECT_TRUE(flow().startupPasswordPanelOK());
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_FALSE(hasPassword());
    EXPECT_EQ(store().objectForKey(kDatabaseUpdated), QVariant(true));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, NoPasswordNowBox, ::testing::Values("", "a"), [](const ::testing::TestParamInfo<const char*>& testCase) {
        return std::string(*testCase.param ? testCase.param : "empty");
    });

TEST_F(MasterPasswordTest, WithoutTheBoxTheEmptyPasswordIsRefused)
{
    firstRun(SyncMethod::kNone);
    EXPECT_FALSE(flow().isValidPassword(QString(), true));
    EXPECT_FALSE(flow().isValidPassword(QString(), false));
    EXPECT_TRUE(flow().isValidPassword(QStringLiteral("ab"), false));
}

// --- The first-run OK ---

TEST_F(MasterPasswordTest, FirstRunMismatchShowsItsMessageAndSetsNothing)
{
    StartupPasswordPanel& panel = firstRun(SyncMethod::kNone);
    fill(panel, QStringLiteral("Blue-Kettle-4"), QStringLiteral("Blue-Kettle-5"));
    EXPECT_FALSE(flow().startupPasswordPanelOK());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Your new password doesn't match the confirm password.")});
    EXPECT_EQ(alerts.alerts().front().title, QStringLiteral("Tessarin Dadi"));
    EXPECT_FALSE(hasPassword());
    EXPECT_FALSE(store().objectForKey(kDatabaseUpdated).isValid());
}

TEST_F(MasterPasswordTest, FirstRunRuleRefusalSelectsTheNewPassword)
{
    StartupPasswordPanel& panel = firstRun(SyncMethod::kNone);
    fill(panel, QStringLiteral("zzzz"), QStringLiteral("zzzz"));
    EXPECT_FALSE(flow().startupPasswordPanelOK());
    EXPECT_EQ(messages(),
        QStringList{QStringLiteral("Password must be atleast 2 characters and have atleast 2 unique characters.")});
    EXPECT_FALSE(hasPassword());
}

TEST_F(MasterPasswordTest, FirstRunWithoutASyncMethodAsksToCheckTheNetwork)
{
    StartupPasswordPanel& panel = firstRun(SyncMethod::kNotChosen);
    fill(panel, QStringLiteral("Blue-Kettle-4"), QStringLiteral("Blue-Kettle-4"));
    EXPECT_FALSE(flow().startupPasswordPanelOK());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Please check your network settings and try again.")});
    EXPECT_EQ(alerts.alerts().front().title, QStringLiteral("Tessarin Dadi"));
    EXPECT_FALSE(hasPassword());
    EXPECT_FALSE(store().objectForKey(kDatabaseUpdated).isValid());
    EXPECT_TRUE(flow().session().mPassword().isEmpty());
}

struct FirstRunCase {
    const char* name;
    int method;
    bool sampleRecords;
    bool typesAdded;
};

class FirstRunAccepted : public MasterPasswordTest, public ::testing::WithParamInterface<FirstRunCase> { };

TEST_P(FirstRunAccepted, SetsThePasswordAndTheBuiltInSet)
{
    const FirstRunCase& row = GetParam();
    ExchangeHooks::setQRFImportHook(&importer);
    StartupPasswordPanel& panel = firstRun(row.method);
    setStored(kPasswordSetUsingPattern, QVariant(true));
    fill(panel, QStringLiteral("Blue-Kettle-4"), QStringLiteral("Blue-Kettle-4"));
    panel.hintField()->setText(QStringLiteral("kitchen"));
    panel.sampleRecordsBox()->setChecked(row.sampleRecords);
    ASSERT_TRUE(facade().types().isEmpty());

    EXPECT_TRUE(flow().startupPasswordPanelOK());
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_TRUE(passwordIs(QStringLiteral("Blue-Kettle-4")));
    EXPECT_EQ(store().objectForKey(kDatabaseUpdated), QVariant(true));
    EXPECT_EQ(store().objectForKey(kPasswordSetUsingPattern), QVariant(false));
    EXPECT_EQ(!facade().types().isEmpty(), row.typesAdded);
    EXPECT_EQ(importer.imports.size(), row.sampleRecords ? 1 : 0);
    if (row.sampleRecords) {
        EXPECT_TRUE(importer.imports.front().endsWith(QStringLiteral("/Sample-Records.qrf")));
        EXPECT_TRUE(importer.passwords.front().isEmpty());
    }
    EXPECT_FALSE(panel.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Rows, FirstRunAccepted,
    ::testing::Values(FirstRunCase{"LocalWithoutSamples", SyncMethod::kNone, false, true},
        FirstRunCase{"WiFiWithoutSamples", SyncMethod::kWiFiOnly, false, true},
        FirstRunCase{"CloudWithoutSamples", SyncMethod::kCloud, false, true},
        FirstRunCase{"LocalWithSamples", SyncMethod::kNone, true, true},
        FirstRunCase{"CloudWithSamples", SyncMethod::kCloud, true, true}),
    [](const ::testing::TestParamInfo<FirstRunCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(MasterPasswordTest, FirstRunQuitMarksTheFirstRunAgainAndQuits)
{
    firstRun(SyncMethod::kNone);
    setStored(kApplicationFirstRun, QVariant(false));
    flow().startupPasswordPanel().quitButton()->click();
    EXPECT_EQ(store().objectForKey(kApplicationFirstRun), QVariant(true));
    EXPECT_TRUE(host->saveBackUpDone);
    EXPECT_EQ(quits(), 1);
}

TEST_F(MasterPasswordTest, TheFirstRunPanelRunsUntilItsOKSetsThePassword)
{
    useInstalledData();
    chooseSyncMethod(SyncMethod::kWiFiOnly);
    setStored(kDatabaseUpdated, std::nullopt);
    makeFlow();
    int attempts = 0;
    QString userLine;
    QString methodLine;
    soon([&] {
        StartupPasswordPanel& panel = flow().startupPasswordPanel();
        userLine = panel.userLine()->text();
        methodLine = panel.syncMethodLine()->text();
        fill(panel, QStringLiteral("Blue-Kettle-4"), QStringLiteral("other"));
        ++attempts;
        panel.okButton()->click(); // refused: the panel stays
        fill(panel, QStringLiteral("Blue-Kettle-4"), QStringLiteral("Blue-Kettle-4"));
        ++attempts;
        panel.okButton()->click();
    });
    flow().passwordCheckForFirstRun();
    EXPECT_EQ(attempts, 2);
    // The first run's own user is named by no one: no "User: Stand alone" line.
    ASSERT_EQ(facade().getDefaultUser(), QStringLiteral("Stand alone"));
    EXPECT_EQ(userLine, QString());
    EXPECT_EQ(methodLine, QStringLiteral("Keep Tessarin local and sync through Wi-Fi network"));
    EXPECT_TRUE(passwordIs(QStringLiteral("Blue-Kettle-4")));
    EXPECT_FALSE(flow().startupPasswordPanel().isVisible());

    // Set-up is done: the next check shows nothing.
    setStored(kApplicationFirstRun, QVariant(false));
    flow().passwordCheckForFirstRun();
}

TEST_F(MasterPasswordTest, APatternDrawnAtFirstRunClosesBothWindows)
{
    useInstalledData();
    chooseSyncMethod(SyncMethod::kNone);
    setStored(kDatabaseUpdated, std::nullopt);
    makeFlow();
    soon([&] {
        soon([&] {
            TSNPatternSetPasswordWindowController& window = flow().patternSetPasswordWindow();
            EXPECT_TRUE(window.mIsStartUp());
            EXPECT_EQ(flow().visibleWindow(), PasswordPanelKeys::kPatternWindowVisible);
            for (int drawn = 0; drawn < 2; ++drawn) {
                window.patternViewController()->touchEndedWithString(QStringLiteral("1235"));
                window.findChild<QPushButton*>(QStringLiteral("mContinueButton"))->click();
            }
        });
        flow().startupPasswordPanel().patternButton()->click();
    });
    flow().passwordCheckForFirstRun(); // returns only once both sessions ended
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_TRUE(passwordIs(QStringLiteral("1235")));
    EXPECT_EQ(store().objectForKey(kPasswordSetUsingPattern), QVariant(true));
    EXPECT_EQ(store().objectForKey(kDatabaseUpdated), QVariant(true));
    EXPECT_FALSE(flow().startupPasswordPanel().isVisible());
    EXPECT_EQ(ModalSession::depth(), 0);
}

// --- The set-or-change panel ---

struct ChangeRefusalCase {
    const char* name;
    const char* oldPassword;
    const char* newPassword;
    const char* confirm;
    const char* message;
};

class ChangeRefusal : public MasterPasswordTest, public ::testing::WithParamInterface<ChangeRefusalCase> { };

TEST_P(ChangeRefusal, KeepsThePasswordAndItsKind)
{
    const ChangeRefusalCase& row = GetParam();
    PasswordPanel& panel = changePanel();
    setStored(kPasswordSetUsingPattern, QVariant(true));
    panel.oldPassword()->setText(QString::fromUtf8(row.oldPassword));
    panel.newPassword()->setText(QString::fromUtf8(row.newPassword));
    panel.confirmPassword()->setText(QString::fromUtf8(row.confirm));
    panel.hintField()->setText(QStringLiteral("hint"));
    flow().passwordPanelOK();
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8(row.message)});
    EXPECT_EQ(alerts.alerts().front().title, QStringLiteral("Tessarin Dadi"));
    EXPECT_TRUE(passwordIs(kOldPassword));
    EXPECT_EQ(store().objectForKey(kPasswordSetUsingPattern), QVariant(true));
    EXPECT_EQ(panel.newPassword()->text(), QString::fromUtf8(row.newPassword)); // the entries stay for a fix
}

INSTANTIATE_TEST_SUITE_P(Rows, ChangeRefusal,
    ::testing::Values(ChangeRefusalCase{"WrongOld", "Wrong-Horse", "Blue-Kettle-4", "Blue-Kettle-4",
                          "Your old password is incorrect."},
        ChangeRefusalCase{"Mismatch", "Correct-Horse-7", "Blue-Kettle-4", "Blue-Kettle-5",
            "Your new password doesn't match the confirm password."},
        ChangeRefusalCase{"Rule", "Correct-Horse-7", "\u00e9\u00e9\u00e9", "\u00e9\u00e9\u00e9",
            "Password must be atleast 2 characters and have atleast 2 unique characters."},
        ChangeRefusalCase{"Empty", "Correct-Horse-7", "", "",
            "Password must be atleast 2 characters and have atleast 2 unique characters."}),
    [](const ::testing::TestParamInfo<ChangeRefusalCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(MasterPasswordTest, TheSamePasswordEmptiesThePanel)
{
    PasswordPanel& panel = changePanel();
    panel.oldPassword()->setText(kOldPassword);
    panel.newPassword()->setText(kOldPassword);
    panel.confirmPassword()->setText(kOldPassword);
    panel.hintField()->setText(QStringLiteral("hint"));
    ASSERT_GT(panel.strength()->meter()->progress(), 0);
    flow().passwordPanelOK();
    EXPECT_EQ(messages(),
        QStringList{QStringLiteral("The new password and old password are the same. If you "
                                   "wish to change it,please enter something different for "
                                   "the new password.")});
    for (RevealablePasswordField* pair : {panel.oldPassword(), panel.newPassword(), panel.confirmPassword()}) {
        EXPECT_TRUE(pair->secureField()->text().isEmpty());
        EXPECT_TRUE(pair->plainTwin()->text().isEmpty());
    }
    EXPECT_TRUE(panel.hintField()->text().isEmpty());
    EXPECT_FLOAT_EQ(panel.strength()->meter()->progress(), 0);
    EXPECT_TRUE(passwordIs(kOldPassword));
}

struct HintCase {
    const char* name;
    const char* hint;
};

class ChangeWithHint : public MasterPasswordTest, public ::testing::WithParamInterface<HintCase> { };

TEST_P(ChangeWithHint, StoresThePasswordAndAHintDictionaryOnlyForAHint)
{
    const QString hint = QString::fromUtf8(GetParam().hint);
    PasswordPanel& panel = changePanel();
    setStored(kPasswordSetUsingPattern, QVariant(true));
    panel.oldPassword()->setText(kOldPassword);
    panel.newPassword()->setText(QStringLiteral("Blue-Kettle-4"));
    panel.confirmPassword()->setText(QStringLiteral("Blue-Kettle-4"));
    panel.hintField()->setText(hint);
    flow().passwordPanelOK();

    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_TRUE(passwordIs(QStringLiteral("Blue-Kettle-4")));
    EXPECT_EQ(store().objectForKey(kPasswordSetUsingPattern), QVariant(false));
    // The facade keeps no hint of its own: what it is handed is the dictionary, with a hint only.
    const std::optional<QVariantMap> handed = LockFlow::hintDictionaryForHint(hint);
    EXPECT_EQ(handed.has_value(), !hint.isEmpty());
    EXPECT_EQ(loggedEvents().contains(QStringLiteral("Set Password")), !hint.isEmpty());
    if (handed) {
        EXPECT_EQ(handed->value(kUserPasswordHintQuestionNumber), QVariant(9999));
        EXPECT_EQ(handed->value(kUserPasswordHintAnswer), QVariant(PasswordTexts::hintAnswerText()));
        EXPECT_EQ(handed->value(kUserPasswordHint), QVariant(hint));
    }
}

INSTANTIATE_TEST_SUITE_P(Hints, ChangeWithHint,
    ::testing::Values(HintCase{"EmptyHint", ""}, HintCase{"Hint", "the blue one"}),
    [](const ::testing::TestParamInfo<HintCase>& testCase) { return std::string(testCase.param.name); });

// The panel says what it does in its title, and whose password it is in its body.
TEST_F(MasterPasswordTest, TheChangePanelIsTitledByWhatItDoesAndNamesTheUserInside)
{
    PasswordPanel& panel = changePanel();
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Change Master Password"));
    EXPECT_FALSE(panel.windowTitle().contains(facade().getDefaultUser()));
    panel.show();
    ASSERT_FALSE(panel.grab().isNull());
    EXPECT_TRUE(panel.userLabel()->isVisible());
    EXPECT_EQ(panel.userLabel()->text(), QStringLiteral("User: ") + facade().getDefaultUser());
    panel.hide();
}

TEST_F(MasterPasswordTest, WithoutAPasswordTheOldFieldIsHiddenAndTheNewOneIsSet)
{
    PasswordPanel& panel = changePanel(QString());
    EXPECT_FALSE(panel.oldPassword()->isVisibleTo(&panel));
    EXPECT_FALSE(panel.oldPasswordLabel()->isVisibleTo(&panel));
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Set Master Password"));
    EXPECT_EQ(panel.userLabel()->text(), QStringLiteral("User: ") + facade().getDefaultUser());
    panel.newPassword()->setText(QStringLiteral("Blue-Kettle-4"));
    panel.confirmPassword()->setText(QStringLiteral("Blue-Kettle-4"));
    flow().passwordPanelOK();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_TRUE(passwordIs(QStringLiteral("Blue-Kettle-4")));
}

TEST_F(MasterPasswordTest, CancelTellsTheFacadeNoPanelIsShowing)
{
    changePanel();
    flow().setVisibleWindow(4);
    flow().passwordPanel().cancelButton()->click();
    EXPECT_EQ(flow().visibleWindow(), ShellHooks::kVisibleWindowNone);
}

TEST_F(MasterPasswordTest, TheLockStepGetsAPasswordThroughTheRunningPanel)
{
    useFixtureData();
    chooseSyncMethod(SyncMethod::kNone);
    makeFlow();
    bool sampleRecordsDuringPanel = false;
    soon([&] {
        sampleRecordsDuringPanel = facade().mInstallSampleRecords();
        PasswordPanel& panel = flow().passwordPanel();
        panel.newPassword()->setText(QStringLiteral("Blue-Kettle-4"));
        panel.confirmPassword()->setText(QStringLiteral("Blue-Kettle-4"));
        panel.okButton()->click();
    });
    EXPECT_TRUE(flow().forcedToSetPasswordForUser(facade().getDefaultUser()));
    EXPECT_TRUE(sampleRecordsDuringPanel);
    EXPECT_FALSE(facade().mInstallSampleRecords());
    EXPECT_FALSE(flow().passwordPanel().isVisible());
}

// --- The panel says in passing that a password was set or changed ---

struct ToastCase {
    const char* name;
    const char* current; // the master password before the panel runs; empty: none
    const char* typed; // into the new and confirm fields before OK; none: the panel is cancelled untouched
    const char* toast; // what the toast says after the panel; empty: nothing
};

void PrintTo(const ToastCase& row, std::ostream* out)
{
    *out << row.name;
}

class ChangeToast : public MasterPasswordTest, public ::testing::WithParamInterface<ToastCase> {
protected:
    void SetUp() override
    {
        MasterPasswordTest::SetUp();
        showntoast::clear();
        // The main window, moved well aside from the screen's middle: the toast is said over it.
        mainWindow.setGeometry(700, 500, 560, 420);
        mainWindow.show();
        STToast::setAnchorWindow(&mainWindow);
    }
    void TearDown() override
    {
        showntoast::dismiss();
        STToast::setAnchorWindow(nullptr);
        MasterPasswordTest::TearDown();
    }
    QWidget mainWindow;
};

TEST_P(ChangeToast, SaysSoOnlyWhenThePanelStoredAPassword)
{
    const ToastCase& row = GetParam();
    const QString current = QString::fromUtf8(row.current);
    PasswordPanel& panel = changePanel(current);
    soon([&] {
        if (row.typed == nullptr) {
            panel.cancelButton()->click();
            return;
        }
        panel.oldPassword()->setText(current);
        panel.newPassword()->setText(QString::fromUtf8(row.typed));
        panel.confirmPassword()->setText(QString::fromUtf8(row.typed));
        panel.okButton()->click();
        if (panel.isVisible()) // refused: the person gives up
            panel.cancelButton()->click();
    });
    flow().setPassword();
    EXPECT_EQ(showntoast::text().toStdString(), row.toast);
    if (row.toast[0] != '\0') {
        const QRect frame = STToast::sharedObject().window()->geometry();
        EXPECT_TRUE(mainWindow.frameGeometry().contains(frame));
        EXPECT_LE(std::abs(frame.center().x() - mainWindow.frameGeometry().center().x()), 1);
    }
    EXPECT_TRUE(passwordIs(row.toast[0] != '\0' ? QString::fromUtf8(row.typed) : current));
}

INSTANTIATE_TEST_SUITE_P(Runs, ChangeToast,
    ::testing::Values(ToastCase{"Changed", "Correct-Horse-7", "Blue-Kettle-4", "Master password changed"},
        ToastCase{"FirstSet", "", "Blue-Kettle-4", "Master password set"},
        ToastCase{"Refused", "Correct-Horse-7", "aaaa", ""}, ToastCase{"Cancelled", "Correct-Horse-7", nullptr, ""}),
    [](const ::testing::TestParamInfo<ToastCase>& testCase) { return std::string(testCase.param.name); });

// --- Reveal controls: each shows its own twin ---

struct RevealCase {
    const char* name;
    bool firstRunPanel;
    int tag; // set-or-change panel; first-run: 1 new, 2 confirm
};

class RevealControl : public MasterPasswordTest, public ::testing::WithParamInterface<RevealCase> { };

TEST_P(RevealControl, ShowsOnlyItsOwnTwin)
{
    useFixtureData(kOldPassword);
    makeFlow();
    QList<RevealablePasswordField*> pairs;
    QWidget* panel = nullptr;
    if (GetParam().firstRunPanel) {
        panel = &flow().startupPasswordPanel();
        pairs = {flow().startupPasswordPanel().newPassword(), flow().startupPasswordPanel().confirmPassword()};
    } else {
        panel = &flow().passwordPanel();
        for (int tag : {8001, 8002, 8003})
            pairs << flow().passwordPanel().pairForRevealTag(tag);
    }
    panel->show();
    RevealablePasswordField* own =
        GetParam().firstRunPanel ? pairs.at(GetParam().tag - 1) : pairs.at(GetParam().tag - 8001);
    own->revealCheckBox()->click();
    for (RevealablePasswordField* pair : pairs) {
        EXPECT_EQ(pair->plainTwin()->isVisible(), pair == own);
        EXPECT_EQ(pair->secureField()->isVisible(), pair != own);
    }
    own->revealCheckBox()->click();
    EXPECT_FALSE(own->plainTwin()->isVisible());
    panel->hide();
}

INSTANTIATE_TEST_SUITE_P(Controls, RevealControl,
    ::testing::Values(RevealCase{"showNewPassword", true, 1}, RevealCase{"showConfirmPassword", true, 2},
        RevealCase{"showChangePwdPeek8001", false, 8001}, RevealCase{"showChangePwdPeek8002", false, 8002},
        RevealCase{"showChangePwdPeek8003", false, 8003}),
    [](const ::testing::TestParamInfo<RevealCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(MasterPasswordTest, AnUnknownPeekTagDoesNothing)
{
    useFixtureData(kOldPassword);
    makeFlow();
    flow().showChangePwdPeek(8004, true);
    flow().showChangePwdPeek(8000, true);
    for (int tag : {8001, 8002, 8003})
        EXPECT_FALSE(flow().passwordPanel().pairForRevealTag(tag)->isRevealed());
    flow().showChangePwdPeek(8002, true);
    EXPECT_TRUE(flow().passwordPanel().pairForRevealTag(8002)->isRevealed());
}

} // namespace
