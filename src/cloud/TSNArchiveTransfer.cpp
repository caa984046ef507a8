#include "cloud/TSNArchiveTransfer.h"

#include "cloud/CloudWorkFolders.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcCloudArchiveTransfer, "tessarin.cloud.archive-transfer")

} // namespace

TSNArchiveTransfer::TSNArchiveTransfer(
    CloudScripts::Script script, const CloudScripts::QueryValues& values, QString archivePath)
    : m_archivePath(std::move(archivePath))
{
    setScriptName(CloudScripts::address(script, values));
    setRequestType(CloudScripts::format(script).requestType);
}

TSNArchiveTransfer::TSNArchiveTransfer(
    CloudScripts::Script script, const CloudScripts::QueryValues& values, QByteArray attachmentData)
    : m_attachmentData(std::move(attachmentData))
{
    setScriptName(CloudScripts::address(script, values));
    setRequestType(CloudScripts::format(script).requestType);
}

std::optional<CloudRequest> TSNArchiveTransfer::queuedRequest(const CloudSettings& settings) const
{
    std::optional<CloudRequest> request = buildRequest(settings, false);
    if (!request)
        return request;
    request->timeoutMs = kTimeoutMs;
    request->headers.clear();
    request->body.clear();
    if (request->post) {
        request->headers = {{"Content-Type", "application/zip"},
            {"Content-Length", QByteArray::number(m_attachmentData.size())}, {"Content-Disposition", "attachment"},
            {"filename", "Temp.zip"}};
        request->body = m_attachmentData;
    }
    return request;
}

void TSNArchiveTransfer::handleQueuedAnswer(const CloudResponse& response)
{
    if (!response.answered) {
        reportFailure(response.error);
        return;
    }
    if (response.status < 200 || response.status > 299) {
        qCInfo(lcCloudArchiveTransfer, "an archive transfer was answered with status %d", response.status);
        reportFailure({response.status, QStringLiteral("The service answered with an error status.")});
        return;
    }
    if (response.body.isEmpty())
        return;
    if (requestType() == kRequestGet) {
        if (m_archivePath.isEmpty() || !QDir().mkpath(QFileInfo(m_archivePath).path())
            || !AtomicFile::write(m_archivePath, response.body)) {
            reportFailure({0, QStringLiteral("The downloaded archive could not be written.")});
            return;
        }
    } else {
        storeAnswer(response.body);
    }
    routeAnswer();
}

void TSNArchiveTransfer::reportFailure(const CloudError& error)
{
    if (CloudAnswerSink* sink = delegate())
        sink->communicationError(error);
}

TSNAttachmentDownloader::TSNAttachmentDownloader(const CloudScripts::QueryValues& values)
    : TSNArchiveTransfer(CloudScripts::Script::GetAttachment, values,
        CloudWorkFolders::archivePath(CloudWorkFolders::attachmentDownlodingPath()))
{
}

TSNAttachmentUploader::TSNAttachmentUploader(const CloudScripts::QueryValues& values, QByteArray attachmentData)
    : TSNArchiveTransfer(CloudScripts::Script::SaveAttachment, values, std::move(attachmentData))
{
}

TSNCustomIconDownLoader::TSNCustomIconDownLoader(const CloudScripts::QueryValues& values)
    : TSNArchiveTransfer(CloudScripts::Script::GetCustomIcon, values,
        CloudWorkFolders::archivePath(CloudWorkFolders::customIconsDownloadPath()))
{
}

TSNCustomIconUploader::TSNCustomIconUploader(const CloudScripts::QueryValues& values, QByteArray attachmentData)
    : TSNArchiveTransfer(CloudScripts::Script::SaveCustomIcon, values, std::move(attachmentData))
{
}
