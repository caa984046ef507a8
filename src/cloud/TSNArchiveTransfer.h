#pragma once

#include "cloud/CloudScripts.h"
#include "cloud/TSNServerCommunicator.h"

#include <QByteArray>
#include <QString>

// The queued operations that carry the cloud service's zip archives, on the queue's connection code with requests
// of their own: a GET of the archive, or a POST of `attachmentData` with the headers "Content-Type"
// "application/zip", "Content-Length", "Content-Disposition" "attachment" and "filename" "Temp.zip", in that order,
// within 60 seconds. Their answers are never filed nor routed by "auth". No answer, or one whose status lies outside
// 200-299, calls only the delegate's communicationError, and nothing is written or parsed; an empty answer ends the
// operation without a call. A downloader writes the answer as its archive (the folders above it made, an earlier
// archive replaced) before the done selector runs; an uploader parses the answer as JSON into `result`.
class TSNArchiveTransfer : public TSNServerCommunicator {
public:
    static constexpr int kTimeoutMs = 60000;

    QString archivePath() const { return m_archivePath; }
    QByteArray attachmentData() const { return m_attachmentData; }

protected:
    // A downloader into the archive path.
    TSNArchiveTransfer(CloudScripts::Script script, const CloudScripts::QueryValues& values, QString archivePath);
    // An uploader of the archive's bytes.
    TSNArchiveTransfer(CloudScripts::Script script, const CloudScripts::QueryValues& values, QByteArray attachmentData);

    std::optional<CloudRequest> queuedRequest(const CloudSettings& settings) const override;
    void handleQueuedAnswer(const CloudResponse& response) override;
    void reportFailure(const CloudError& error) override;

private:
    QString m_archivePath;
    QByteArray m_attachmentData;
};

// "getAttachment.php" into the attachment download archive.
class TSNAttachmentDownloader final : public TSNArchiveTransfer {
public:
    explicit TSNAttachmentDownloader(const CloudScripts::QueryValues& values);
};

// "saveAttachment.php" with the attachment upload archive.
class TSNAttachmentUploader final : public TSNArchiveTransfer {
public:
    TSNAttachmentUploader(const CloudScripts::QueryValues& values, QByteArray attachmentData);
};

// "getCustomIcon.php" into the icon download archive.
class TSNCustomIconDownLoader final : public TSNArchiveTransfer {
public:
    explicit TSNCustomIconDownLoader(const CloudScripts::QueryValues& values);
};

// "saveCustomIcon.php" (with "platformid") with the icon upload archive.
class TSNCustomIconUploader final : public TSNArchiveTransfer {
public:
    TSNCustomIconUploader(const CloudScripts::QueryValues& values, QByteArray attachmentData);
};
