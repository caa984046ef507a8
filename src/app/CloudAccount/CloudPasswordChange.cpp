// Changing the master password of a user with a cloud account: the set-or-change panel's two ways (the account
// changes the password first, the answer then sets it here), the shared checks, and changePassword, where every
// password window's answer ends.
#include "app/CloudAccount.h"

#include "app/CloudAccount/SharedStores.h"
#include "app/CloudAccountHost.h"
#include "app/LockPanelHost.h"
#include "app/PasswordPanelKeys.h"
#include "app/UnlockedSession.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/CloudStatusSteps.h"
#include "cloud/TSNRequestManager.h"
#include "facade/ExchangeHooks.h"
#include "facade/PasswordTexts.h"
#include "facade/ShellHooks.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "facade/UserPreferenceKeys.h"
#include "lock/MasterPasswordRule.h"
#include "lock/PasswordPanel.h"
#include "lock/StartupPasswordPanel.h"
#include "lock/TSNPatternSetPasswordWindowController.h"
#include "model/DebugLogWriter.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "platform/CloudSettings.h"
#include "widgets/ModalSession.h"
#include "widgets/RevealablePasswordField.h"

#include <QCheckBox>
#include <QLineEdit>

using CloudAccountStores::facade;
using CloudAccountStores::store;

namespace {

const QString kPasswordChangeAlertTitle = QStringLiteral("Tessarin Dadi");
const QString kPasswordChangeOk = QStringLiteral("OK");

void passwordChangeAlert(const QString& title, const QString& message)
{
    TKRunAlertPanel(title, message, kPasswordChangeOk);
}

} // namespace

QString CloudAccount::passwordChangeFailureMessage(int visibleWindowCode)
{
    switch (visibleWindowCode) {
    case PasswordPanelKeys::kCloudPasswordChangeVisible:
        return QStringLiteral("The new password you entered is not valid. Please try again.");
    case PasswordPanelKeys::kFirstRunVisible:
        return QStringLiteral("Registration Failed.");
    default:
        return QStringLiteral(
            "Failed to change password on the server. Please check your internet connection and try again.");
    }
}

void CloudAccount::setPasswordFrom(
    const QString&, const QString& newPassword, const QString& hint, const QString& hintAnswer)
{
    FacadeResult result = FacadeResult::Success;
    if (hint.isEmpty()) {
        result = facade().setPassword(newPassword, QString(), false);
    } else {
        const QVariantMap hintDictionary{{kUserPasswordHintQuestionNumber, kHintWithoutQuestionNumber},
            {kUserPasswordHintAnswer, hintAnswer.isEmpty() ? PasswordTexts::hintAnswerText() : hintAnswer},
            {kUserPasswordHint, hint}};
        result = facade().setPassword(newPassword, hintDictionary);
        if (result == FacadeResult::Success)
            m_host.addLogEvent(PasswordPanelKeys::kSetPasswordEvent);
    }
    // The account has the new password already: the database must follow, or the next sign-in locks the user out.
    if (result != FacadeResult::Success)
        passwordChangeAlert(MasterPasswordRule::alertTitle(), MasterPasswordRule::notStoredMessage());
    m_host.lockPanelHost().unlockedSession().setPassword(newPassword);
    TessarinDataBaseWrapper::followSessionPasswordForSync();
}

bool CloudAccount::validateBeforeSendingPasswordChangeRequest()
{
    if (!TSNRequestManager::isNetworkAvalable())
        return false;
    PasswordPanel& panel = m_host.lockPanelHost().passwordPanel();
    const QString user = facade().getDefaultUser();
    if (facade().isPasswordEnableForUser(user, nullptr)
        && !facade().validatePasswordForUser(user, panel.oldPassword()->text(), nullptr)) {
        passwordChangeAlert(kPasswordChangeAlertTitle, MasterPasswordRule::oldPasswordIncorrectMessage());
        return false;
    }
    if (panel.newPassword()->text() != panel.confirmPassword()->text()) {
        passwordChangeAlert(kPasswordChangeAlertTitle, MasterPasswordRule::mismatchMessage());
        return false;
    }
    if (!m_host.lockPanelHost().isValidPassword(panel.newPassword()->text(), false)) {
        passwordChangeAlert(MasterPasswordRule::alertTitle(), MasterPasswordRule::refusalMessage());
        return false;
    }
    return true;
}

bool CloudAccount::startPasswordChange()
{
    // Without a service there is no account to keep in step: the change stays local.
    if (!CloudSettings::current().isConfigured()) {
        (void)m_host.lockPanelHost().changePasswordLocally();
        return false;
    }
    if (!validateBeforeSendingPasswordChangeRequest())
        return false;
    m_host.lockPanelHost().setVisibleWindow(ShellHooks::kVisibleWindowPasswordChange);
    return true;
}

void CloudAccount::changePasswordWhenCloudSyncIsEnabled()
{
    if (!startPasswordChange())
        return;
    PasswordPanel& panel = m_host.lockPanelHost().passwordPanel();
    store().setValue(panel.hintField()->text(), CloudKeys::kHint);
    const QString oldPassword = panel.oldPassword()->text();
    const QString newPassword = panel.newPassword()->text();
    if (!oldPassword.isEmpty()) {
        // The sheet first: a request that cannot go out is answered at once, on this thread.
        showProgressWindowWithWindow(&panel);
        (void)updatePasswordToServer(
            {{QStringLiteral("currentPassword"), oldPassword}, {QStringLiteral("newPassword"), newPassword}});
        return;
    }
    setPasswordWithoutAnOldOne(userCloudSyncStatus());
}

void CloudAccount::changePasswordInWhenCloudSyncIsDisabled()
{
    if (!startPasswordChange())
        return;
    PasswordPanel& panel = m_host.lockPanelHost().passwordPanel();
    const QString oldPassword = panel.oldPassword()->text();
    const QString method = QString::number(userCloudSyncStatus());
    if (!oldPassword.isEmpty()) {
        store().setValue(panel.hintField()->text(), CloudKeys::kHint);
        showProgressWindowWithWindow(&panel);
        (void)changePasswordInWhenCloudSyncIsDisabled({{QStringLiteral("userName"), facade().getDefaultUser()},
            {QStringLiteral("syncMethod"), method}, {QStringLiteral("currentPassword"), oldPassword},
            {QStringLiteral("newPassword"), panel.newPassword()->text()}});
        return;
    }
    setPasswordWithoutAnOldOne(method.toInt());
}

void CloudAccount::setPasswordWithoutAnOldOne(int method)
{
    // No password yet, so none to change on the account: the method is reported, and the password set once saved.
    PasswordPanel& panel = m_host.lockPanelHost().passwordPanel();
    const QString user = facade().getDefaultUser();
    const QString newPassword = panel.newPassword()->text();
    if (!registerUserInServerForSyncMode2and3WithSyncMethod(method, user, newPassword))
        return;
    setPasswordFrom(QString(), newPassword, panel.hintField()->text(), QString());
    m_host.lockPanelHost().setVisibleWindow(ShellHooks::kVisibleWindowNone);
    ModalSession::abortModal();
    (void)facade().setPasswordTypePattern(false, user); // stores the flag only; cannot fail
}

bool CloudAccount::logiWithNewPassword(const QVariantMap& login)
{
    m_host.noteStep(QStringLiteral("logiWithNewPassword"));
    const QVariantMap enciphered = TSNRequestManager::encipheredPasswordChange(
        {{QStringLiteral("userName"), login.value(QStringLiteral("userName"))},
            {QStringLiteral("newPassword"), login.value(QStringLiteral("password"))}});
    if (enciphered.isEmpty())
        return TSNRequestManager::sharedRequestManager().logiWithNewPassword({});
    return TSNRequestManager::sharedRequestManager().logiWithNewPassword(
        {{QStringLiteral("userName"), enciphered.value(QStringLiteral("userName"))},
            {QStringLiteral("password"), enciphered.value(QStringLiteral("newPassword"))}});
}

void CloudAccount::passwordChangeReported(const QVariant& info)
{
    const QVariantMap report = info.toMap();
    const auto type = CloudOperation(report.value(TSNRequestManager::kOperationType).toInt());
    const int outcome = report.value(TSNRequestManager::kIsSuccessfully).toInt();
    const int waiting = m_host.visibleWindow();
    if (type == CloudOperation::PasswordChange
        && (waiting == ShellHooks::kVisibleWindowPasswordChange
            || waiting == ShellHooks::kVisibleWindowPatternPassword)) {
        changePassword(outcome);
    } else if (type == CloudOperation::AccountAnswer
        && (waiting == PasswordPanelKeys::kCloudPasswordChangeVisible
            || waiting == PasswordPanelKeys::kCloudPasswordVisible)) {
        // The sign-in with the new password: accepted, or accepted with the activation still pending.
        changePassword(CloudStatusSteps::isSignedIn(outcome) ? 1 : 0);
    }
}

void CloudAccount::changePassword(int outcome)
{
    m_host.noteStep(QStringLiteral("changePassword"));
    dismissProgressWindow();
    LockPanelHost& lock = m_host.lockPanelHost();
    const int code = m_host.visibleWindow();
    if (outcome == 0) {
        // The window stays, with its code, so that the user can try again.
        passwordChangeAlert(kPasswordChangeAlertTitle, passwordChangeFailureMessage(code));
        return;
    }
    const QString user = facade().getDefaultUser();
    switch (code) {
    case PasswordPanelKeys::kCloudPasswordChangeVisible:
        cloudPasswordChangeSucceeded();
        break;
    case PasswordPanelKeys::kFirstRunVisible:
        firstRunRegistrationSucceeded();
        break;
    case ShellHooks::kVisibleWindowPasswordChange: {
        PasswordPanel& panel = lock.passwordPanel();
        const QString newPassword = panel.newPassword()->text();
        setPasswordFrom(QString(), newPassword, panel.hintField()->text(), QString());
        facade().savePasswordToKeychain(newPassword);
        ModalSession::abortModal();
        (void)facade().setPasswordTypePattern(false, user); // stores the flag only; cannot fail
        break;
    }
    case ShellHooks::kVisibleWindowPatternPassword: {
        TSNPatternSetPasswordWindowController& window = lock.patternSetPasswordWindow();
        // No pattern drawn (the window was reset meanwhile): nothing to set, and never an empty password.
        if (!window.mNewPasswordString())
            return;
        if (facade().setPassword(*window.mNewPasswordString(), QString(), window.mIsStartUp()) != FacadeResult::Success)
            passwordChangeAlert(MasterPasswordRule::alertTitle(), MasterPasswordRule::notStoredMessage());
        (void)facade().setPasswordTypePattern(true, user); // stores the flag only; cannot fail
        window.dismissModalWindow();
        ModalSession::abortModal();
        break;
    }
    case PasswordPanelKeys::kCloudPasswordVisible:
        initializeAndChangeTheLocalaDatabasePassword();
        lock.setVisibleWindow(ShellHooks::kVisibleWindowNone);
        ModalSession::stopModal();
        return;
    default:
        return;
    }
    lock.setVisibleWindow(ShellHooks::kVisibleWindowNone);
    runBlockingCloudStep([] { TSNRequestManager::sharedRequestManager().authenticateUser(); }, [] {});
}

void CloudAccount::firstRunRegistrationSucceeded()
{
    StartupPasswordPanel& panel = m_host.lockPanelHost().startupPasswordPanel();
    setPasswordFrom(QString(), panel.newPassword()->text(), panel.hintField()->text(), panel.hintAnswer()->text());
    if (panel.sampleRecordsBox()->isChecked()) {
        facade().addTypesAndCategories();
        ExchangeHooks::importQRFFile(facade(), PasswordPanelKeys::kSampleRecordsPath);
    } else if (userCloudSyncStatus() == SyncMethod::kCloud) {
        awaitTheCloudAccountsFirstDownload(false); // a cloud account may bring its own
    } else {
        facade().addTypesAndCategories();
    }
    store().setValue(true, kDatabaseUpdated);
    if (!store().synchronize())
        m_host.debugLog().writeObject(QStringLiteral("First run: the preferences could not be written"));
    m_host.lockPanelHost().orderOutPasswordPanel();
    ModalSession::stopModal();
    (void)facade().setPasswordTypePattern(false, facade().getDefaultUser()); // stores the flag only; cannot fail
}
