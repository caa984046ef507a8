#include "cloud/TSNRequestManager.h"

#include "cloud/CloudJson.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/CloudSession.h"
#include "cloud/CredentialCipher.h"
#include "cloud/TSNServerCommunicator.h"
#include "model/TKUserDefaults.h"
#include "platform/CloudSettings.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcCloudSignUp, "tessarin.cloud.signup")

// "save" read as text: "1" saved, "5" the account was there already.
int signUpSaveValue(const QVariant& answer)
{
    return CloudJson::integerValue(answer, QStringLiteral("save"));
}

constexpr int kSignUpSaved = 1;
constexpr int kSignUpAlreadyThere = 5;

} // namespace

// Scripts without a query are given no values: reading them may mark the password changed.
std::optional<QVariantMap> TSNRequestManager::sendAccountRequest(
    CloudScripts::Script script, const QVariantMap& body, const QString& user, const CloudScripts::QueryValues& values)
{
    TSNServerCommunicator operation;
    operation.setScriptName(CloudScripts::address(script, values));
    operation.setRequestType(CloudScripts::format(script).requestType);
    operation.setAttributes(body);
    operation.setIsSynchronousRequest(true);
    if (!operation.sendSynchronousRequest())
        return std::nullopt;
    saveTheReturnValues(operation, user);
    return operation.result().toMap();
}

bool TSNRequestManager::saveUserSynchronouslyWithUsername(const QString& user, const QString& password)
{
    if (!isNetworkReachable())
        return false;
    CloudLocalUsers* localUsers = users();
    const QString account = !user.isEmpty() ? user : localUsers != nullptr ? localUsers->defaultUser() : QString();
    const QString secret = !password.isEmpty() ? password : CloudSession::current().cloudSyncPassword();
    QVariantMap body = loginDictionary(account, secret);
    const QString hint = TKUserDefaults::standardUserDefaults().valueForKey(CloudKeys::kHint).toString();
    const std::optional<CredentialCipher> cipher = CredentialCipher::withKey(CloudSettings::current().credentialKey);
    if (!hint.isEmpty() && cipher)
        body.insert(QStringLiteral("pwdHint"), cipher->encipher(hint));
    body.insert(deviceFields(true));
    const std::optional<QVariantMap> answer = sendAccountRequest(CloudScripts::Script::SaveUser, body, account, {});
    if (!answer) {
        qCInfo(lcCloudSignUp, "the sign-up got no answer");
        return false;
    }
    return signUpSaveValue(*answer) == kSignUpSaved;
}

void TSNRequestManager::saveUser(const QVariantMap& body)
{
    if (!isNetworkReachable())
        return;
    queueSignInRequest(CloudScripts::Script::SaveUser, body, std::nullopt,
        [this](TSNServerCommunicator& finished) { userAddedSuccessfully(finished); });
}

void TSNRequestManager::userAddedSuccessfully(TSNServerCommunicator& finished)
{
    const QVariant result = finished.result();
    const int code = CloudJson::authCode(result);
    int report = 0;
    switch (signUpSaveValue(result)) {
    case kSignUpSaved:
        if (code == int(CloudAuth::Active) || code == int(CloudAuth::AlreadyRegistered)) {
            downloadSyncData();
            report = code;
        } else if (code == int(CloudAuth::ActivationPending)) {
            report = code;
        } else if (code == int(CloudAuth::NoSuchUser) || code == 0 || code == 11 || code > 16) {
            report = 0;
        } else {
            report = 1;
        }
        break;
    case kSignUpAlreadyThere:
        // The account exists: the session is renewed in place of a download.
        authenticateUser();
        report = kSignUpAlreadyThere;
        break;
    default:
        break;
    }
    postStatus(report, CloudOperation::SignUp);
}

bool TSNRequestManager::updateSyncMethodOnServer(
    int method, const QString& user, const QString& password, bool* noAnswer)
{
    if (noAnswer != nullptr)
        *noAnswer = true;
    if (!isNetworkReachable())
        return false;
    CloudScripts::QueryValues values = queryValues();
    values.syncMethod = method;
    const std::optional<QVariantMap> answer =
        sendAccountRequest(CloudScripts::Script::SaveSyncMethod, loginDictionary(user, password), user, values);
    if (!answer)
        return false;
    if (noAnswer != nullptr)
        *noAnswer = false;
    const int saved = signUpSaveValue(*answer);
    return saved == kSignUpSaved || saved == kSignUpAlreadyThere;
}

bool TSNRequestManager::deleteAccountWithEmailID(const QString& user, const QString& password, int syncMethod)
{
    if (!isNetworkReachable())
        return false;
    const std::optional<CredentialCipher> cipher = CredentialCipher::withKey(CloudSettings::current().credentialKey);
    if (!cipher)
        return false;
    QVariantMap body = loginDictionary(user, password);
    body.insert(QStringLiteral("syncMethod"), cipher->encipher(QString::number(syncMethod)));
    const std::optional<QVariantMap> answer =
        sendAccountRequest(CloudScripts::Script::DeleteAllRecords, body, user, {});
    return answer && CloudJson::integerValue(*answer, QStringLiteral("deleted")) == 1;
}
