#include "cloud/TSNRequestManager.h"

#include "cloud/CloudCredentials.h"
#include "cloud/CloudJson.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/CloudSession.h"
#include "cloud/CredentialCipher.h"
#include "cloud/TSNServerCommunicator.h"
#include "model/TKUserDefaults.h"
#include "platform/CloudSettings.h"
#include "platform/NotificationCenter.h"

#include <QDateTime>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcCloudSignIn, "tessarin.cloud.signin")

const QString kCodeTakenMeanwhile = QStringLiteral("CodeTakenMeanwhile");

bool signInOfflineMode()
{
    return TKUserDefaults::standardUserDefaults().valueForKey(CloudKeys::kShouldEnableOfflineMode).toBool();
}

std::int64_t signInNow()
{
    return QDateTime::currentSecsSinceEpoch();
}

// The sign-in asks for the second factor only on a first run of a cloud user whose two-factor sign-in is on and not
// yet completed.
int signInTwoFactorValue()
{
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    const bool wanted = store.valueForKey(CloudKeys::kInt2Factor).toInt() != 0
        && store.valueForKey(CloudKeys::kTwoFactorComplete).toInt() == 0
        && store.getSyncObjectForKey(CloudKeys::kSyncMethod).toInt() == TSNRequestManager::kSyncMethodCloud
        && store.valueForKey(CloudKeys::kFirstRun).toBool();
    return wanted ? 1 : 0;
}

} // namespace

QVariantMap TSNRequestManager::loginDictionary(const QString& user, const QString& password)
{
    return CloudCredentials::loginDictionary(user, password);
}

QVariantMap TSNRequestManager::sessionLoginDictionary()
{
    CloudSession& session = CloudSession::current();
    return loginDictionary(session.selectedUserTitleInLoackPanel(), session.cloudSyncPassword());
}

bool TSNRequestManager::canLoginWithUserName(
    const QString& user, const QString& password, bool* noAnswer, bool* awaitsCode)
{
    if (noAnswer != nullptr)
        *noAnswer = false;
    if (awaitsCode != nullptr)
        *awaitsCode = false;
    const int codesTaken = m_codesTaken.load();
    noteSignInFailure({});
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    if (signInOfflineMode()) {
        CloudLocalUsers* localUsers = users();
        return localUsers != nullptr && localUsers->validatePasswordForUser(localUsers->defaultUser(), password);
    }
    // Without a connection nobody answered either: the caller must not count it as a wrong password.
    if (!isNetworkReachable()) {
        if (noAnswer != nullptr)
            *noAnswer = true;
        return false;
    }
    QVariantMap body = loginDictionary(user, password);
    body.insert(CloudKeys::kInt2Factor, signInTwoFactorValue());
    if (!store.valueForKey(CloudKeys::kShouldSendDeviceInfo).toBool()) {
        body.insert(deviceDescription());
        store.setValue(true, CloudKeys::kShouldSendDeviceInfo);
        store.synchronize();
    }
    body.insert(deviceFields(false));
    body.insert(loginIntegrity(user, signInNow()));

    TSNServerCommunicator operation;
    operation.setScriptName(CloudScripts::address(CloudScripts::Script::Login, queryValues()));
    operation.setRequestType(TSNServerCommunicator::kRequestPost);
    operation.setAttributes(body);
    operation.setIsSynchronousRequest(true);
    if (!operation.sendSynchronousRequest()) {
        // A sign-in nobody answered is not a sign-in: the caller hears that no answer came.
        qCInfo(lcCloudSignIn, "the sign-in check got no answer");
        if (noAnswer != nullptr)
            *noAnswer = true;
        noteSignInFailure(operation.failure());
        return false;
    }
    saveTheReturnValues(operation, user);
    if (awaitsCode != nullptr)
        *awaitsCode = awaitsSecondFactor(operation.result()) && m_codesTaken.load() == codesTaken;
    if (!store.valueForKey(CloudKeys::kFirstRun).toBool())
        postCanLoginNotificationsForDonloadOperation(operation);
    const int code = CloudJson::authCode(operation.result());
    return code == 0 || code == int(CloudAuth::Active) || code == int(CloudAuth::ActivationPending);
}

bool TSNRequestManager::awaitsSecondFactor(const QVariant& loginAnswer)
{
    return CloudJson::integerValue(loginAnswer, CloudKeys::kInt2Factor) != 0
        && CloudJson::integerValue(loginAnswer, CloudKeys::kBool2Factor) != 0;
}

void TSNRequestManager::askForSecondFactor(std::function<void(bool accepted)> answered)
{
    SecondFactorPrompt* prompt = SecondFactorPrompt::installed();
    if (prompt == nullptr) {
        answered(false);
        return;
    }
    // The person may answer after this manager went: the answer then reaches nobody.
    const std::weak_ptr<std::atomic<TSNRequestManager*>> self = m_self;
    prompt->askForCode([self, answered = std::move(answered)](bool accepted) {
        const std::shared_ptr<std::atomic<TSNRequestManager*>> alive = self.lock();
        if (alive && alive->load() != nullptr)
            answered(accepted);
    });
}

CloudError TSNRequestManager::lastSignInFailure() const
{
    QMutexLocker locker(&m_signInFailureLock);
    return m_lastSignInFailure;
}

void TSNRequestManager::noteSignInFailure(const CloudError& failure)
{
    QMutexLocker locker(&m_signInFailureLock);
    m_lastSignInFailure = failure;
}

void TSNRequestManager::postCanLoginNotificationsForDonloadOperation(const TSNServerCommunicator& operation)
{
    if (CloudJson::authCode(operation.result()) != int(CloudAuth::WrongCredentials))
        return;
    NotificationCenter::defaultCenter().post(kPasswordChangedNotification,
        QVariantMap{{kIsSuccessfully, int(CloudAuth::WrongCredentials)}, {kOperationType, int(CloudOperation::Login)}});
}

QVariantMap TSNRequestManager::accountCheckBody(const QString& user)
{
    const std::optional<CredentialCipher> cipher = CredentialCipher::withKey(CloudSettings::current().credentialKey);
    if (!cipher)
        return {};
    QVariantMap body = loginDictionary(user, QString());
    body.insert(QStringLiteral("strUuid"),
        cipher->encipher(TKUserDefaults::standardUserDefaults().valueForKey(CloudKeys::kUuid).toString()));
    body.insert(deviceFields(false));
    return body;
}

void TSNRequestManager::saveUserCloudSyncStatusForEmailId(const QString& user)
{
    if (signInOfflineMode() || !isNetworkReachable())
        return;
    QVariantMap body = accountCheckBody(user);
    body.insert(freshCheckUserIntegrity(signInNow()));
    TSNServerCommunicator operation;
    operation.setScriptName(CloudScripts::address(CloudScripts::Script::CheckUser, queryValues()));
    operation.setRequestType(TSNServerCommunicator::kRequestPost);
    operation.setAttributes(body);
    operation.setIsSynchronousRequest(true);
    const bool answered = operation.sendSynchronousRequest().has_value();
    noteSignInFailure(answered ? CloudError() : operation.failure());
    if (!answered)
        return;
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    store.setValue(CloudJson::integerValue(operation.result(), CloudKeys::kResetPassword), CloudKeys::kResetPassword);
    saveTheReturnValues(operation, user);
}

void TSNRequestManager::updateUserCloudSyncStatusAsynchronouslyForEmailId(const QString& user)
{
    queueAccountCheck(user, std::nullopt);
}

void TSNRequestManager::updateUserCloudSyncStatusAsynchronouslyForEmailId(const QString& user, bool enableOfflineMode)
{
    queueAccountCheck(user, enableOfflineMode);
}

void TSNRequestManager::queueAccountCheck(const QString& user, std::optional<bool> enableOffline)
{
    if (signInOfflineMode() || !isNetworkReachable())
        return;
    queueSignInRequest(CloudScripts::Script::CheckUserQueued, accountCheckBody(user), enableOffline,
        [this](TSNServerCommunicator& finished) { userCloudStatus(finished); });
}

void TSNRequestManager::queueSignInRequest(CloudScripts::Script script, const QVariantMap& body,
    std::optional<bool> enableOffline, std::function<void(TSNServerCommunicator&)> done)
{
    auto operation = std::make_shared<TSNServerCommunicator>();
    operation->setScriptName(CloudScripts::address(script, queryValues()));
    operation->setRequestType(TSNServerCommunicator::kRequestPost);
    operation->setAttributes(body);
    operation->setDelegate(this);
    operation->setDoneSelector(std::move(done));
    if (enableOffline)
        operation->setUserInfo({{kEnableOffline, *enableOffline}});
    addOperationToOperationQueue(std::move(operation));
}

void TSNRequestManager::userCloudStatus(TSNServerCommunicator& finished)
{
    const QVariantMap login = sessionLoginDictionary();
    if (finished.userInfo().value(kEnableOffline).toBool())
        authenticateUserWithDetails(login, true);
    else
        authenticateUserWithDetails(login);
}

void TSNRequestManager::authenticateUserWithDetails(const QVariantMap& login)
{
    queueLogin(login, std::nullopt);
}

void TSNRequestManager::authenticateUserWithDetails(const QVariantMap& login, bool enableOffline)
{
    queueLogin(login, enableOffline);
}

void TSNRequestManager::queueLogin(const QVariantMap& login, std::optional<bool> enableOffline)
{
    if (signInOfflineMode() || !isNetworkReachable())
        return;
    // The device fields name the installation, which the service may already trust with the second factor.
    QVariantMap body = login;
    body.insert(deviceFields(false));
    queueSignInRequest(CloudScripts::Script::Login, body, enableOffline,
        [this](TSNServerCommunicator& finished) { authenticationDidFinish(finished); });
}

void TSNRequestManager::authenticationDidFinish(TSNServerCommunicator& finished)
{
    const int code = CloudJson::authCode(finished.result());
    const bool enableOffline = finished.userInfo().value(kEnableOffline).toBool();
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    int report = code;
    if (code == int(CloudAuth::Active) && awaitsSecondFactor(finished.result())
        && !finished.userInfo().value(kCodeTakenMeanwhile).toBool()) {
        // No session yet: a download would only be refused. It follows the code, asked for on the main thread.
        askForSecondFactor([this](bool accepted) {
            if (accepted)
                downloadSyncData();
        });
    } else if (code == int(CloudAuth::Active)) {
        downloadSyncData();
    } else if (code == int(CloudAuth::PasswordChangedElsewhere)) {
        postStatus(int(CloudAuth::PasswordChangedElsewhere), CloudOperation::AccountAnswer);
        if (enableOffline) {
            store.setValue(true, CloudKeys::kShouldEnableOfflineMode);
            store.synchronize();
        }
        return;
    } else if (code == 0 || code == 11 || code > 16) {
        report = 0;
    }
    postStatus(report, CloudOperation::Login);
    if (enableOffline) {
        store.setValue(true, CloudKeys::kShouldEnableOfflineMode);
        store.synchronize();
        if (CloudNotices* notices = CloudNotices::installed())
            notices->refreshSyncSettings();
    }
}

void TSNRequestManager::authenticateUser()
{
    CloudSession& session = CloudSession::current();
    updateUserCloudSyncStatusAsynchronouslyForEmailId(session.selectedUserTitleInLoackPanel());
}
