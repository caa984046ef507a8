#include "cloud/TSNRequestManager.h"

#include "cloud/CloudCredentials.h"
#include "cloud/CloudJson.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/CloudSession.h"
#include "cloud/CredentialCipher.h"
#include "cloud/TSNServerCommunicator.h"
#include "model/TKUserDefaults.h"
#include "platform/CloudSettings.h"

#include <climits>

namespace {

const QString kAccountMailStatus = QStringLiteral("status");

constexpr int kAccountMailSaved = 1;
constexpr int kAccountMailAlreadySaved = 5;

} // namespace

int TSNRequestManager::sendAccountMail(CloudScripts::Script script)
{
    CloudLocalUsers* localUsers = users();
    const QVariantMap body = loginDictionary(localUsers != nullptr ? localUsers->defaultUser() : QString(), QString());
    const std::optional<QVariantMap> answer = sendAccountRequest(script, body, QString(), {});
    return answer ? CloudJson::integerValue(*answer, kAccountMailStatus) : 0;
}

QString TSNRequestManager::getPasswordHint()
{
    // Asked without a connection check: without one the request simply gets no answer.
    CloudLocalUsers* localUsers = users();
    const QVariantMap body = loginDictionary(localUsers != nullptr ? localUsers->defaultUser() : QString(), QString());
    const std::optional<QVariantMap> answer = sendAccountRequest(CloudScripts::Script::GetPwdHint, body, QString(), {});
    if (!answer)
        return QString();
    const QVariant hint = answer->value(QStringLiteral("strPwdHint"));
    return hint.typeId() == QMetaType::QString ? hint.toString() : QString();
}

int TSNRequestManager::forgotPasswordMailHint()
{
    return isNetworkReachable() ? sendAccountMail(CloudScripts::Script::MailPwdHint) : INT_MAX;
}

int TSNRequestManager::resendActivationLink()
{
    return isNetworkReachable() ? sendAccountMail(CloudScripts::Script::ResendActivationMail) : INT_MAX;
}

int TSNRequestManager::lockAccount()
{
    return isNetworkReachable() ? sendAccountMail(CloudScripts::Script::BlockAccount) : INT_MAX;
}

int TSNRequestManager::upgradeExistingUser()
{
    if (!isNetworkReachable())
        return -1;
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    QVariantMap body{
        {QStringLiteral("strUuid"), CredentialCipher::plainField(store.valueForKey(CloudKeys::kUuid).toString())}};
    const QString hint = store.valueForKey(CloudKeys::kHint).toString();
    const std::optional<CredentialCipher> cipher = CredentialCipher::withKey(CloudSettings::current().credentialKey);
    const bool sendsHint = !hint.isEmpty() && cipher;
    if (sendsHint)
        body.insert(QStringLiteral("strPwdHint"), cipher->encipher(hint));
    const std::optional<QVariantMap> answer =
        sendAccountRequest(CloudScripts::Script::UpdateUpgradeUser, body, QString(), {});
    const int status = answer ? CloudJson::integerValue(*answer, kAccountMailStatus) : 0;
    // The service keeps the hint from now on, but only once it said so: until then the plain copy is the only one.
    if (sendsHint && status == kAccountMailSaved) {
        store.removeObjectForKey(CloudKeys::kHint);
        store.synchronize();
    }
    return status;
}

QVariantMap TSNRequestManager::getAppDetail()
{
    CloudSession& session = CloudSession::current();
    return CloudCredentials::appDetail(session.selectedUserTitleInLoackPanel(), session.cloudSyncPassword(),
        TKUserDefaults::standardUserDefaults().getSyncObjectForKey(CloudKeys::kSyncMethod).toInt());
}

void TSNRequestManager::saveAppDetail()
{
    if (!isNetworkReachable())
        return;
    QVariantMap details = getAppDetail();
    CloudScripts::QueryValues values = queryValues();
    values.syncMethod = details.take(QStringLiteral("syncMethod")).toInt();
    auto operation = std::make_shared<TSNServerCommunicator>();
    operation->setScriptName(CloudScripts::address(CloudScripts::Script::SaveAppDetails, values));
    operation->setRequestType(TSNServerCommunicator::kRequestPost);
    operation->setAttributes(details);
    operation->setDelegate(this);
    operation->setDoneSelector([this](TSNServerCommunicator& finished) { appDetailsAreSaved(finished); });
    addOperationToOperationQueue(std::move(operation));
}

void TSNRequestManager::appDetailsAreSaved(TSNServerCommunicator& finished)
{
    const int saved = CloudJson::integerValue(finished.result(), QStringLiteral("save"));
    if (saved != kAccountMailSaved && saved != kAccountMailAlreadySaved)
        return;
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    store.setValue(false, CloudKeys::kUpgradeNeeded);
    store.synchronize();
}
