// The cloud sign-in panel's flow: a computer without a master password for a user whose cloud account exists signs
// in with the cloud password, which becomes the database's master password. Refusals are counted per user with the
// lock panel's rules (waits, warning, lock-out at the tenth); an answer that never came counts nothing. An account
// with two-factor authentication then asks for the mailed code.
#include "app/TKController.h"

#include "app/CloudPanelsState.h"
#include "app/LockPanelPreferenceKeys.h"
#include "app/PasswordPanelKeys.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/TSNRequestManager.h"
#include "facade/ExchangeHooks.h"
#include "facade/ShellHooks.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "facade/UserPreferenceKeys.h"
#include "lock/CloudSignInPanel.h"
#include "lock/LockPanelRules.h"
#include "lock/LockPanelTabView.h"
#include "lock/TSNPatternViewController.h"
#include "model/DebugLogWriter.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "platform/QuitState.h"
#include "platform/Scheduler.h"
#include "widgets/ModalSession.h"
#include "widgets/RevealablePasswordField.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kSignInPanelWindowCode = 2;
// Account status codes of a signed-in account.
constexpr int kSignInStatusActive = 1;
constexpr int kSignInStatusActivationPending = 10;

const QString kSignInOK = QStringLiteral("OK");
const QString kSignInTooShortMessage = QStringLiteral("The password you entered is incorrect. Please try again.");
const QString kSignInMismatchMessage = QStringLiteral("Your password doesn't match with the cloud server password.");

const QString kTwoFactorErrorTitle = QStringLiteral("Error!");
const QString kTwoFactorInvalidMessage =
    QStringLiteral("Entered Activation Code is invalid, please enter the code which was sent in mail");
const QString kTwoFactorEmptyMessage = QStringLiteral("Code cannot be empty");
const QString kTwoFactorLengthMessage = QStringLiteral("Please enter a valid code");
constexpr int kTwoFactorCodeLength = 6;

} // namespace

CloudSignInPanel& TKController::cloudSignInPanel()
{
    if (m_cloudSignInPanel == nullptr) {
        m_cloudSignInPanel = new CloudSignInPanel();
        CloudSignInPanel* panel = m_cloudSignInPanel;
        connect(panel, &CloudSignInPanel::signInRequested, this, &TKController::initialSetPwdLockPanelOK);
        connect(panel, &CloudSignInPanel::quitRequested, this, &TKController::initialSetPwdLockPanelQuit);
        connect(panel, &CloudSignInPanel::entryKindRequested, this, &TKController::initialSetPwdLockPanelPattern);
        connect(panel->userPopup(), &QComboBox::currentTextChanged, this, &TKController::initialSetPwdPopUpChange);
        m_cloudAccount->cloudPanels().attachPopup(CloudPanelsState::Popup::SignIn, panel->userPopup());
        m_cloudAccount->cloudPanels().attachEmailLabel(CloudPanelsState::EmailLabel::SignIn, panel->emailLabel());
        m_cloudAccount->cloudPanels().attachSignInPasswordField(panel->passwordField()->secureField());
        m_cloudAccount->setPasswordWindowForCode(kSignInPanelWindowCode, panel);
        m_patternGrids.signIn = addSignInPatternTab(*panel, this, this);
    }
    return *m_cloudSignInPanel;
}

void TKController::showInitialSetPasswordForCloudServer()
{
    noteStep(QStringLiteral("showInitialSetPasswordForCloudServer"));
    CloudSignInPanel& panel = cloudSignInPanel();
    if (panel.isVisible())
        return;
    panel.resetControls();
    initialize_InitialSetPwdPopUpButton();
    if (m_patternGrids.signIn)
        m_patternGrids.signIn->makeViewGreen();
    panel.passwordField()->clear();
    panel.sampleRecordsButton()->setChecked(true);
    const bool pattern = store().objectForKey(PasswordPanelKeys::kLastSyncPasswordType).toInt()
        == PasswordPanelKeys::kLastSyncTypePattern;
    initialSetPwdLockPanelPattern(pattern ? panel.patternSegmentButton() : panel.textSegmentButton());
    QPointer<CloudSignInPanel> shown = &panel;
    Scheduler::instance().callAfter(
        0,
        [shown] {
            if (shown && shown->isVisible() && !shown->isPatternShown())
                shown->passwordField()->selectAllAndFocus();
        },
        Scheduler::Mode::Modal);

    setVisibleWindow(kSignInPanelWindowCode);
    m_shouldLockInfoDisplay = true;
    (void)ModalSession::run(panel);
    // However the panel ended, no password stays in its field and no wait goes on counting.
    stopWaitCountdown();
    panel.passwordField()->clear();
    if (visibleWindow() == kSignInPanelWindowCode)
        setVisibleWindow(ShellHooks::kVisibleWindowNone);

    TKUserDefaults& defaults = store();
    if (!m_terminating && defaults.objectForKey(CloudKeys::kInt2Factor).toInt() != 0
        && defaults.objectForKey(CloudKeys::kBool2Factor).toInt() != 0)
        show2FactorAuthenticationDialog();
    m_shouldLockInfoDisplay = false;
}

void TKController::initialize_InitialSetPwdPopUpButton()
{
    QComboBox* popup = cloudSignInPanel().userPopup();
    popup->clear();
    m_cloudAccount->addItemsWithTitlesInmUserPopupButton(facade().getUsers());
    m_cloudAccount->selectItemWithTitleInmUserPopupButton(facade().getDefaultUser());
}

void TKController::initialSetPwdPopUpChange(const QString& user)
{
    CloudSignInPanel& panel = cloudSignInPanel();
    FacadeResult code = FacadeResult::Success;
    m_numberOfAttempts = facade().numberofAttemptsLeft(user, &code);
    if (LockPanelRules::showsAttemptsLabelOnOpen(m_numberOfAttempts))
        panel.showAttemptsLabel(
            LockPanelRules::attemptsLeftText(LockPanelRules::cappedFailureCount(m_numberOfAttempts)));
    else
        panel.hideAttemptsLabel();
}

void TKController::initialSetPwdLockPanelPattern(QPushButton* sender)
{
    CloudSignInPanel& panel = cloudSignInPanel();
    const bool pattern = sender == panel.patternSegmentButton();
    panel.showEntryKind(pattern);
    if (pattern) {
        if (m_patternGrids.signIn)
            m_patternGrids.signIn->makeViewGreen();
        sender->setProperty("tag", CloudSignInPanel::kPatternTag);
        store().setValue(PasswordPanelKeys::kLastSyncTypePattern, PasswordPanelKeys::kLastSyncPasswordType);
    } else {
        if (sender)
            sender->setProperty("tag", CloudSignInPanel::kTextTag);
        store().setValue(PasswordPanelKeys::kLastSyncTypeKeyboard, PasswordPanelKeys::kLastSyncPasswordType);
        panel.passwordField()->clear();
        panel.passwordField()->selectAllAndFocus();
    }
}

void TKController::initialSetPwdLockPanelOK()
{
    CloudSignInPanel& panel = cloudSignInPanel();
    // The wait holds for a drawn pattern too.
    if (panel.isWaiting() || !TSNRequestManager::isNetworkAvalable())
        return;
    // One user for the count, the sign-in and the lock-out: the one the panel shows.
    QString user = panel.userPopup()->currentText();
    if (user.isEmpty())
        user = facade().getDefaultUser();
    TessarinDataBaseWrapper& wrapper = facade();
    FacadeResult code = FacadeResult::Success;
    m_numberOfAttempts = LockPanelRules::cappedFailureCount(wrapper.numberofAttemptsLeft(user, &code));
    const QString password = panel.passwordField()->text();
    if (password.size() < 2) {
        TKRunAlertPanel(kProductAlertTitle, kSignInTooShortMessage, kSignInOK);
        return;
    }

    bool noAnswer = false;
    if (m_cloudAccount->canLoginWithUserName(user, password, &noAnswer)) {
        // A cloud account may bring its own types and categories: its first download decides.
        const bool cloud = userCloudSyncStatus() == SyncMethod::kCloud;
        if (!cloud)
            wrapper.addTypesAndCategories();
        m_session.unlock(user, password);
        const int status = savedCloudAccountStatus();
        if (status != kSignInStatusActive && status != kSignInStatusActivationPending) {
            TKRunAlertPanel(kProductAlertTitle, kSignInMismatchMessage, kSignInOK);
            panel.passwordField()->selectAllAndFocus();
            return;
        }
        setPasswordForInitialLaunchWithPassword(password);
        const bool sampleRecords = panel.sampleRecordsButton()->isChecked();
        if (cloud) {
            awaitTheCloudAccountsFirstDownload(sampleRecords);
        } else if (sampleRecords) {
            ExchangeHooks::importQRFFile(wrapper, PasswordPanelKeys::kSampleRecordsPath);
            if (wrapper.saveToDataBase() != FacadeResult::Success)
                debugLog().writeObject(QStringLiteral("Cloud sign-in : the sample records could not be saved"));
        }
        m_numberOfAttempts = 0;
        if (wrapper.setNumberofAttemptsLeft(0, user) != FacadeResult::Success)
            debugLog().writeObject(QStringLiteral("Cloud sign-in : the failure count was not stored"));
        stopWaitCountdown();
        panel.accept();
        return;
    }
    // No answer says nothing about the password: the person is told so and nothing is counted.
    if (noAnswer) {
        TKRunAlertPanel(kProductAlertTitle, m_cloudAccount->unansweredSignInMessage(), kSignInOK);
        return;
    }

    // The count is stored before anything is shown, so that no way out of an alert forgets a failure.
    m_numberOfAttempts = std::max(m_numberOfAttempts, 0) + 1;
    if (wrapper.setNumberofAttemptsLeft(m_numberOfAttempts, user) != FacadeResult::Success)
        debugLog().writeObject(QStringLiteral("Cloud sign-in : the failure count was not stored"));
    const LockPanelRules::FailedAttemptOutcome outcome =
        LockPanelRules::failedAttemptOutcome(m_numberOfAttempts, false);
    if (outcome.blocksAccount)
        panel.blockSignIn();
    if (outcome.waitSeconds > 0) {
        panel.beginWait();
        startWaitCountdown(
            outcome.waitSeconds, [this](int secondsLeft) { cloudSignInPanel().showSecondsLeft(secondsLeft); });
    }
    TKRunAlertPanel(outcome.alert.title, outcome.alert.message, kSignInOK);
    if (m_patternGrids.signIn)
        m_patternGrids.signIn->makeViewGreen();
    if (outcome.blocksAccount) {
        lockAfterTenthFailure(user, panel);
        return;
    }
    if (outcome.warning)
        TKRunAlertPanel(outcome.warning->title, outcome.warning->message, kSignInOK);
    if (outcome.attemptsLabel)
        panel.showAttemptsLabel(*outcome.attemptsLabel);
}

void TKController::initialSetPwdPanelCancel()
{
    initialSetPwdLockPanelQuit();
}

void TKController::initialSetPwdLockPanelQuit()
{
    setVisibleWindow(ShellHooks::kVisibleWindowNone);
    terminate();
    // The panel's session ends too, whoever left the event loops.
    cloudSignInPanel().reject();
}

void TKController::setPasswordForInitialLaunchWithPassword(const QString& password)
{
    TessarinDataBaseWrapper& wrapper = facade();
    if (wrapper.setPassword(password, QString(), true) != FacadeResult::Success)
        debugLog().writeObject(QStringLiteral("Cloud sign-in : the password could not be set"));
    store().setValue(true, kDatabaseUpdated);
    if (!store().synchronize())
        debugLog().writeObject(QStringLiteral("Cloud sign-in : the preferences could not be written"));
    (void)wrapper.setPasswordTypePattern(false, wrapper.getDefaultUser()); // stores the flag only; cannot fail
    setVisibleWindow(ShellHooks::kVisibleWindowNone);
}

void TKController::show2FactorAuthenticationDialog()
{
    noteStep(QStringLiteral("show2FactorAuthenticationDialog"));
    for (;;) {
        const int result = inputTwoFactorCode(kTwoFactorPrompt);
        if (result == 1 || m_terminating || QuitState::hasBegun())
            return;
        // Escape sent nothing: the code is asked for again.
        if (result == kAlertAbortedReturn)
            continue;
        if (result < 2 || result > 4)
            TKRunAlertPanel(kTwoFactorErrorTitle, kTwoFactorInvalidMessage, kSignInOK);
    }
}

int TKController::inputTwoFactorCode(const QString& prompt)
{
    AlertAccessory field;
    field.kind = AlertAccessory::Kind::PlainText;
    const int answer = TKRunAlertPanelWithAccessory(
        prompt, QString(), QStringLiteral("OK"), QStringLiteral("Quit"), QStringLiteral("Resend Code"), field);
    if (answer == kAlertAlternateReturn) {
        terminate();
        return 0;
    }
    // Ended without a press: its cancel, never OK with whatever the field held.
    if (answer == kAlertAbortedReturn)
        return kAlertAbortedReturn;
    TSNRequestManager& manager = TSNRequestManager::sharedRequestManager();
    if (answer == kAlertOtherReturn) {
        const std::optional<QString> message = manager.recreate2FactorCode();
        TKRunAlertPanel(kTwoFactorErrorTitle, message.value_or(QString()), kSignInOK);
        return 4;
    }
    const QString code = field.text;
    if (code.isEmpty()) {
        TKRunAlertPanel(kTwoFactorErrorTitle, kTwoFactorEmptyMessage, kSignInOK);
        return 2;
    }
    if (code.size() != kTwoFactorCodeLength) {
        TKRunAlertPanel(kTwoFactorErrorTitle, kTwoFactorLengthMessage, kSignInOK);
        return 3;
    }
    return manager.validate2FactorCode(code);
}
