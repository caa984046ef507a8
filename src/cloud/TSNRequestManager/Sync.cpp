#include "cloud/TSNRequestManager.h"

#include "cloud/CloudArchiveFiles.h"
#include "cloud/CloudArchives.h"
#include "cloud/CloudDownload.h"
#include "cloud/CloudJson.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/CloudSession.h"
#include "cloud/CloudTaskThreads.h"
#include "cloud/CloudUpload.h"
#include "cloud/CloudWorkFolders.h"
#include "cloud/TSNArchiveTransfer.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/DebugLogWriter.h"
#include "model/TKUserDefaults.h"
#include "platform/CloudSettings.h"
#include "platform/FileTree.h"
#include "platform/Scheduler.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcCloudSyncPass, "tessarin.cloud.sync")

// The download waits a moment, so that a burst of edits is fetched by one pass; the save after it waits too.
constexpr std::int64_t kSyncPassDownloadDelayMs = 300;
constexpr std::int64_t kSyncPassSaveDelayMs = 200;
// Codes a refused download reports as plain failure.
constexpr int kSyncPassUnreportedCode = 11;
constexpr int kSyncPassLargestReportedCode = 16;

// A queued step that sends nothing: it runs its call on the queue's thread in queue order, after everything queued
// before it has ended (answered, failed or empty), and is skipped when the queue is cancelled.
class SyncPassCheckpoint final : public TSNServerCommunicator {
public:
    explicit SyncPassCheckpoint(std::function<void()> call)
        : m_call(std::move(call))
    {
    }

protected:
    std::optional<CloudRequest> queuedRequest(const CloudSettings&) const override
    {
        m_call();
        return std::nullopt;
    }

private:
    std::function<void()> m_call;
};

} // namespace

// One pass from its applied download on: its answer's time, and whether its attachment and icon downloads were
// applied, so that its last sync time is stored only once they were.
struct TSNRequestManager::SyncPass {
    // Hears the transport failures of the pass's downloads: reported as any other, and the pass remembers them.
    class DownloadDelegate final : public CloudAnswerSink {
    public:
        DownloadDelegate(TSNRequestManager& manager, SyncPass& pass)
            : m_manager(manager)
            , m_pass(pass)
        {
        }
        void sessionExpired() override { m_manager.sessionExpired(); }
        void saveTheReturnValues(const TSNServerCommunicator& operation, const QString& emailId) override
        {
            m_manager.saveTheReturnValues(operation, emailId);
        }
        void passwordChangedOnServer() override { m_manager.passwordChangedOnServer(); }
        void communicationError(const CloudError& error) override
        {
            m_pass.failDownloads();
            m_manager.communicationError(error);
        }

    private:
        TSNRequestManager& m_manager;
        SyncPass& m_pass;
    };

    SyncPass(TSNRequestManager& manager, QString stamp)
        : timeStamp(std::move(stamp))
        , delegate(manager, *this)
    {
    }

    void failDownloads()
    {
        QMutexLocker locker(&lock);
        failed = true;
    }

    const QString timeStamp;
    DownloadDelegate delegate;
    QMutex lock;
    bool failed = false; // a download got no answer, a status outside 2xx, a refused archive, or an unsaved download
    bool downloaded = false; // both downloads ended without failing
    bool storeWanted = false; // an icon step ended before the downloads did
};

void TSNRequestManager::downloadSyncData()
{
    m_downloadRequests.fetch_add(1);
    if (!isNetworkReachable())
        return;
    const std::weak_ptr<std::atomic<TSNRequestManager*>> self = m_self;
    Scheduler::instance().callAfter(
        kSyncPassDownloadDelayMs,
        [self] {
            const std::shared_ptr<std::atomic<TSNRequestManager*>> alive = self.lock();
            TSNRequestManager* manager = alive ? alive->load() : nullptr;
            if (manager == nullptr || !manager->isNetworkReachable() || !manager->shouldPerformCloudSync())
                return;
            auto operation = std::make_shared<TSNServerCommunicator>();
            operation->setScriptName(CloudScripts::address(CloudScripts::Script::GetSyncDiff, manager->queryValues()));
            operation->setRequestType(TSNServerCommunicator::kRequestGet);
            operation->setDelegate(manager);
            operation->setDoneSelector(
                [manager](TSNServerCommunicator& finished) { manager->dataDownloadDidFinish(finished); });
            manager->addOperationToOperationQueue(std::move(operation));
        },
        Scheduler::Mode::Modal);
}

void TSNRequestManager::dataDownloadDidFinish(const TSNServerCommunicator& finished)
{
    DebugLogWriter::sharedWriter().writeObject(QStringLiteral("dataDownloadDidFinish"));
    // The rows are read from the parsed answer as they are; only its codes and time are converted.
    const QVariant head = finished.answerHead();
    const QVariantMap answer = head.toMap();
    const bool hasTimeStamp = answer.contains(QStringLiteral("timeStamp"));
    const QString timeStamp = answer.value(QStringLiteral("timeStamp")).toString();
    setLastUpdatedTimestamp(timeStamp);
    const int auth = CloudJson::authCode(head);
    int code = 0;
    if (auth != 0 && CloudJson::integerValue(head, QStringLiteral("timeStamp")) != 0) {
        if (auth != int(CloudAuth::Active)) {
            code = auth == kSyncPassUnreportedCode || auth > kSyncPassLargestReportedCode ? 0 : auth;
        } else {
            const QJsonObject rows = finished.answerObject();
            const auto countOf = [&rows](const char* member) {
                return rows.value(QLatin1String(member)).toObject().value(QStringLiteral("data")).toArray().size();
            };
            DebugLogWriter::sharedWriter().writeObject(QStringLiteral("dataDownloadDidFinish - r : %1, c: %2, t: %3")
                                                           .arg(countOf("records"))
                                                           .arg(countOf("categories"))
                                                           .arg(countOf("types")));
            TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
            const CloudDownload::Applied applied =
                CloudDownload::applyDownload(facade, rows, CloudSession::current().mPassword());
            qCInfo(lcCloudSyncPass, "download applied: %d rows, %d refused", applied.applied, applied.refused);
            const auto pass = std::make_shared<SyncPass>(*this, timeStamp);
            // Types and categories that did not reach the file stand only in memory until a later save: the pass's
            // time is not stored, so the next pass asks for them again rather than never.
            if (!applied.saved) {
                qCWarning(lcCloudSyncPass, "the downloaded types and categories could not be saved");
                pass->failDownloads();
            }
            {
                QMutexLocker locker(&m_passLock);
                m_pass = pass;
            }
            queuePassDownloads(pass);
            // The upload is built off the queue's thread, so the queue goes on with the downloads meanwhile.
            m_passThreads->start([this] {
                if (!isNetworkReachable() || !shouldPerformCloudSync())
                    return;
                CloudUpload::uploadDataToTheCloud(TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper(),
                    CloudSession::current().mPassword(),
                    [this](const CloudUpload::Body& body) { uploadSyncTextToServer(body.text, body.records); });
            });
            uploadCustomIconToServer();
            Scheduler::instance().callAfter(
                kSyncPassSaveDelayMs,
                [] {
                    if (TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().saveToDataBase()
                        != FacadeResult::Success)
                        qCWarning(lcCloudSyncPass, "the database could not be saved after a download");
                },
                Scheduler::Mode::Modal);
            code = 1;
        }
    }
    postStatus(hasTimeStamp ? code : 0, CloudOperation::Download);
}

void TSNRequestManager::queuePassDownloads(const std::shared_ptr<SyncPass>& pass)
{
    if (!isNetworkReachable() || !shouldPerformCloudSync()) {
        pass->failDownloads();
        return;
    }
    const CloudScripts::QueryValues values = queryValues();
    auto attachments = std::make_shared<TSNAttachmentDownloader>(values);
    attachments->setDelegate(&pass->delegate);
    attachments->setDoneSelector([this, pass](TSNServerCommunicator&) {
        if (!attachmentDownloaded())
            pass->failDownloads();
    });
    addOperationToOperationQueue(std::move(attachments));
    auto icons = std::make_shared<TSNCustomIconDownLoader>(values);
    icons->setDelegate(&pass->delegate);
    icons->setDoneSelector([this, pass](TSNServerCommunicator&) {
        if (!customIconDownloaded())
            pass->failDownloads();
    });
    addOperationToOperationQueue(std::move(icons));
    addBackgoundOperationToOperationQueue(std::make_shared<SyncPassCheckpoint>([this, pass] {
        bool store = false;
        {
            QMutexLocker locker(&pass->lock);
            pass->downloaded = !pass->failed;
            store = pass->downloaded && pass->storeWanted;
        }
        if (store) {
            setLastSyncTime(pass->timeStamp);
            TKUserDefaults::standardUserDefaults().synchronize();
        }
    }));
}

std::shared_ptr<TSNRequestManager::SyncPass> TSNRequestManager::currentPass() const
{
    QMutexLocker locker(&m_passLock);
    return m_pass;
}

void TSNRequestManager::storePassTimeWhenDownloaded(const std::shared_ptr<SyncPass>& pass)
{
    if (!pass)
        return;
    {
        QMutexLocker locker(&pass->lock);
        if (pass->failed)
            return;
        if (!pass->downloaded) {
            pass->storeWanted = true;
            return;
        }
    }
    setLastSyncTime(pass->timeStamp);
}

void TSNRequestManager::getCustomIcon()
{
    if (!isNetworkReachable() || !shouldPerformCloudSync())
        return;
    auto operation = std::make_shared<TSNCustomIconDownLoader>(queryValues());
    operation->setDelegate(this);
    operation->setDoneSelector([this](TSNServerCommunicator&) { customIconDownloaded(); });
    addOperationToOperationQueue(std::move(operation));
}

bool TSNRequestManager::customIconDownloaded()
{
    const CloudArchives::Applied applied =
        CloudArchives::applyDownloadedIcons(TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper());
    qCInfo(lcCloudSyncPass, "%d downloaded icons installed", applied.installed);
    TKUserDefaults::standardUserDefaults().synchronize();
    postStatus(applied.refused ? 0 : 1, CloudOperation::IconsDownloaded);
    return !applied.refused;
}

void TSNRequestManager::uploadCustomIconToServer()
{
    m_customIconUploadRequests.fetch_add(1);
    const QString syncFolder =
        TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().pathToCustomCloudSyncIconFolder();
    const QString folder = CloudWorkFolders::customIconsuploadingPath();
    // An archive without icons is nothing to upload: the pass ends at the next step.
    if (syncFolder.isEmpty() || !CloudArchives::updateTheCustomIconFolderPath(syncFolder)
        || QDir(folder).isEmpty(QDir::Files | QDir::NoDotAndDotDot))
        FileTree::removeRecursively(QFileInfo(folder).path());
    saveCustomIcon();
}

void TSNRequestManager::saveCustomIcon()
{
    if (!isNetworkReachable() || !shouldPerformCloudSync())
        return;
    const std::optional<QByteArray> archive =
        CloudArchiveFiles::readRegularFile(CloudWorkFolders::archivePath(CloudWorkFolders::customIconsuploadingPath()),
            CloudSettings::current().answerCap);
    const std::shared_ptr<SyncPass> pass = currentPass();
    if (!archive) {
        storePassTimeWhenDownloaded(pass);
        TKUserDefaults::standardUserDefaults().synchronize();
        return;
    }
    auto operation = std::make_shared<TSNCustomIconUploader>(queryValues(), *archive);
    operation->setDelegate(this);
    operation->setDoneSelector([this](TSNServerCommunicator& finished) { customIconUploaded(finished); });
    addOperationToOperationQueue(std::move(operation));
}

void TSNRequestManager::customIconUploaded(const TSNServerCommunicator& finished)
{
    const int removed = CloudArchives::removeAcceptedIcons(
        finished.result(), TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().pathToCustomCloudSyncIconFolder());
    qCInfo(lcCloudSyncPass, "%d uploaded icons accepted", removed);
    postStatus(1, CloudOperation::IconsUploaded);
    storePassTimeWhenDownloaded(currentPass());
    TKUserDefaults::standardUserDefaults().synchronize();
    FileTree::removeRecursively(QFileInfo(CloudWorkFolders::customIconsuploadingPath()).path());
}

void TSNRequestManager::savedFavouriteRecordSuccessfully(const TSNServerCommunicator& finished)
{
    postNotificationNameWithDictionary(finished.result().toMap());
}

QVariantMap TSNRequestManager::getRecordIdsForExport()
{
    if (!isNetworkReachable() || !shouldPerformCloudSync())
        return {};
    TSNServerCommunicator operation;
    operation.setScriptName(CloudScripts::address(CloudScripts::Script::GetRecordIds, queryValues()));
    operation.setRequestType(TSNServerCommunicator::kRequestGet);
    operation.setIsSynchronousRequest(true);
    if (!operation.sendSynchronousRequest())
        return {};
    return operation.result().toMap().value(QStringLiteral("records")).toMap();
}
