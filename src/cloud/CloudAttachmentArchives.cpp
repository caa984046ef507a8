#include "cloud/CloudArchives.h"

#include "cloud/CloudArchiveFiles.h"
#include "cloud/CloudCells.h"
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

namespace {

Q_LOGGING_CATEGORY(lcCloudAttachmentArchives, "tessarin.cloud.attachments")

// The definition of a downloaded attachment archive is a few hundred bytes per row.
constexpr qint64 kAttachmentDefinitionBytes = CloudArchives::kMaxEntries * 4096;

// One definition row and the copy of its file in the folder; none when the dictionary lacks a value or the
// record's attachment file is missing or empty.
std::optional<QVariantList> attachmentUploadRow(
    TessarinDataBaseWrapper& facade, const QVariantMap& record, const QString& folder, const QString& masterPassword)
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
    const QString idText = QString::number(*id);
    if (!FileTree::copyFile(source, QDir(folder).filePath(idText)))
        return std::nullopt;
    return QVariantList{CloudCells::plain(idText), CloudCells::enciphered(passKey, masterPassword),
        CloudCells::enciphered(name, masterPassword), CloudCells::timeStamp(record.value(kItemTimestamp).toDouble())};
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
    // Copies of an earlier pass would otherwise travel again.
    FileTree::removeRecursively(folder);
    if (records.isEmpty() || !QDir().mkpath(folder))
        return false;
    QVariantList rows;
    for (const QVariant& record : records) {
        if (std::optional<QVariantList> row = attachmentUploadRow(facade, record.toMap(), folder, masterPassword))
            rows.append(QVariant(*row));
    }
    const bool made =
        !rows.isEmpty() && CloudArchiveFiles::zipWithDefinition(folder, archive, kAttachmentColumns, rows);
    FileTree::removeRecursively(folder);
    return made;
}

namespace {

// The download a definition row asks for (the record's id, name and key, and the unpacked file), when the row is
// whole, its record exists and its file is a regular file of at least one byte.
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
