#pragma once

#include "platform/ZipArchive.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class TessarinDataBaseWrapper;

// The archives that carry attachments and custom icons to and from the cloud service, and every reader of one the
// service sends. Each archive holds files named by a number in decimal and "definition.json", a JSON object
// {"def": column names, "data": rows} whose cells are CloudCells. Archives from the service are outside input: they
// are unpacked into a fresh work folder under the stricter rule of `downloadLimits` (only "definition.json" and
// regular files named by 1 to 10 decimal digits within 32 bits; anything else refuses the whole archive), every
// number in a row is parsed and the file name rebuilt from it, and the work folder is removed after each apply.
// The facade is reached through its public, locked members only. Files: CloudArchiveFiles.cpp (shared steps),
// CloudAttachmentArchives.cpp, CloudIconArchives.cpp.
namespace CloudArchives {

inline const QString kDefinitionFile = QStringLiteral("definition.json");
inline const QStringList kAttachmentColumns = {QStringLiteral("DUID"), QStringLiteral("ENCRYPTIONKEY"),
    QStringLiteral("ATTACHMENTNAME"), QStringLiteral("fldtimeStamp")};
inline const QStringList kIconColumns = {QStringLiteral("ICONID")};

// What a downloaded archive may hold: at most 4,096 entries; an attachment archive 256 MiB per file and 600 MiB in
// all, an icon archive 4 MiB per file and 64 MiB in all.
inline constexpr qint64 kMaxEntries = 4096;
inline constexpr qint64 kMaxAttachmentBytes = qint64(256) << 20;
inline constexpr qint64 kMaxAttachmentArchiveBytes = ZipArchive::kExportArchiveBytes;
inline constexpr qint64 kMaxIconBytes = qint64(4) << 20;
inline constexpr qint64 kMaxIconArchiveBytes = qint64(64) << 20;
// The statuses of the icon upload answer that say the service has the icon.
inline constexpr int kIconStatuses[] = {1, 2, 6};

// The limits with the service's name rule; `maxEntryBytes` and `maxTotalBytes` as given.
ZipArchive::Limits downloadLimits(qint64 maxEntryBytes, qint64 maxTotalBytes, qint64 maxEntries = kMaxEntries);
ZipArchive::Limits attachmentDownloadLimits();
ZipArchive::Limits iconDownloadLimits();
// Whether a stored entry name passes the service's rule.
bool isServiceEntryName(const QByteArray& rawName);

// What applying a downloaded archive came to.
struct Applied {
    // The archive was there and unpacked under the rule; false also when there was no archive.
    bool unpacked = false;
    // An archive was there and was refused.
    bool refused = false;
    int installed = 0;
};

// --- Attachments ---
// Builds the attachment upload archive from record dictionaries ("RecordUniqueID", "timestamp" and "Attachment"
// with "Passkey" and "AttacmentName"): the old archive and work folder go first; a record whose attachment file is
// missing or empty, or whose dictionary lacks a value, is left out; with no record left no archive is made. The name
// and pass key are enciphered under the master password. Answers whether an archive was made.
bool saveAttachemntToSendToServer(
    TessarinDataBaseWrapper& facade, const QVariantList& records, const QString& masterPassword);
// Unpacks the downloaded attachment archive into a fresh download folder (the archive is deleted), installs each row
// whose record the facade holds, no later than the row's time stamp (when it has one), and whose file is there and
// not empty, saves once when any was installed, and removes the download folder.
Applied applyDownloadedAttachments(TessarinDataBaseWrapper& facade, const QString& masterPassword,
    const ZipArchive::Limits& limits = attachmentDownloadLimits());
// Its two steps: the unpack (installed stays 0), and, after an unpack, the installation and the folder's removal.
Applied unpackDownloadedAttachments(const ZipArchive::Limits& limits = attachmentDownloadLimits());
int installDownloadedAttachments(TessarinDataBaseWrapper& facade, const QString& masterPassword);
// Installs one row of the downloaded definition from the folder: [id, pass key, name, time stamp]; false when it is
// malformed, its record is not held or is later than the row's time stamp, or its file is missing or empty.
bool updateRecordWithAttachment(
    TessarinDataBaseWrapper& facade, const QVariant& row, const QString& folder, const QString& masterPassword);

// --- Custom icons ---
// Copies "<icon number>.png" of the Icons folder into the cloud-sync icon folder (made when missing), replacing a
// copy there; false when refused or failed.
bool copyIconForUpload(const QString& iconsFolder, int iconID, const QString& syncFolder);
// Copies every custom icon of the Icons folder into the cloud-sync icon folder; answers how many.
int copyAllCustomIconToCustomSyncIconFolder(const QString& iconsFolder, const QString& syncFolder);
// Rebuilds the icon upload folder and archive from the cloud-sync icon folder: one entry per "<n>.png" (any case,
// n a decimal number other than 0) with a definition row; with none, an archive without "definition.json". Answers
// whether the archive was made.
bool updateTheCustomIconFolderPath(const QString& syncFolder);
// Stores a downloaded icon under its number through the facade, which decodes it within its size limits and keeps
// an icon it holds already; answers whether it was stored.
bool updateCustomIcon(TessarinDataBaseWrapper& facade, quint32 iconID, const QByteArray& imageData);
// Unpacks the downloaded icon archive, stores each listed icon through the facade (which decodes it within its size
// limits), and removes the icon download work folder with the archive.
Applied applyDownloadedIcons(TessarinDataBaseWrapper& facade, const ZipArchive::Limits& limits = iconDownloadLimits());
// The icon upload answer {"icon": [[number, status], ...]}: deletes "<number>.png" from the cloud-sync icon folder
// for each accepted status and positive whole number, never outside that folder. Answers how many went.
int removeAcceptedIcons(const QVariant& answer, const QString& syncFolder);

} // namespace CloudArchives
