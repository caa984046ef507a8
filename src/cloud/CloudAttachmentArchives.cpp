#include "cloud/CloudArchives.h"

#include "cloud/CloudArchiveFiles.h"
#include "cloud/CloudCells.h"
#include "cloud/CloudJson.h"
#include "cloud/CloudWorkFolders.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/ArchiveNameChecks.h"
#include "model/BlowfishWrapper.h"
#include "platform/FileTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcCloudAttachmentArchives, "tessarin.cloud.attachments")

// The definition of a downloaded attachment archive is a few hundred bytes per row.
constexpr qint64 kAttachmentDefinitionBytes = CloudArchives::kMaxEntries * 4096;

// What a record sends of its attachment: its file, zipped under the decimal record id, and the definition row.
struct AttachmentUpload {
    QString entryName;
    QString source;
    QString passKey;
    QString name;
    double timeStamp = 0;
};

// None when the dictionary lacks a value or the record's attachment file is missing or empty.
std::optional<AttachmentUpload> attachmentUpload(TessarinDataBaseWrapper& facade, const QVariantMap& record)
{
    bool isNumber = false;
    const qulonglong givenID = record.value(kRecordUniqueID).toULongLong(&isNumber);
    const std::optional<quint32> id =
        isNumber && givenID <= 0xFFFFFFFFull ? std::optional<quint32>(quint32(givenID)) : std::nullopt;
    const QVariantMap attachment = record.value(kKeyAttachment).toMap();
    const QString passKey = attachment.value(kAttachmentPasskey).toString();
    const QString name = attachment.value(kAttachmentName).toString();
    if (!id || passKey.isEmpty() || name.isEmpty() || !record.contains(kItemTimestamp))
        return std::nullopt;
    const QString source = facade.completePathToAttachmentsWithRecordUID(QString::number(*id, 16));
    const QFileInfo info(source);
    if (source.isEmpty() || info.isSymLink() || !info.isFile() || info.size() < 1) {
        qCInfo(lcCloudAttachmentArchives, "an attachment file to send is missing; its row is left out");
        return std::nullopt;
    }
    return AttachmentUpload{QString::number(*id), source, passKey, name, record.value(kItemTimestamp).toDouble()};
}

} // namespace

namespace CloudArchives {

bool saveAttachemntToSendToServer(
    TessarinDataBaseWrapper& facade, const QVariantList& records, const QString& masterPassword)
{
    const QString folder = CloudWorkFolders::attachmentuploadingPath();
    const QString archive = CloudWorkFolders::archivePath(folder);
    if (folder.isEmpty())
        return false;
    QFile::remove(archive);
    // Files an interrupted pass left in the work folder never travel.
    FileTree::removeRecursively(folder);
    std::vector<AttachmentUpload> uploads;
    for (const QVariant& record : records) {
        if (std::optional<AttachmentUpload> upload = attachmentUpload(facade, record.toMap()))
            uploads.push_back(std::move(*upload));
    }
    if (uploads.empty() || !QDir().mkpath(QFileInfo(archive).absolutePath()))
        return false;

    // The files go in straight from the attachment folder, in the order of their names (the first record of an id
    // sends its file); they are enciphered, so deflating them would gain nothing.
    std::vector<std::size_t> order(uploads.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&uploads](std::size_t a, std::size_t b) {
        return uploads[a].entryName.toLatin1() < uploads[b].entryName.toLatin1();
    });
    ZipArchive::WorkArchive zip(archive);
    std::vector<bool> stored(uploads.size(), false);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const AttachmentUpload& upload = uploads[order[i]];
        if (i > 0 && upload.entryName == uploads[order[i - 1]].entryName)
            continue;
        stored[order[i]] =
            zip.addFile(upload.entryName, upload.source, ZipArchive::Compression::None) == ZipArchive::Result::Ok;
    }
    const BlowfishWrapper key(masterPassword);
    QVariantList rows;
    for (std::size_t i = 0; i < uploads.size(); ++i) {
        if (stored[i])
            rows.append(QVariant(
                QVariantList{CloudCells::plain(uploads[i].entryName), CloudCells::enciphered(uploads[i].passKey, key),
                    CloudCells::enciphered(uploads[i].name, key), CloudCells::timeStamp(uploads[i].timeStamp)}));
    }
    if (rows.isEmpty())
        return false;
    const QVariantMap definition{{QStringLiteral("def"), kAttachmentColumns}, {QStringLiteral("data"), rows}};
    QString why;
    if (zip.addBytes(kDefinitionFile, CloudJson::write(definition), ZipArchive::Compression::Default)
            != ZipArchive::Result::Ok
        || zip.finish(&why) != ZipArchive::Result::Ok) {
        qCWarning(lcCloudAttachmentArchives, "Unable to zip the attachments: %s", qPrintable(why));
        return false;
    }
    return true;
}

namespace {

// The download a definition row asks for (the record's id, name and key, and the unpacked file), when the row is
// whole, its record exists and its file is a regular file of at least one byte. A file sent with a record older than
// the one here is left out, as that record's row is: the service hands back every file sent since the last pass, this
// installation's own among them, and the download comes before the upload of an attachment replaced or removed here.
std::optional<QVariantMap> downloadOfRow(
    TessarinDataBaseWrapper& facade, const QVariant& row, const QString& folder, const BlowfishWrapper& key)
{
    const QVariantList cells = row.toList();
    if (row.typeId() != QMetaType::QVariantList || cells.size() < 3) {
        qCInfo(lcCloudAttachmentArchives, "attachment dictionary from server is not proper.");
        return std::nullopt;
    }
    const std::optional<quint32> id = ArchiveNameChecks::decimalEntryNumber(CloudCells::readPlain(cells[0].toString()));
    if (!id || facade.seacrchIndexFroRecordWithDuid(*id) == TessarinDataBaseWrapper::kNoRecordIndex)
        return std::nullopt;
    // A row without its time (0 when missing) cannot be older.
    const double sent = cells.size() > 3 ? CloudCells::readTimeStamp(cells[3].toString()) : 0;
    if (sent > 0 && sent < facade.listedRecordTimestamp(*id).value_or(0)) {
        qCInfo(lcCloudAttachmentArchives, "a downloaded attachment is older than its record here; left out");
        return std::nullopt;
    }
    const QString file = QDir(folder).filePath(QString::number(*id));
    const QFileInfo info(file);
    const QString passKey = CloudCells::readEnciphered(cells[1].toString(), key);
    const QString name = CloudCells::readEnciphered(cells[2].toString(), key);
    if (info.isSymLink() || !info.isFile() || info.size() < 1 || passKey.isEmpty() || name.isEmpty())
        return std::nullopt;
    return QVariantMap{{kRecordUniqueID, *id}, {kAttachmentName, name}, {kAttachmentPasskey, passKey},
        {kDownLoadedAttachmentPath, file}};
}

} // namespace

bool updateRecordWithAttachment(
    TessarinDataBaseWrapper& facade, const QVariant& row, const QString& folder, const QString& masterPassword)
{
    const std::optional<QVariantMap> download = downloadOfRow(facade, row, folder, BlowfishWrapper(masterPassword));
    if (!download)
        return false;
    const bool installed = facade.addAttachmentDataFromDictionary(*download);
    QFile::remove(download->value(kDownLoadedAttachmentPath).toString());
    return installed;
}

Applied unpackDownloadedAttachments(const ZipArchive::Limits& limits)
{
    Applied applied;
    const QString folder = CloudWorkFolders::attachmentDownlodingPath();
    const QString archive = CloudWorkFolders::archivePath(folder);
    const bool present = QFileInfo::exists(archive) || QFileInfo(archive).isSymLink();
    applied.unpacked = CloudArchiveFiles::unpackFresh(archive, folder, limits);
    applied.refused = present && !applied.unpacked;
    return applied;
}

int installDownloadedAttachments(TessarinDataBaseWrapper& facade, const QString& masterPassword)
{
    const QString folder = CloudWorkFolders::attachmentDownlodingPath();
    const BlowfishWrapper key(masterPassword);
    QList<QVariantMap> downloads;
    for (const QVariant& row : CloudArchiveFiles::definitionRows(folder, kAttachmentDefinitionBytes)) {
        if (std::optional<QVariantMap> download = downloadOfRow(facade, row, folder, key))
            downloads.append(std::move(*download));
    }
    // The unpacked files are taken, not copied, and flushed together.
    const int installed = downloads.isEmpty() ? 0 : facade.addAttachmentDataFromDictionaries(downloads);
    // The downloaded files wait beside the database until a save stores the records naming them.
    if (installed > 0 && facade.saveToDataBase() != FacadeResult::Success)
        qCWarning(lcCloudAttachmentArchives, "the downloaded attachments could not be saved");
    FileTree::removeRecursively(folder);
    return installed;
}

Applied applyDownloadedAttachments(
    TessarinDataBaseWrapper& facade, const QString& masterPassword, const ZipArchive::Limits& limits)
{
    Applied applied = unpackDownloadedAttachments(limits);
    if (applied.unpacked)
        applied.installed = installDownloadedAttachments(facade, masterPassword);
    return applied;
}

} // namespace CloudArchives
