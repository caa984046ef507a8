// Setting the first master password, changing it, and the set-pattern window's way back to the lock flow.
#include "app/LockFlow.h"
#include "app/LockFlow/PasswordWindows.h"

#include "app/CloudAccount.h"
#include "app/LockFlowHost.h"
#include "app/PasswordPanelKeys.h"
#include "app/StartupPreferenceKeys.h"
#include "cloud/TSNRequestManager.h"
#include "facade/ExchangeHooks.h"
#include "facade/PasswordTexts.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "facade/UserFolderNames.h"
#include "lock/MasterPasswordRule.h"
#include "lock/PasswordPanel.h"
#include "lock/PasswordStrengthRow.h"
#include "lock/StartupPasswordPanel.h"
#include "lock/TSNPatternSetPasswordWindowController.h"
#include "lock/TSNPatternViewController.h"
#include "model/DebugLogWriter.h"
#include "model/SyncMethodNames.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "widgets/ModalSession.h"
#include "widgets/RevealablePasswordField.h"
#include "widgets/STToast.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace PasswordPanelKeys;

namespace {

QString trLockFlow(const char* text)
{
    return QCoreApplication::translate("LockFlow", text);
}

void passwordAlert(const QString& message)
{
    TKRunAlertPanel(MasterPasswordRule::alertTitle(), message, trLockFlow("OK"));
}

} // namespace

// --- The holder of the windows ---

LockFlowPasswordWindows::LockFlowPasswordWindows(LockFlow& flow, LockFlowHost& host)
    : QObject(&flow)
    , patternDelegate(flow, host)
{
}

LockFlowPasswordWindows::~LockFlowPasswordWindows() = default;

LockFlowPasswordWindows& LockFlow::passwordWindows()
{
    if (!m_passwordWindows)
        m_passwordWindows = new LockFlowPasswordWindows(*this, m_host);
    return *m_passwordWindows;
}

StartupPasswordPanel& LockFlow::startupPasswordPanel()
{
    auto& windows = passwordWindows();
    if (!windows.startup) {
        windows.startup = std::make_unique<StartupPasswordPanel>();
        StartupPasswordPanel* panel = windows.startup.get();
        connect(panel, &StartupPasswordPanel::okRequested, this, [this] { (void)startupPasswordPanelOK(); });
        connect(panel, &StartupPasswordPanel::quitRequested, this, &LockFlow::startupPasswordPanelQuit);
        connect(panel, &StartupPasswordPanel::patternRequested, this, [this] { didPressPatternSetPassword(true); });
        connect(panel->noPasswordBox(), &QCheckBox::toggled, this, &LockFlow::donotWantToSetPasswordNow);
        connect(panel->newPassword()->revealCheckBox(), &QCheckBox::toggled, this, &LockFlow::showNewPassword);
        connect(panel->confirmPassword()->revealCheckBox(), &QCheckBox::toggled, this, &LockFlow::showConfirmPassword);
    }
    return *windows.startup;
}

PasswordPanel& LockFlow::passwordPanel()
{
    auto& windows = passwordWindows();
    if (!windows.change) {
        windows.change = std::make_unique<PasswordPanel>();
        PasswordPanel* panel = windows.change.get();
        m_host.cloudAccount().setPasswordWindowForCode(ShellHooks::kVisibleWindowPasswordChange, panel);
        connect(panel, &PasswordPanel::okRequested, this, &LockFlow::passwordPanelOK);
        connect(panel, &PasswordPanel::cancelRequested, this, &LockFlow::passwordPanelCancel);
        connect(panel, &PasswordPanel::patternRequested, this, [this] { didPressPatternSetPassword(false); });
        for (int tag : {PasswordPanel::kOldRevealTag, PasswordPanel::kNewRevealTag, PasswordPanel::kConfirmRevealTag})
            connect(panel->pairForRevealTag(tag)->revealCheckBox(), &QCheckBox::toggled, this,
                [this, tag](bool on) { showChangePwdPeek(tag, on); });
    }
    return *windows.change;
}

TSNPatternSetPasswordWindowController& LockFlow::patternSetPasswordWindow()
{
    auto& windows = passwordWindows();
    if (!windows.pattern) {
        windows.pattern = std::make_unique<TSNPatternSetPasswordWindowController>(facade(), store());
        windows.pattern->setDelegate(&windows.patternDelegate);
    }
    return *windows.pattern;
}

// --- The rule ---

bool LockFlow::isValidPassword(const QString& password, bool isStartUp)
{
    if (isStartUp && startupPasswordPanel().noPasswordBox()->isChecked()) {
        if (!password.isEmpty()) {
            // So that the empty password is the one stored.
            startupPasswordPanel().newPassword()->clear();
            startupPasswordPanel().confirmPassword()->clear();
        }
        return true;
    }
    if (!isStartUp && password.isEmpty())
        return false;
    return MasterPasswordRule::isAcceptable(password);
}

// --- The first-run panel ---

void LockFlow::prepareStartupPasswordPanel()
{
    StartupPasswordPanel& panel = startupPasswordPanel();
    // The name as the window title shows it; the first run's own user has no name a person gave it, so its line would
    // only say "User: Stand alone" and is left out.
    const QString user = TessarinDataBaseWrapper::userNameByRemovingStandaloneKeyFromString(facade().getDefaultUser());
    const bool named = user != UserFolderNames::standAloneUserName();
    panel.userLine()->setText(named ? trLockFlow("User: %1").arg(user) : QString());
    panel.userLine()->setVisible(named);
    const QString method = SyncMethodNames::name(m_host.cloudAccount().userCloudSyncStatus());
    if (!method.isEmpty())
        panel.syncMethodLine()->setText(method);
    panel.clearEntries();
}

void LockFlow::passwordCheckForFirstRun()
{
    m_host.noteStep(QStringLiteral("passwordCheckForFirstRun"));
    prepareStartupPasswordPanel();
    const QVariant databaseUpdated = store().objectForKey(kDatabaseUpdated);
    if (store().objectForKey(kApplicationFirstRun).toBool() == false && databaseUpdated.isValid()
        && databaseUpdated.toBool())
        return; // set-up is done
    StartupPasswordPanel& panel = startupPasswordPanel();
    panel.newPassword()->selectAllAndFocus();
    (void)ModalSession::run(panel);
}

bool LockFlow::startupPasswordPanelOK()
{
    StartupPasswordPanel& panel = startupPasswordPanel();
    if (!isValidPassword(panel.newPassword()->text(), true)) {
        passwordAlert(MasterPasswordRule::refusalMessage());
        panel.newPassword()->selectAllAndFocus();
        return false;
    }
    // Read after the rule: with the "no password now" box on it has emptied the fields.
    const QString newPassword = panel.newPassword()->text();
    const QString hint = panel.hintField()->text();
    if (newPassword != panel.confirmPassword()->text()) {
        passwordAlert(MasterPasswordRule::mismatchMessage());
        return false;
    }

    // The password in use stays with the session until the new one holds.
    m_session.setAside();
    m_session.setPassword(newPassword);
    m_host.cloudAccount().showProgressWindowWithWindow(&panel);
    const QString user = facade().getDefaultUser();
    const int method = m_host.cloudAccount().userCloudSyncStatus();
    bool registered = false;
    if (method == SyncMethod::kCloud) {
        store().setValue(hint, kHint);
        registered = m_host.cloudAccount().saveUserSynchronouslyWithUsername(user, newPassword);
    } else if (method == SyncMethod::kWiFiOnly || method == SyncMethod::kNone) {
        store().setValue(hint, kHint);
        (void)m_host.cloudAccount().saveUserSynchronouslyWithUsername(
            user, newPassword); // the next call's answer decides
        registered = m_host.cloudAccount().updateSyncMethodOnServer(method, user, newPassword);
    }
    m_host.cloudAccount().dismissProgressWindow();

    if (store().objectForKey(StartupKeys::kIsOptOut).toInt() != 1 && !registered) {
        m_session.restoreAside();
        TKRunAlertPanel(trLockFlow("Tessarin Dadi"), trLockFlow("Please check your network settings and try again."),
            trLockFlow("OK"));
        return false;
    }
    if (facade().setPassword(newPassword, hint, true) != FacadeResult::Success) {
        m_session.restoreAside();
        passwordAlert(MasterPasswordRule::notStoredMessage());
        return false;
    }
    m_session.dropAside();
    // The cloud account was made by this sign-up and brings nothing of its own: the default set is made now, as on the
    // other roads, and goes to the account with the next upload (a new account may wait for its activation first).
    facade().addTypesAndCategories();
    if (panel.sampleRecordsBox()->isChecked())
        ExchangeHooks::importQRFFile(facade(), kSampleRecordsPath);
    if (facade().saveToDataBase() != FacadeResult::Success)
        m_host.debugLog().writeObject(QStringLiteral("First run: the default types and categories could not be saved"));
    store().setValue(true, kDatabaseUpdated);
    if (!store().synchronize())
        m_host.debugLog().writeObject(QStringLiteral("First run: the preferences could not be written"));
    (void)facade().setPasswordTypePattern(false, user); // stores the flag only; cannot fail

    // From the set-pattern window, that window's dismissal ends this panel's session (dismissSetPassword).
    const auto& pattern = passwordWindows().pattern;
    if (!(pattern && pattern->isVisible()))
        ModalSession::stopModal();
    orderOutPasswordPanel();
    return true;
}

void LockFlow::startupPasswordPanelQuit()
{
    store().setValue(true, kApplicationFirstRun);
    if (!store().synchronize())
        m_host.debugLog().writeObject(QStringLiteral("First run: the preferences could not be written"));
    m_host.setMSaveBackUpIsDone(true);
    m_host.terminate();
}

void LockFlow::donotWantToSetPasswordNow(bool on)
{
    StartupPasswordPanel& panel = startupPasswordPanel();
    for (QWidget* input : {static_cast<QWidget*>(panel.newPassword()), static_cast<QWidget*>(panel.confirmPassword()),
             static_cast<QWidget*>(panel.patternButton())})
        input->setEnabled(!on);
}

void LockFlow::setStringForNEwPassword(const QString& newPassword, const QString& confirmPassword)
{
    // Each pair copies its text into its twin.
    startupPasswordPanel().newPassword()->setText(newPassword);
    startupPasswordPanel().confirmPassword()->setText(confirmPassword);
}

void LockFlow::orderOutPasswordPanel()
{
    startupPasswordPanel().hide();
    startupPasswordPanel().clearEntries();
}

void LockFlow::showNewPassword(bool on)
{
    startupPasswordPanel().newPassword()->setRevealed(on);
}

void LockFlow::showConfirmPassword(bool on)
{
    startupPasswordPanel().confirmPassword()->setRevealed(on);
}

// --- The set-or-change panel ---

bool LockFlow::passwordPanelChangesPassword()
{
    return facade().isPasswordEnableForUser(m_host.cloudAccount().selectedUserTitleInLoackPanel(), nullptr);
}

void LockFlow::preparePasswordPanel()
{
    PasswordPanel& panel = passwordPanel();
    const QString user = m_host.cloudAccount().selectedUserTitleInLoackPanel();
    panel.clearPasswords();
    const bool hasPassword = passwordPanelChangesPassword();
    panel.setOldPasswordShown(hasPassword);
    panel.hintField()->setText(m_host.cloudAccount().getPasswordHint());
    panel.strength()->reset();
    panel.showUser(user, hasPassword);
    panel.offlineAlertLabel()->setVisible(store().objectForKey(kShouldEnableOfflineMode).toBool());
}

void LockFlow::setPassword()
{
    preparePasswordPanel();
    const bool hadPassword = passwordPanelChangesPassword();
    const int storedBefore = m_passwordsStored.load();
    (void)ModalSession::run(passwordPanel());
    // Set, changed or cancelled: no password stays in the panel.
    passwordPanel().clearPasswords();
    // The panel closes on success without a word of its own.
    if (m_passwordsStored.load() != storedBefore)
        STToast::show(hadPassword ? trLockFlow("Master password changed") : trLockFlow("Master password set"));
}

void LockFlow::passwordPanelOK()
{
    PasswordPanel& panel = passwordPanel();
    const QString user = m_host.cloudAccount().selectedUserTitleInLoackPanel();
    if (user != facade().getDefaultUser() || !facade().isPasswordEnableForUser(user, nullptr)) {
        if (m_host.cloudAccount().registerUserInServerForSyncMode2and3WithSyncMethod(
                m_host.cloudAccount().userCloudSyncStatus(), user, panel.newPassword()->text()))
            (void)changePasswordLocally();
        return;
    }
    if (store().objectForKey(kShouldEnableOfflineMode).toBool()) {
        // The account's state may have changed while offline: ask the service once before changing.
        store().setValue(false, kShouldEnableOfflineMode);
        (void)store().synchronize();
        m_host.cloudAccount().saveUserCloudSyncStatusForEmailId(user);
        m_host.cloudAccount().userCloudStatus(false);
        if (m_host.cloudAccount().userCloudSyncStatus() != SyncMethod::kCloud) {
            store().setValue(true, kShouldEnableOfflineMode);
            (void)store().synchronize();
        }
        (void)m_host.cloudAccount().canLoginWithUserName(user, panel.oldPassword()->text());
    }
    switch (m_host.cloudAccount().userCloudSyncStatus()) {
    case SyncMethod::kCloud:
        m_host.cloudAccount().changePasswordWhenCloudSyncIsEnabled();
        break;
    case SyncMethod::kWiFiOnly:
    case SyncMethod::kNone:
        m_host.cloudAccount().changePasswordInWhenCloudSyncIsDisabled();
        break;
    default:
        break; // no method chosen: the panel stays
    }
}

bool LockFlow::changePasswordLocally()
{
    TessarinDataBaseWrapper& wrapper = facade();
    PasswordPanel& panel = passwordPanel();
    const QString user = wrapper.getDefaultUser();
    const QString oldPassword = panel.oldPassword()->text();
    const QString newPassword = panel.newPassword()->text();
    const QString hint = panel.hintField()->text();
    const bool hasPassword = wrapper.isPasswordEnableForUser(user, nullptr);
    if (hasPassword && !wrapper.validatePasswordForUser(user, oldPassword, nullptr)) {
        passwordAlert(MasterPasswordRule::oldPasswordIncorrectMessage());
        return false;
    }
    if (newPassword != panel.confirmPassword()->text()) {
        passwordAlert(MasterPasswordRule::mismatchMessage());
        return false;
    }
    if (!isValidPassword(newPassword, false)) {
        passwordAlert(MasterPasswordRule::refusalMessage());
        return false;
    }
    if (hasPassword && wrapper.validatePasswordForUser(user, newPassword, nullptr)) {
        passwordAlert(MasterPasswordRule::samePasswordMessage());
        panel.clearPasswords();
        panel.hintField()->clear();
        panel.strength()->reset();
        return false;
    }
    FacadeResult result = FacadeResult::Success;
    if (const std::optional<QVariantMap> hintDictionary = hintDictionaryForHint(hint)) {
        result = wrapper.setPassword(newPassword, *hintDictionary);
        if (result == FacadeResult::Success)
            m_host.addLogEvent(kSetPasswordEvent, QString());
    } else {
        // The facade keeps or removes the keychain copy with the password.
        result = wrapper.setPassword(newPassword, QString(), false);
    }
    if (result != FacadeResult::Success) {
        passwordAlert(MasterPasswordRule::notStoredMessage());
        return false;
    }
    // A typed password was stored; a refusal leaves the kind of the current password as it was.
    (void)wrapper.setPasswordTypePattern(false, user); // stores the flag only; cannot fail
    ModalSession::stopModal();
    return true;
}

std::optional<QVariantMap> LockFlow::hintDictionaryForHint(const QString& hint)
{
    if (hint.isEmpty())
        return std::nullopt;
    return QVariantMap{{kUserPasswordHintQuestionNumber, kHintWithoutQuestionNumber},
        {kUserPasswordHintAnswer, PasswordTexts::hintAnswerText()}, {kUserPasswordHint, hint}};
}

void LockFlow::passwordPanelCancel()
{
    setVisibleWindow(ShellHooks::kVisibleWindowNone);
    ModalSession::abortModal();
}

void LockFlow::showChangePwdPeek(int tag, bool on)
{
    if (RevealablePasswordField* pair = passwordPanel().pairForRevealTag(tag))
        pair->setRevealed(on);
}

bool LockFlow::forcedToSetPasswordForUser(const QString& user)
{
    const bool installedSampleRecords = facade().mInstallSampleRecords();
    facade().setMInstallSampleRecords(true);
    setPassword();
    facade().setMInstallSampleRecords(installedSampleRecords);
    return facade().isPasswordEnableForUser(user, nullptr);
}

// --- The set-pattern window ---

void LockFlow::didPressPatternSetPassword(bool fromFirstRunPanel)
{
    setVisibleWindow(kPatternWindowVisible);
    TSNPatternSetPasswordWindowController& window = patternSetPasswordWindow();
    window.setMIsStartUp(fromFirstRunPanel);
    window.setWindowTitle(trLockFlow("Set Unlock Pattern"));
    window.configureUI();
    if (ModalSession::run(window) != ModalSession::kModalResponseStop)
        dismissSetPassword();
}

void LockFlow::dismissSetPassword()
{
    ModalSession::stopModal();
}

bool PatternWindowDelegate::isValidPassword(const QString& password, bool isStartUp)
{
    return m_flow.isValidPassword(password, isStartUp);
}

void PatternWindowDelegate::setStringForNEwPassword(const QString& newPassword, const QString& confirmPassword)
{
    m_flow.setStringForNEwPassword(newPassword, confirmPassword);
}

bool PatternWindowDelegate::startupPasswordPanelOK()
{
    return m_flow.startupPasswordPanelOK();
}

void PatternWindowDelegate::orderOutPasswordPanel()
{
    m_flow.orderOutPasswordPanel();
}

QString PatternWindowDelegate::selectedUserTitleInLoackPanel()
{
    return m_host.cloudAccount().selectedUserTitleInLoackPanel();
}

void PatternWindowDelegate::setVisibleWindow(int window)
{
    m_flow.setVisibleWindow(window);
}

bool PatternWindowDelegate::doesUserExistOnCloudServerForEmailID(const QString& user)
{
    return m_host.cloudAccount().doesUserExistOnCloudServerForEmailID(user);
}

int PatternWindowDelegate::userCloudSyncStatus()
{
    return m_host.cloudAccount().userCloudSyncStatus();
}

bool PatternWindowDelegate::registerUserInServerForSyncMode2and3WithSyncMethod(
    int method, const QString& user, const QString& password)
{
    return m_host.cloudAccount().registerUserInServerForSyncMode2and3WithSyncMethod(method, user, password);
}

bool PatternWindowDelegate::isNetworkAvalable()
{
    return TSNRequestManager::isNetworkAvalable();
}

void PatternWindowDelegate::showProgressWindowWithWindow(QWidget* window)
{
    m_host.cloudAccount().showProgressWindowWithWindow(window);
}

bool PatternWindowDelegate::updatePasswordToServer(const QVariantMap& change)
{
    return m_host.cloudAccount().updatePasswordToServer(change);
}

bool PatternWindowDelegate::changePasswordInWhenCloudSyncIsDisabled(const QVariantMap& change)
{
    return m_host.cloudAccount().changePasswordInWhenCloudSyncIsDisabled(change);
}
