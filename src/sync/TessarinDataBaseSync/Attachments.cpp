#include "sync/TessarinDataBaseSync.h"

#include "facade/AttachmentFiles.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "platform/FileTree.h"
#include "platform/Paths.h"
#include "platform/SafePath.h"
#include "portable/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cstdint>
#include <limits>
#include <optional>

namespace {

// "FLAGS" bits of the desktop and the Android edition.
constexpr quint32 kAttachmentFavourite = 0x20;
constexpr quint32 kAttachmentAndroidFavourite = 1;
constexpr quint32 kAttachmentAndroidPlain = 0;
constexpr quint32 kAttachmentMacFavouriteEdited = 0x21;
constexpr quint32 kAttachmentMacEdited = 0x01;

// Where the device's new desktop folder is built before it takes the place of the present one.
const QString kAttachmentIncomingSuffix = QStringLiteral(".incoming");

// A record's attachment file name; none for an id that is no 32-bit record number.
std::optional<QString> attachmentFileName(const QVariant& id)
{
    bool isNumber = false;
    const qlonglong value = id.toLongLong(&isNumber);
    if (!isNumber || value < 0 || value > qlonglong(std::numeric_limits<std::uint32_t>::max()))
        return std::nullopt;
    return AttachmentFiles::fileName(std::uint32_t(value));
}

QString attachmentPathIn(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

QString attachmentParent(const QString& folder)
{
    return QFileInfo(QDir::cleanPath(folder)).path();
}

// Deletes the file of each id in the folder; what cannot be deleted stays.
void attachmentDeleteEach(const QVariantList& ids, const QString& folder)
{
    for (const QVariant& id : ids)
        if (const auto name = attachmentFileName(id))
            (void)SafePath::removeRecursivelyInside(attachmentPathIn(folder, *name), folder);
}

// Copies the file of each id from one folder to the other; a missing source is skipped and an existing target
// stays as it is.
void attachmentCopyEach(const QVariantList& ids, const QString& from, const QString& to)
{
    for (const QVariant& id : ids) {
        const auto name = attachmentFileName(id);
        if (!name || !QFileInfo::exists(attachmentPathIn(from, *name))
            || QFileInfo::exists(attachmentPathIn(to, *name)))
            continue;
        (void)SafePath::copyInside(attachmentPathIn(from, *name), from, attachmentPathIn(to, *name), to);
    }
}

// Removes every entry of the folder, stopping at the first that cannot be removed: whether all went.
bool attachmentEmptyFolder(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return true;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        if (!SafePath::removeRecursivelyInside(entry.absoluteFilePath(), folder))
            return false;
    return true;
}

QSet<QString> attachmentNameSet(const QVariantList& ids)
{
    QSet<QString> names;
    for (const QVariant& id : ids)
        if (const auto name = attachmentFileName(id))
            names.insert(*name);
    return names;
}

// One side of a file session: every file it is to lose goes, and every file it is to receive takes its place,
// with the save that writes the side's new content, each as that save's record says; nothing is deleted before.
// A received file is taken only for a record of the content that names an attachment, under that one's key.
void attachmentFollowSave(TessarinDataBaseWrapper& side, const QVariantMap& content, const QVariantList& deleted,
    const QVariantList& required, const QString& from)
{
    for (const QVariant& id : deleted)
        if (attachmentFileName(id))
            side.dropAttachmentFileAtNextSave(std::uint32_t(id.toLongLong()));
    QHash<qlonglong, QString> keys;
    for (const QVariant& value : content.value(kSyncRecords).toList()) {
        const QVariantMap record = value.toMap();
        if (record.contains(kKeyAttachment) && attachmentFileName(record.value(kRecordUniqueID)))
            keys.insert(record.value(kRecordUniqueID).toLongLong(),
                record.value(kKeyAttachment).toMap().value(kAttachmentPasskey).toString());
    }
    for (const QVariant& id : required) {
        const auto name = attachmentFileName(id);
        const auto key = keys.constFind(id.toLongLong());
        if (!name || key == keys.cend())
            continue;
        // A file that cannot be taken leaves the side's own in place.
        (void)side.takeAttachmentFileAtNextSave(std::uint32_t(id.toLongLong()), *key, attachmentPathIn(from, *name));
    }
}

QVariantMap attachmentWithFlags(const QVariantMap& content, quint32 (*flagsFor)(quint32))
{
    QVariantMap converted = content;
    QVariantList records;
    for (const QVariant& value : content.value(kSyncRecords).toList()) {
        QVariantMap record = value.toMap();
        record.insert(kRecordFlags, flagsFor(record.value(kRecordFlags).toUInt()));
        records.append(record);
    }
    converted.insert(kSyncRecords, records);
    return converted;
}

} // namespace

QString TessarinDataBaseSync::deviceStagingFolder()
{
    return QDir::cleanPath(Paths::deviceStagingFolder());
}

QString TessarinDataBaseSync::desktopAttachmentFolder() const
{
    return m_currentDataBase ? m_currentDataBase->dbSyncAttachmentFolderPath() : QString();
}

// --- Device sessions ---

bool TessarinDataBaseSync::exchnageAttachments()
{
    const QString desktop = desktopAttachmentFolder();
    const QString staging = deviceStagingFolder();
    if (desktop.isEmpty() || !QDir().mkpath(desktop) || !QDir().mkpath(staging))
        return false;

    // A desktop file the device replaces goes only when the device's file has come; otherwise the desktop's
    // is all there is.
    const QSet<QString> incoming = attachmentNameSet(m_requiredAttachmentInSrc);
    for (const QVariant& id : m_attachmentsToBeDeletedInSrc) {
        const auto name = attachmentFileName(id);
        if (!name || (incoming.contains(*name) && !QFileInfo::exists(attachmentPathIn(staging, *name))))
            continue;
        (void)SafePath::removeRecursivelyInside(attachmentPathIn(desktop, *name), desktop);
    }

    // A file the device is about to receive is not deleted there.
    const QSet<QString> outgoing = attachmentNameSet(m_requiredAttachmentInDest);
    m_attachmentsToBeDeletedInRemote.removeIf([&outgoing](const QVariant& id) {
        const auto name = attachmentFileName(id);
        return name && outgoing.contains(*name);
    });
    if (m_isBlackBerrySync)
        attachmentDeleteEach(m_attachmentsToBeDeletedInRemote, staging);
    else if (m_remoteiPhoneDataBase)
        (void)m_remoteiPhoneDataBase->addToAttachmentToBeDeletedTable(m_attachmentsToBeDeletedInRemote);

    for (const QVariant& id : m_requiredAttachmentInSrc) {
        const auto name = attachmentFileName(id);
        if (!name || !QFileInfo::exists(attachmentPathIn(staging, *name)))
            continue;
        const QString target = attachmentPathIn(desktop, *name);
        // The device's file replaces the desktop's; a copy that fails ends the session, and the restore puts the
        // desktop's folder back.
        if (QFileInfo::exists(target) && !SafePath::removeRecursivelyInside(target, desktop))
            return false;
        if (!SafePath::copyInside(attachmentPathIn(staging, *name), staging, target, desktop))
            return false;
    }

    // Afterwards the staging folder holds exactly what the device is to receive.
    if (!attachmentEmptyFolder(staging) || !QDir().mkpath(staging))
        return false;
    attachmentCopyEach(m_requiredAttachmentInDest, desktop, staging);
    return true;
}

bool TessarinDataBaseSync::copyDesktopAttachmentsiPhoneTo()
{
    const QString desktop = desktopAttachmentFolder();
    const QString staging = deviceStagingFolder();
    if (!attachmentEmptyFolder(staging) || !QDir().mkpath(staging))
        return false;
    if (desktop.isEmpty() || !QFileInfo(desktop).isDir())
        return true;
    return SafePath::copyInside(desktop, attachmentParent(desktop), staging, attachmentParent(staging));
}

bool TessarinDataBaseSync::copyiPhoneAttachmentsToDesktop(const QVariantList& keptRecordIds)
{
    const QString desktop = desktopAttachmentFolder();
    const QString staging = deviceStagingFolder();
    if (desktop.isEmpty())
        return false;
    const QString parent = attachmentParent(desktop);
    const QString incoming = desktop + kAttachmentIncomingSuffix;
    if (QFileInfo::exists(incoming) && !SafePath::removeRecursivelyInside(incoming, parent))
        return false;
    // The device's folder is built beside the desktop's and takes its place only when complete.
    bool built = QFileInfo(staging).isDir() ? SafePath::copyInside(staging, attachmentParent(staging), incoming, parent)
                                            : QDir().mkpath(incoming);
    // A record the desktop keeps keeps its file where the device sent none for it (an edition that exchanges no
    // attachments sends none at all).
    for (const QString& name : attachmentNameSet(keptRecordIds)) {
        const QString own = attachmentPathIn(desktop, name);
        if (!built || !QFileInfo(own).isFile() || QFileInfo::exists(attachmentPathIn(incoming, name)))
            continue;
        built = SafePath::copyInside(own, desktop, attachmentPathIn(incoming, name), incoming);
    }
    if (!built) {
        (void)SafePath::removeRecursivelyInside(incoming, parent);
        return false;
    }
    if (!QFileInfo::exists(desktop))
        return SafePath::moveInside(incoming, parent, desktop, parent);
    if (DBFileExchangeEntries(QFile::encodeName(incoming).toStdString(), QFile::encodeName(desktop).toStdString())
        != 0) {
        (void)SafePath::removeRecursivelyInside(incoming, parent);
        return false;
    }
    // The replaced folder is left over; a failure to remove it loses nothing.
    (void)SafePath::removeRecursivelyInside(incoming, parent);
    return true;
}

QVariantList TessarinDataBaseSync::recordsContainingAttachments()
{
    QVariantList ids;
    if (!m_currentDataBase)
        return ids;
    const QVariantMap content = m_currentDataBase->databaseContentdCopy(TessarinDataBaseWrapper::kLeaveOutUnfiled);
    for (const QVariant& value : content.value(kSyncRecords).toList()) {
        const QVariantMap record = value.toMap();
        if (record.contains(kKeyAttachment))
            ids.append(record.value(kRecordUniqueID));
    }
    return ids;
}

QVariantMap TessarinDataBaseSync::convertedAndroidDBRecordsFromMacDetails(const QVariantMap& content)
{
    return attachmentWithFlags(content, [](quint32 flags) {
        return (flags & kAttachmentFavourite) != 0 ? kAttachmentAndroidFavourite : kAttachmentAndroidPlain;
    });
}

QVariantMap TessarinDataBaseSync::convertedMacDBRecordsFromAndroidDetails(const QVariantMap& content)
{
    return attachmentWithFlags(
        content, [](quint32 flags) { return flags != 0 ? kAttachmentMacFavouriteEdited : kAttachmentMacEdited; });
}

// --- File sessions ---

void TessarinDataBaseSync::moveFileSessionAttachments(int mode, TessarinDataBaseWrapper& current,
    TessarinDataBaseWrapper& other, const QVariantMap& currentContent, const QVariantMap& otherContent)
{
    const QString desktop = current.dbSyncAttachmentFolderPath();
    const QString remote = other.dbSyncAttachmentFolderPath();
    if (desktop.isEmpty() || remote.isEmpty())
        return;
    // In a one-way merge the two "Src" lists are the written side's.
    if (mode == kModeCurrentToRemote) {
        (void)QDir().mkpath(remote);
        attachmentFollowSave(other, otherContent, m_attachmentsToBeDeletedInSrc, m_requiredAttachmentInSrc, desktop);
        return;
    }
    attachmentFollowSave(current, currentContent, m_attachmentsToBeDeletedInSrc, m_requiredAttachmentInSrc, remote);
    if (mode == kModeSynchronize) {
        (void)QDir().mkpath(remote);
        attachmentFollowSave(
            other, otherContent, m_attachmentsToBeDeletedInRemote, m_requiredAttachmentInDest, desktop);
    }
}
