#include "cloud/TSNRequestManager.h"

#include "cloud/CloudBackupList.h"
#include "cloud/CloudJson.h"
#include "cloud/CloudSession.h"
#include "cloud/CredentialCipher.h"
#include "platform/CloudSettings.h"

namespace {

const QString kBackupStatus = QStringLiteral("intStatus");
const QString kBackupList = QStringLiteral("bkupList");
const QString kBackupFileId = QStringLiteral("fileId");
const QString kBackupLock = QStringLiteral("lock");
constexpr int kBackupSucceeded = 1;

// The answer's "intStatus" as an integer; -1 when no answer came or it carries none (or null).
int backupStatus(const std::optional<QVariantMap>& answer)
{
    if (!answer)
        return -1;
    const QVariant status = answer->value(kBackupStatus);
    if (!status.isValid() || status.isNull())
        return -1;
    return CloudJson::integerValue(*answer, kBackupStatus);
}

std::optional<QVariantMap> backupListOf(const std::optional<QVariantMap>& answer)
{
    if (backupStatus(answer) != kBackupSucceeded)
        return std::nullopt;
    return CloudBackupList::fromAnswer(answer->value(kBackupList));
}

} // namespace

std::optional<QVariantMap> TSNRequestManager::backupBody(const QList<QPair<QString, QString>>& plainFields) const
{
    const std::optional<CredentialCipher> cipher = CredentialCipher::withKey(CloudSettings::current().credentialKey);
    if (!cipher)
        return std::nullopt;
    CloudLocalUsers* localUsers = users();
    QVariantMap body{
        {QStringLiteral("userName"), cipher->encipher(localUsers != nullptr ? localUsers->defaultUser() : QString())}};
    for (const auto& [key, value] : plainFields)
        body.insert(key, CredentialCipher::plainField(value));
    return body;
}

std::optional<QVariantMap> TSNRequestManager::fetchDashboardDetailsFromDate(
    const QString& fromMonth, const QString& toMonth)
{
    if (!isNetworkReachable())
        return std::nullopt;
    const std::optional<QVariantMap> body = backupBody({{QStringLiteral("dateFrom"), fromMonth},
        {QStringLiteral("dateTo"), toMonth}, {QStringLiteral("refresh"), QStringLiteral("1")}});
    if (!body)
        return std::nullopt;
    const std::optional<QVariantMap> answer = sendUnfiledRequest(CloudScripts::Script::DashboardRecords, body, {});
    if (backupStatus(answer) != kBackupSucceeded)
        return std::nullopt;
    return answer;
}

std::optional<QVariantMap> TSNRequestManager::fetchListOfBackups()
{
    if (!isNetworkReachable())
        return std::nullopt;
    const std::optional<QVariantMap> body = backupBody({});
    if (!body)
        return std::nullopt;
    return backupListOf(sendUnfiledRequest(CloudScripts::Script::BackupList, body, {}));
}

void TSNRequestManager::fetchListOfBackupsAsyncWithCompletion(TSNServerCommunicator::Completion completion)
{
    if (!isNetworkReachable())
        return;
    const std::optional<QVariantMap> body = backupBody({});
    if (!body)
        return;
    auto operation = std::make_shared<TSNServerCommunicator>();
    operation->setScriptName(CloudScripts::address(CloudScripts::Script::BackupList, {}));
    operation->setRequestType(TSNServerCommunicator::kRequestPost);
    operation->setAttributes(*body);
    operation->setDelegate(this);
    operation->setOnCompletion(std::move(completion));
    operation->setDoneSelector([this](TSNServerCommunicator& finished) { backupFetchFinished(finished); });
    // A background fetch: the synchronisation indicators stay still for it.
    addBackgoundOperationToOperationQueue(std::move(operation));
}

void TSNRequestManager::backupFetchFinished(TSNServerCommunicator& finished)
{
    if (const TSNServerCommunicator::Completion& completion = finished.onCompletion())
        completion(finished.result());
}

std::optional<QVariantMap> TSNRequestManager::markCurrentDBToBeMaster()
{
    if (!isNetworkReachable())
        return std::nullopt;
    const std::optional<QVariantMap> body = backupBody({{kBackupLock, QStringLiteral("1")}});
    if (!body)
        return std::nullopt;
    return backupListOf(sendUnfiledRequest(CloudScripts::Script::BackupRecords, body, {}));
}

int TSNRequestManager::lockUnlockBackupWithFileID(const QString& fileID, const QString& locking)
{
    if (!isNetworkReachable())
        return 0;
    const std::optional<QVariantMap> body = backupBody({{kBackupFileId, fileID}, {kBackupLock, locking}});
    if (!body)
        return 0;
    return backupStatus(sendUnfiledRequest(CloudScripts::Script::BackupLock, body, {}));
}

std::optional<QVariantMap> TSNRequestManager::downloadQRFForFileID(const QString& fileID, const QString& filePassword)
{
    if (!isNetworkReachable())
        return std::nullopt;
    std::optional<QVariantMap> body = backupBody({});
    const std::optional<CredentialCipher> cipher = CredentialCipher::withKey(CloudSettings::current().credentialKey);
    if (!body || !cipher)
        return std::nullopt;
    // The passwords travel in the default C-string encoding, as the service's password checks read them.
    body->insert(QStringLiteral("pwd"),
        cipher->encipher(CloudSession::current().cloudSyncPassword(), CredentialCipher::Encoding::DefaultCString));
    body->insert(QStringLiteral("pwdQrf"), cipher->encipher(filePassword, CredentialCipher::Encoding::DefaultCString));
    body->insert(kBackupFileId, CredentialCipher::plainField(fileID));
    return sendUnfiledRequest(CloudScripts::Script::BackupDownload, body, {});
}

int TSNRequestManager::restoreBackupWithFileID(const QString& fileID)
{
    if (!isNetworkReachable())
        return 0;
    const std::optional<QVariantMap> body = backupBody({{kBackupFileId, fileID}});
    if (!body)
        return 0;
    return backupStatus(sendUnfiledRequest(CloudScripts::Script::BackupRestore, body, {}));
}
