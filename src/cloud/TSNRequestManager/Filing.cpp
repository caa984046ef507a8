#include "cloud/TSNRequestManager.h"

#include "cloud/CloudJson.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/CloudSession.h"
#include "cloud/TSNServerCommunicator.h"
#include "model/EmailAddressCheck.h"
#include "model/TKUserDefaults.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcCloudFiling, "tessarin.cloud.filing")

const QString kFilingNewEmailId = QStringLiteral("strNewEmailId");
const QString kFilingPasswordTime = QStringLiteral("passwordTime");
// The scripts whose answers carry the time of the account's last password change.
const char* const kFilingPasswordTimeScripts[] = {"savePassword", "login", "deleteAccount", "saveSyncMethod"};

// A value that is there and not JSON null.
bool filingHasValue(const QVariantMap& answer, const QString& key)
{
    const QVariant value = answer.value(key);
    return value.isValid() && !value.isNull();
}

// A new account name becomes folder names: only an e-mail address that names one folder is taken.
bool filingIsAcceptableNewName(const QString& name)
{
    return EmailAddressCheck::checkForEmailValidity(name) && !name.contains(QLatin1Char('/'))
        && !name.contains(QChar(u'\0')) && name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

void TSNRequestManager::saveTheReturnValues(const TSNServerCommunicator& operation, const QString& emailId)
{
    const QVariant result = operation.answerHead();
    const QVariantMap answer = result.toMap();
    fileNewEmailId(answer);
    CloudLocalUsers* localUsers = users();
    const QString user = !emailId.isEmpty() ? emailId : localUsers != nullptr ? localUsers->defaultUser() : QString();
    if (result.typeId() != QMetaType::QVariantMap)
        return;
    const int code = CloudJson::authCode(result);
    fileSyncMethod(answer);
    fileAccountIdentifiers(answer);
    const QString script = operation.scriptName();
    if (answer.contains(kFilingPasswordTime)) {
        for (const char* name : kFilingPasswordTimeScripts) {
            if (script.contains(QLatin1String(name))) {
                setPasswordTimeStamp(answer.value(kFilingPasswordTime).toString());
                setPasswordTimeStamp();
                break;
            }
        }
    }
    fileStatusCode(operation, code, user);
}

void TSNRequestManager::fileNewEmailId(const QVariantMap& answer)
{
    const QVariant value = answer.value(kFilingNewEmailId);
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
        return;
    const QString newName = value.toString();
    CloudLocalUsers* localUsers = users();
    if (localUsers == nullptr || !filingIsAcceptableNewName(newName) || newName == localUsers->defaultUser()) {
        qCDebug(lcCloudFiling, "the new account name of an answer was not taken");
        return;
    }
    localUsers->changeDefaultUser(newName);
}

void TSNRequestManager::fileSyncMethod(const QVariantMap& answer)
{
    const int method = CloudJson::integerValue(answer, CloudKeys::kSyncMethod);
    if (method == 0)
        return;
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    const int stored = store.getSyncObjectForKey(CloudKeys::kSyncMethod).toInt();
    if ((stored == kSyncMethodWifi || stored == kSyncMethodNone) && method == kSyncMethodCloud) {
        setDoesRequireCloudSync(true);
        store.setValue(false, CloudKeys::kShouldEnableOfflineMode);
        store.synchronize();
    }
    store.setSyncValue(method, CloudKeys::kSyncMethod);
    store.setValue(method, CloudKeys::kReceivedStatus);
    if (CloudNotices* notices = CloudNotices::installed())
        notices->refreshSyncSettings();
}

void TSNRequestManager::fileAccountIdentifiers(const QVariantMap& answer)
{
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    if (filingHasValue(answer, CloudKeys::kIntReceivedRecords))
        store.setValue(CloudJson::integerValue(answer, CloudKeys::kIntReceivedRecords), CloudKeys::kIntReceivedRecords);
    for (const QString& key : {CloudKeys::kUuid, CloudKeys::kIp}) {
        const QVariant value = answer.value(key);
        if (value.typeId() == QMetaType::QString && !value.toString().isEmpty())
            store.setValue(value.toString(), key);
    }
    for (const QString& key : {CloudKeys::kInt2Factor, CloudKeys::kBool2Factor, CloudKeys::kInt2FactorUid}) {
        if (filingHasValue(answer, key))
            store.setValue(CloudJson::integerValue(answer, key), key);
    }
}

void TSNRequestManager::fileStatusCode(const TSNServerCommunicator& operation, int code, const QString& user)
{
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    switch (code) {
    case int(CloudAuth::Active):
    case int(CloudAuth::Refused):
    case int(CloudAuth::NoSuchUser):
    case int(CloudAuth::ActivationPending):
        store.setSyncValue(code, CloudKeys::kUserSubscriptionStatus, user);
        return;
    case int(CloudAuth::WrongCredentials):
        store.setValue(true, CloudKeys::kInCorrectAuth);
        return;
    case int(CloudAuth::PasswordChangedElsewhere):
        postStatus(int(CloudAuth::PasswordChangedElsewhere), CloudOperation::AccountAnswer);
        if (operation.userInfo().value(kEnableOffline).toBool()) {
            store.setValue(true, CloudKeys::kShouldEnableOfflineMode);
            store.synchronize();
        }
        return;
    default:
        return;
    }
}
