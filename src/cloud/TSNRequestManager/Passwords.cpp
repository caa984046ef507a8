#include "cloud/TSNRequestManager.h"

#include "cloud/CloudJson.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/CredentialCipher.h"
#include "cloud/TSNCloudPasswordSyncHandler.h"
#include "model/TKUserDefaults.h"
#include "platform/CloudSettings.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcCloudPasswords, "tessarin.cloud.passwords")

// From now until the next start every request asks the service for everything.
void passwordsMarkChanged()
{
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    store.setValue(1, CloudKeys::kCloudPasswordChanged);
    store.synchronize();
}

// The stored plain hint enciphered, as the password changes send it; empty when none is stored.
QString passwordsEncipheredHint()
{
    const QString hint = TKUserDefaults::standardUserDefaults().valueForKey(CloudKeys::kHint).toString();
    const std::optional<CredentialCipher> cipher = CredentialCipher::withKey(CloudSettings::current().credentialKey);
    return hint.isEmpty() || !cipher ? QString() : cipher->encipher(hint);
}

const QString kPasswordsHintKey = QStringLiteral("pwdHint");

} // namespace

QVariantMap TSNRequestManager::encipheredPasswordChange(const QVariantMap& change)
{
    const std::optional<CredentialCipher> cipher = CredentialCipher::withKey(CloudSettings::current().credentialKey);
    if (!cipher)
        return {};
    QVariantMap enciphered;
    for (const char* key : {"userName", "syncMethod", "currentPassword", "newPassword"}) {
        const QString name = QString::fromLatin1(key);
        if (change.contains(name))
            enciphered.insert(name, cipher->encipher(change.value(name).toString()));
    }
    return enciphered;
}

void TSNRequestManager::queuePasswordRequest(
    CloudScripts::Script script, const QVariantMap& body, std::function<void(TSNServerCommunicator&)> done)
{
    auto operation = std::make_shared<TSNCloudPasswordSyncHandler>();
    operation->setScriptName(CloudScripts::address(script, queryValues()));
    operation->setRequestType(TSNServerCommunicator::kRequestPost);
    operation->setAttributes(body);
    operation->setDelegate(this);
    if (done)
        operation->setDoneSelector(std::move(done));
    addOperationToOperationQueue(std::move(operation));
}

bool TSNRequestManager::logiWithNewPassword(const QVariantMap& login)
{
    if (!isNetworkReachable()) {
        // Nothing goes out, so no answer will end the wait: the failure is reported as the transport's would be.
        qCInfo(lcCloudPasswords, "the sign-in with a new password was not sent");
        postStatus(0, CloudOperation::AccountAnswer);
        return false;
    }
    passwordsMarkChanged();
    queuePasswordRequest(CloudScripts::Script::Login, login, nullptr);
    return true;
}

bool TSNRequestManager::updatePasswordToServer(const QVariantMap& change)
{
    if (!isNetworkReachable() || !shouldPerformCloudSync()) {
        qCInfo(lcCloudPasswords, "the password change was not sent");
        postStatus(0, CloudOperation::PasswordChange);
        return false;
    }
    passwordsMarkChanged();
    QVariantMap body = change;
    const QString hint = passwordsEncipheredHint();
    if (!hint.isEmpty())
        body.insert(kPasswordsHintKey, hint);
    queuePasswordRequest(CloudScripts::Script::SavePassword, body,
        [this](TSNServerCommunicator& finished) { passwordChangedSuccessfully(finished); });
    return true;
}

bool TSNRequestManager::changePasswordInWhenCloudSyncIsDisabled(const QVariantMap& change)
{
    if (!isNetworkReachable() || userCloudSyncSubscriptionStatus() != int(CloudAuth::Active)) {
        qCInfo(lcCloudPasswords, "the password change of an account without cloud synchronisation was not sent");
        postStatus(0, CloudOperation::PasswordChange);
        return false;
    }
    passwordsMarkChanged();
    QVariantMap body = change;
    body.insert(kPasswordsHintKey, passwordsEncipheredHint());
    queuePasswordRequest(CloudScripts::Script::SavePasswordOffline, body,
        [this](TSNServerCommunicator& finished) { passwordChangedSuccessfully(finished); });
    return true;
}

void TSNRequestManager::passwordChangedSuccessfully(TSNServerCommunicator& finished)
{
    const QVariant result = finished.result();
    const bool saved = CloudJson::authCode(result) == int(CloudAuth::Active)
        && CloudJson::integerValue(result, QStringLiteral("save")) == 1;
    postStatus(saved ? 1 : 0, CloudOperation::PasswordChange);
}

bool TSNRequestManager::canUserChangePassword()
{
    const int code = userCloudSyncSubscriptionStatus();
    return code == int(CloudAuth::Active) || code == int(CloudAuth::NoSuchUser)
        || code == int(CloudAuth::ActivationPending);
}

int TSNRequestManager::userCloudSyncSubscriptionStatus()
{
    return TKUserDefaults::standardUserDefaults().getSyncObjectForKey(CloudKeys::kUserSubscriptionStatus).toInt();
}
