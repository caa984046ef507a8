#include "cloud/TSNRequestManager.h"

#include "cloud/CloudJson.h"
#include "cloud/CloudWorkerThread.h"
#include "cloud/CredentialCipher.h"
#include "cloud/SharedRecords.h"
#include "cloud/TSNServerCommunicator.h"
#include "facade/CloudHooks.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "platform/CloudSettings.h"

#include <cmath>

namespace {

const QString kSharingStatus = QStringLiteral("intStatus");
const QString kSharingErrorMessage = QStringLiteral("strErrorMsg");
const QString kSharingReferenceId = QStringLiteral("intReferenceId");

bool sharingHasValue(const QVariantMap& answer, const QString& key)
{
    const QVariant value = answer.value(key);
    return value.isValid() && !value.isNull();
}

// The reference id as a 64-bit integer, exactly: a JSON integer or a decimal text stays as it is.
qint64 sharingReferenceId(const QVariant& referenceID)
{
    if (referenceID.typeId() == QMetaType::Double) {
        // A double that no 64-bit integer holds names no package.
        const double value = referenceID.toDouble();
        return std::isfinite(value) && std::fabs(value) < 9.2e18 ? qint64(value) : 0;
    }
    if (referenceID.typeId() == QMetaType::QString)
        return referenceID.toString().trimmed().toLongLong();
    return referenceID.toLongLong();
}

} // namespace

std::optional<QVariantMap> TSNRequestManager::sendUnfiledRequest(
    CloudScripts::Script script, const std::optional<QVariantMap>& body, const CloudScripts::QueryValues& values)
{
    TSNServerCommunicator operation;
    operation.setScriptName(CloudScripts::address(script, values));
    operation.setRequestType(CloudScripts::format(script).requestType);
    if (body)
        operation.setAttributes(*body);
    operation.setDelegate(this);
    if (!operation.sendSynchronousRequest())
        return std::nullopt;
    return operation.result().toMap();
}

int TSNRequestManager::shareRecordsSecurely(const QVariantMap& body)
{
    if (!isNetworkReachable())
        return 0;
    const std::optional<QVariantMap> answer =
        sendUnfiledRequest(CloudScripts::Script::SendRecords, body, queryValues());
    if (!answer || !sharingHasValue(*answer, kSharingStatus))
        return -1;
    return CloudJson::integerValue(*answer, kSharingStatus);
}

std::optional<QVariantList> TSNRequestManager::receivedRecordsSummary()
{
    if (!isNetworkReachable())
        return std::nullopt;
    const std::optional<QVariantMap> answer =
        sendUnfiledRequest(CloudScripts::Script::ReceiveRecordSummary, std::nullopt, queryValues());
    return answer ? SharedRecords::receivedRecordsSummary(*answer) : QVariantList();
}

std::optional<QString> TSNRequestManager::receiveRecordDetailsForReferenceID(
    const QVariant& referenceID, const QString& password)
{
    if (!isNetworkReachable())
        return std::nullopt;
    const std::optional<CredentialCipher> cipher = CredentialCipher::withKey(CloudSettings::current().credentialKey);
    if (!cipher)
        return std::nullopt;
    const QVariantMap body{{kSharingReferenceId, sharingReferenceId(referenceID)},
        {QStringLiteral("strTmpPwd"), cipher->encipher(password)}};
    const std::optional<QVariantMap> answer =
        sendUnfiledRequest(CloudScripts::Script::ReceiveRecordDetails, body, queryValues());
    if (!answer)
        return std::nullopt;
    if (CloudJson::integerValue(*answer, kSharingStatus) != 0) {
        sharedRecordsDataGotDownloaded(answer->value(QStringLiteral("arrRecordDetails")).toMap(), password);
        return QString();
    }
    // Only a message tells the person something; without one nothing was imported and nothing said why.
    const QVariant message = answer->value(kSharingErrorMessage);
    if (message.typeId() != QMetaType::QString)
        return std::nullopt;
    return message.toString();
}

int TSNRequestManager::receiveRecordDelete(const QVariant& referenceID)
{
    if (!isNetworkReachable())
        return 0;
    const QVariantMap body{{kSharingReferenceId, sharingReferenceId(referenceID)}};
    const std::optional<QVariantMap> answer =
        sendUnfiledRequest(CloudScripts::Script::ReceiveRecordDelete, body, queryValues());
    return answer ? CloudJson::integerValue(*answer, kSharingStatus) : 0;
}

void TSNRequestManager::sharedRecordsDataGotDownloaded(const QVariantMap& package, const QString& password)
{
    TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    const SharedRecords::AbsoluteClock clock =
        m_sharedRecordsClock ? m_sharedRecordsClock : SharedRecords::AbsoluteClock(SharedRecords::absoluteSecondsNow);
    m_sharedRecordsImported.store(SharedRecords::importPackage(facade, package, password, clock).records);
    // The imported records reach the account's own cloud data too, built off the caller's thread.
    QMutexLocker locker(&m_sharedRecordsLock);
    if (!m_sharedRecordsUploads)
        m_sharedRecordsUploads = std::make_unique<CloudWorkerThread>(QStringLiteral("Shared records upload"));
    m_sharedRecordsUploads->post([&facade] { CloudHooks::uploadDataToTheCloud(facade); });
}

void TSNRequestManager::setSharedRecordsClockForTesting(std::function<std::int64_t()> clock)
{
    m_sharedRecordsClock = std::move(clock);
}

void TSNRequestManager::waitForSharedRecordsUploads()
{
    CloudWorkerThread* uploads = nullptr;
    {
        QMutexLocker locker(&m_sharedRecordsLock);
        uploads = m_sharedRecordsUploads.get();
    }
    // The thread runs its tasks in order: once an empty one has run, every upload before it has.
    if (uploads != nullptr)
        uploads->postAndWait([] {});
}
