// The cloud sign-in panel's flow: a computer without a master password for a user whose cloud account exists signs
// in with the cloud password, which becomes the database's master password. Refusals are counted per user with the
// lock panel's rules (waits, warning, lock-out at the tenth); an answer that never came counts nothing. An account
// with two-factor authentication then asks for the mailed code.
#include "app/CloudAccount.h"

#include "app/CloudAccount/SharedStores.h"
#include "app/CloudAccountHost.h"
#include "app/CloudPanelsState.h"
#include "app/LockPanelHost.h"
#include "app/LockPanelPreferenceKeys.h"
#include "app/PasswordPanelKeys.h"
#include "app/UnlockedSession.h"
#include "cloud/CloudCodes.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/TSNRequestManager.h"
#include "facade/ExchangeHooks.h"
#include "facade/ShellHooks.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "facade/UserPreferenceKeys.h"
#include "lock/CloudSignInPanel.h"
#include "lock/LockPanelRules.h"
#include "lock/LockPanelTabView.h"
#include "lock/PatternDelegates.h"
#include "lock/TSNPatternViewController.h"
#include "model/DebugLogWriter.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "platform/QuitState.h"
#include "platform/Scheduler.h"
#include "widgets/ModalSession.h"
#include "widgets/RevealablePasswordField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

#include <algorithm>

using CloudAccountStores::facade;
using CloudAccountStores::store;

namespace {

const QString kSignInOK = QStringLiteral("OK");
const QString kSignInTooShortMessage = QStringLiteral("The password you entered is incorrect. Please try again.");
const QString kSignInMismatchMessage = QStringLiteral("Your password doesn't match with the cloud server password.");

const QString kTwoFactorErrorTitle = QStringLiteral("Error!");
const QString kTwoFactorWrongCodeTitle = QStringLiteral("Wrong Sign-In Code");
const QString kTwoFactorInvalidMessage = QStringLiteral("The sign-in code you entered is wrong. Please enter the "
                                                        "six-digit code from the latest e-mail, or choose Resend Code "
                                                        "to get a new one.");
const QString kTwoFactorEmptyMessage = QStringLiteral("Code cannot be empty");
const QString kTwoFactorLengthMessage = QStringLiteral("Please enter a valid code");
constexpr int kTwoFactorCodeLength = 6;

// The sign-in panel's grid: a drawn pattern signs in as the typed password would.
class SignInPatternVerifier final : public PatternVerifier {
public:
    explicit SignInPatternVerifier(std::function<void(const QString&)> signIn)
        : m_signIn(std::move(signIn))
    {
    }
    void verifyPatternLockPassword(const QString& pattern, TSNPatternViewController&) override { m_signIn(pattern); }

private:
    std::function<void(const QString&)> m_signIn;
};

} // namespace

CloudSignInPanel& CloudAccount::cloudSignInPanel()
{
    if (!m_cloudSignInPanel) {
        m_cloudSignInPanel = std::make_unique<CloudSignInPanel>();
        CloudSignInPanel* panel = m_cloudSignInPanel.get();
        connect(panel, &CloudSignInPanel::signInRequested, this, &CloudAccount::initialSetPwdLockPanelOK);
        connect(panel, &CloudSignInPanel::quitRequested, this, &CloudAccount::initialSetPwdLockPanelQuit);
        connect(panel, &CloudSignInPanel::entryKindRequested, this, &CloudAccount::initialSetPwdLockPanelPattern);
        connect(panel->userPopup(), &QComboBox::currentTextChanged, this, &CloudAccount::initialSetPwdPopUpChange);
        cloudPanels().attachPopup(CloudPanelsState::Popup::SignIn, panel->userPopup());
        cloudPanels().attachEmailLabel(CloudPanelsState::EmailLabel::SignIn, panel->emailLabel());
        setPasswordWindowForCode(PasswordPanelKeys::kFirstRunVisible, panel);
        m_signInVerifier = std::make_unique<SignInPatternVerifier>([this](const QString& pattern) {
            m_host.noteStep(QStringLiteral("verifyPatternLockPassword"));
            cloudSignInPanel().passwordField()->setText(pattern);
            initialSetPwdLockPanelOK();
        });
        m_signInGrid = addSignInPatternTab(*panel, m_signInVerifier.get(), this);
    }
    return *m_cloudSignInPanel;
}

void CloudAccount::showInitialSetPasswordForCloudServer()
{
    m_host.noteStep(QStringLiteral("showInitialSetPasswordForCloudServer"));
    CloudSignInPanel& panel = cloudSignInPanel();
    if (panel.isVisible())
        return;
    panel.resetControls();
    initialize_InitialSetPwdPopUpButton();
    if (m_signInGrid)
        m_signInGrid->makeViewGreen();
    panel.passwordField()->clear();
    // The box is offered only where it adds records: a cloud installation signs in to an account that exists, whose
    // records its first download brings.
    const bool localSamples = userCloudSyncStatus() != SyncMethod::kCloud;
    panel.sampleRecordsButton()->setChecked(localSamples);
    panel.sampleRecordsButton()->setVisible(localSamples);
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

    LockPanelHost& lock = m_host.lockPanelHost();
    lock.setVisibleWindow(PasswordPanelKeys::kFirstRunVisible);
    lock.setShouldLockInfoDisplay(true);
    (void)ModalSession::run(panel);
    // However the panel ended, no password stays in its field and no wait goes on counting.
    lock.stopWaitCountdown();
    panel.passwordField()->clear();
    if (m_host.visibleWindow() == PasswordPanelKeys::kFirstRunVisible)
        lock.setVisibleWindow(ShellHooks::kVisibleWindowNone);

    TKUserDefaults& defaults = store();
    if (!m_host.terminating() && defaults.objectForKey(CloudKeys::kInt2Factor).toInt() != 0
        && defaults.objectForKey(CloudKeys::kBool2Factor).toInt() != 0)
        show2FactorAuthenticationDialog();
    lock.setShouldLockInfoDisplay(false);
}

void CloudAccount::initialize_InitialSetPwdPopUpButton()
{
    QComboBox* popup = cloudSignInPanel().userPopup();
    popup->clear();
    addItemsWithTitlesInmUserPopupButton(facade().getUsers());
    selectItemWithTitleInmUserPopupButton(facade().getDefaultUser());
}

void CloudAccount::initialSetPwdPopUpChange(const QString& user)
{
    CloudSignInPanel& panel = cloudSignInPanel();
    FacadeResult code = FacadeResult::Success;
    const int attempts = facade().numberofAttemptsLeft(user, &code);
    m_host.lockPanelHost().setNumberOfAttempts(attempts);
    if (LockPanelRules::showsAttemptsLabelOnOpen(attempts))
        panel.showAttemptsLabel(LockPanelRules::attemptsLeftText(LockPanelRules::cappedFailureCount(attempts)));
    else
        panel.hideAttemptsLabel();
}

void CloudAccount::initialSetPwdLockPanelPattern(QPushButton* sender)
{
    CloudSignInPanel& panel = cloudSignInPanel();
    const bool pattern = sender == panel.patternSegmentButton();
    panel.showEntryKind(pattern);
    if (pattern) {
        if (m_signInGrid)
            m_signInGrid->makeViewGreen();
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

void CloudAccount::initialSetPwdLockPanelOK()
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
    LockPanelHost& lock = m_host.lockPanelHost();
    FacadeResult code = FacadeResult::Success;
    lock.setNumberOfAttempts(LockPanelRules::cappedFailureCount(wrapper.numberofAttemptsLeft(user, &code)));
    const QString password = panel.passwordField()->text();
    if (password.size() < 2) {
        TKRunAlertPanel(kProductAlertTitle, kSignInTooShortMessage, kSignInOK);
        return;
    }

    bool noAnswer = false;
    if (canLoginWithUserName(user, password, &noAnswer)) {
        // A cloud account may bring its own types and categories: its first download decides.
        const bool cloud = userCloudSyncStatus() == SyncMethod::kCloud;
        if (!cloud)
            wrapper.addTypesAndCategories();
        lock.unlockedSession().unlock(user, password);
        const int status = savedCloudAccountStatus();
        if (status != int(CloudAuth::Active) && status != int(CloudAuth::ActivationPending)) {
            TKRunAlertPanel(kProductAlertTitle, kSignInMismatchMessage, kSignInOK);
            panel.passwordField()->selectAllAndFocus();
            return;
        }
        setPasswordForInitialLaunchWithPassword(password);
        // Never ticked where it is not offered.
        const bool sampleRecords = panel.sampleRecordsButton()->isChecked();
        if (cloud) {
            awaitTheCloudAccountsFirstDownload(sampleRecords);
        } else if (sampleRecords) {
            ExchangeHooks::importQRFFile(wrapper, PasswordPanelKeys::kSampleRecordsPath);
            if (wrapper.saveToDataBase() != FacadeResult::Success)
                m_host.debugLog().writeObject(QStringLiteral("Cloud sign-in : the sample records could not be saved"));
        }
        lock.setNumberOfAttempts(0);
        if (wrapper.setNumberofAttemptsLeft(0, user) != FacadeResult::Success)
            m_host.debugLog().writeObject(QStringLiteral("Cloud sign-in : the failure count was not stored"));
        lock.stopWaitCountdown();
        panel.accept();
        return;
    }
    // No answer says nothing about the password: the person is told so and nothing is counted.
    if (noAnswer) {
        TKRunAlertPanel(kProductAlertTitle, unansweredSignInMessage(), kSignInOK);
        return;
    }

    // The count is stored before anything is shown, so that no way out of an alert forgets a failure.
    const int attempts = std::max(lock.numberOfAttempts(), 0) + 1;
    lock.setNumberOfAttempts(attempts);
    if (wrapper.setNumberofAttemptsLeft(attempts, user) != FacadeResult::Success)
        m_host.debugLog().writeObject(QStringLiteral("Cloud sign-in : the failure count was not stored"));
    const LockPanelRules::FailedAttemptOutcome outcome = LockPanelRules::failedAttemptOutcome(attempts, false);
    if (outcome.blocksAccount)
        panel.blockSignIn();
    if (outcome.waitSeconds > 0) {
        panel.beginWait();
        lock.startWaitCountdown(
            outcome.waitSeconds, [this](int secondsLeft) { cloudSignInPanel().showSecondsLeft(secondsLeft); });
    }
    TKRunAlertPanel(outcome.alert.title, outcome.alert.message, kSignInOK);
    if (m_signInGrid)
        m_signInGrid->makeViewGreen();
    if (outcome.blocksAccount) {
        lock.lockAfterTenthFailure(user, panel);
        return;
    }
    if (outcome.warning)
        TKRunAlertPanel(outcome.warning->title, outcome.warning->message, kSignInOK);
    if (outcome.attemptsLabel)
        panel.showAttemptsLabel(*outcome.attemptsLabel);
}

void CloudAccount::initialSetPwdPanelCancel()
{
    initialSetPwdLockPanelQuit();
}

void CloudAccount::initialSetPwdLockPanelQuit()
{
    m_host.lockPanelHost().setVisibleWindow(ShellHooks::kVisibleWindowNone);
    m_host.lockPanelHost().terminate();
    // The panel's session ends too, whoever left the event loops.
    cloudSignInPanel().reject();
}

void CloudAccount::setPasswordForInitialLaunchWithPassword(const QString& password)
{
    TessarinDataBaseWrapper& wrapper = facade();
    if (wrapper.setPassword(password, QString(), true) != FacadeResult::Success)
        m_host.debugLog().writeObject(QStringLiteral("Cloud sign-in : the password could not be set"));
    store().setValue(true, kDatabaseUpdated);
    if (!store().synchronize())
        m_host.debugLog().writeObject(QStringLiteral("Cloud sign-in : the preferences could not be written"));
    (void)wrapper.setPasswordTypePattern(false, wrapper.getDefaultUser()); // stores the flag only; cannot fail
    m_host.lockPanelHost().setVisibleWindow(ShellHooks::kVisibleWindowNone);
}

bool CloudAccount::show2FactorAuthenticationDialog()
{
    m_host.noteStep(QStringLiteral("show2FactorAuthenticationDialog"));
    // One prompt at a time: the code it takes opens the session for every sign-in that waits for one.
    if (m_askingForCode)
        return false;
    m_askingForCode = true;
    const auto asked = qScopeGuard([this] { m_askingForCode = false; });
    for (;;) {
        const int result = inputTwoFactorCode(kTwoFactorPrompt);
        if (result == 1)
            return true;
        if (m_host.terminating() || QuitState::hasBegun())
            return false;
        // Escape sent nothing: the code is asked for again.
        if (result == kAlertAbortedReturn)
            continue;
        if (result < 2 || result > 4)
            TKRunAlertPanel(kTwoFactorWrongCodeTitle, kTwoFactorInvalidMessage, kSignInOK);
    }
}

int CloudAccount::inputTwoFactorCode(const QString& prompt)
{
    AlertAccessory field;
    field.kind = AlertAccessory::Kind::PlainText;
    const int answer = TKRunAlertPanelWithAccessory(
        kTwoFactorTitle, prompt, QStringLiteral("OK"), QStringLiteral("Quit"), QStringLiteral("Resend Code"), field);
    if (answer == kAlertAlternateReturn) {
        m_host.lockPanelHost().terminate();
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
