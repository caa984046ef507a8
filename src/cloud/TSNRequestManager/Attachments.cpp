#include "cloud/TSNRequestManager.h"

#include "cloud/CloudArchiveFiles.h"
#include "cloud/CloudArchives.h"
#include "cloud/CloudSession.h"
#include "cloud/CloudWorkFolders.h"
#include "cloud/TSNArchiveTransfer.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "platform/CloudSettings.h"

#include <QFile>

void TSNRequestManager::downloadRecordAttachment()
{
    if (!isNetworkReachable() || !shouldPerformCloudSync())
        return;
    auto operation = std::make_shared<TSNAttachmentDownloader>(queryValues());
    operation->setDelegate(this);
    operation->setDoneSelector([this](TSNServerCommunicator&) { attachmentDownloaded(); });
    addOperationToOperationQueue(std::move(operation));
}

bool TSNRequestManager::attachmentDownloaded()
{
    const CloudArchives::Applied applied = CloudArchives::unpackDownloadedAttachments();
    if (applied.unpacked) {
        CloudArchives::installDownloadedAttachments(
            TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper(), CloudSession::current().mPassword());
    }
    postStatus(applied.refused ? 0 : 1, CloudOperation::Attachments);
    return !applied.refused;
}

void TSNRequestManager::sendAttachments()
{
    if (!isNetworkReachable() || !shouldPerformCloudSync())
        return;
    const std::optional<QByteArray> archive = CloudArchiveFiles::readRegularFile(
        CloudWorkFolders::archivePath(CloudWorkFolders::attachmentuploadingPath()), CloudSettings::current().answerCap);
    if (!archive) {
        uploadCustomIconToServer();
        return;
    }
    auto operation = std::make_shared<TSNAttachmentUploader>(queryValues(), *archive);
    operation->setDelegate(this);
    operation->setDoneSelector([this](TSNServerCommunicator&) { attachmentUploaded(); });
    addOperationToOperationQueue(std::move(operation));
}

void TSNRequestManager::attachmentUploaded()
{
    uploadCustomIconToServer();
    postStatus(1, CloudOperation::Attachments);
    QFile::remove(CloudWorkFolders::archivePath(CloudWorkFolders::attachmentuploadingPath()));
}
