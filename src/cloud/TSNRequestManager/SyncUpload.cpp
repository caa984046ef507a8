#include "cloud/TSNRequestManager.h"

#include "cloud/CloudScripts.h"
#include "cloud/CloudSession.h"
#include "cloud/CloudTaskThreads.h"
#include "cloud/CloudUpload.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/DebugLogWriter.h"

#include <QJsonObject>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcCloudUpload, "tessarin.cloud.upload")

} // namespace

void TSNRequestManager::uploadSyncDataToServer(const QVariantMap& body)
{
    uploadSyncBody(body.value(QStringLiteral("records")).toMap().value(QStringLiteral("data")).toList().size(),
        [body](TSNServerCommunicator& operation) { operation.setAttributes(body); });
}

void TSNRequestManager::uploadSyncDataToServer(const QJsonObject& body)
{
    uploadSyncBody(body.value(QStringLiteral("records")).toObject().value(QStringLiteral("data")).toArray().size(),
        [body](TSNServerCommunicator& operation) { operation.setJsonAttributes(body); });
}

void TSNRequestManager::uploadSyncTextToServer(const QByteArray& text, qsizetype records)
{
    uploadSyncBody(records, [text](TSNServerCommunicator& operation) { operation.setWrittenBody(text); });
}

void TSNRequestManager::uploadSyncBody(qsizetype records, std::function<void(TSNServerCommunicator&)> setBody)
{
    if (!isNetworkReachable() || !shouldPerformCloudSync())
        return;
    DebugLogWriter::sharedWriter().writeObject(QStringLiteral("uploadSyncDataToServer : %1").arg(records));
    // The body may have been built on the GUI thread after an edit; the sign-in waits for its answer elsewhere.
    m_passThreads->start([this, setBody = std::move(setBody)] {
        CloudLocalUsers* localUsers = users();
        const QString user = localUsers != nullptr ? localUsers->defaultUser() : QString();
        // The account's password: the one typed in the cloud sign-in panel while it shows, else the master password.
        bool awaitsCode = false;
        if (!canLoginWithUserName(user, CloudSession::current().cloudSyncPassword(), nullptr, &awaitsCode))
            return;
        if (!awaitsCode) {
            queueSyncUpload(setBody);
            return;
        }
        // Let in without a session: the rows would go to nobody's account. They go once the mailed code was taken;
        // without it nothing is sent and the items stay flagged for the next pass.
        askForSecondFactor([this, setBody](bool accepted) {
            if (accepted) {
                queueSyncUpload(setBody);
                return;
            }
            qCInfo(lcCloudUpload, "the upload waits for a two-factor code that was not given; nothing was sent");
            postStatus(0, CloudOperation::Upload);
        });
    });
}

void TSNRequestManager::queueSyncUpload(const std::function<void(TSNServerCommunicator&)>& setBody)
{
    auto operation = std::make_shared<TSNServerCommunicator>();
    operation->setScriptName(CloudScripts::address(CloudScripts::Script::SaveSyncDiff, queryValues()));
    operation->setRequestType(TSNServerCommunicator::kRequestPost);
    setBody(*operation);
    operation->setDelegate(this);
    operation->setDoneSelector([this](TSNServerCommunicator& finished) { dataUploadDidFinish(finished); });
    addOperationToOperationQueue(std::move(operation));
}

void TSNRequestManager::dataUploadDidFinish(const TSNServerCommunicator& finished)
{
    sendAttachments();
    CloudUpload::clearCloudSyncFlagFromData(
        TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper(), finished.answerObject());
    postStatus(1, CloudOperation::Upload);
}

void TSNRequestManager::saveFavouriteRecord(const QVariantMap& favourite)
{
    if (!isNetworkReachable())
        return;
    auto operation = std::make_shared<TSNServerCommunicator>();
    operation->setScriptName(CloudScripts::address(CloudScripts::Script::SaveFavouriteRecord, queryValues()));
    operation->setRequestType(TSNServerCommunicator::kRequestPost);
    operation->setAttributes(favourite);
    operation->setDelegate(this);
    operation->setDoneSelector([this](TSNServerCommunicator& finished) { savedFavouriteRecordSuccessfully(finished); });
    addOperationToOperationQueue(std::move(operation));
}
