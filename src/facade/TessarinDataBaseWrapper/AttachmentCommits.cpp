#include "facade/AttachmentFiles.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"

#include "platform/FileTree.h"
#include "platform/SafePath.h"
#include "portable/CTessarinDatabase.h"
#include "portable/DatabaseFile.h"
#include "portable/OwnTemporaries.h"
#include "portable/TessarinDatabaseFormat.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sys/stat.h>

#include <algorithm>

// A record's attachment is its name and pass key (strings of the stored record) together with the file enciphered
// under that key. The two live in different files, so a change of attachment is made in this order:
//   1. the new file is written whole under a waiting name bound to the record and the key, and flushed;
//   2. the save stores the record naming the new key (the one moment that decides);
//   3. the waiting file is renamed over the record's file, or a removed attachment's file is deleted.
// A crash before 2 leaves the old record with its old file and a stray waiting file; a crash after 2 leaves the new
// record and its waiting file, which the next start renames into place. Either way the record reads whole.

namespace {

const QString kPendingMarker = QStringLiteral(".td-new.");
// The stored record's string that holds the pass key.
constexpr int kCommitPasskeyString = 12;
constexpr qsizetype kKeyMarkLength = 16;
// Waiting files flushed as one group.
constexpr std::size_t kFilesFlushedTogether = 64;
// Temporaries beside the database file held a copy of it; up to this size they are overwritten before removal.
constexpr std::size_t kTemporaryWipeLimit = std::size_t(256) * 1024 * 1024;

std::string attachmentCommitPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// Deletes one entry of the attachment folder through the file layer's steps: a file or link is unlinked (never
// what a link points to), a folder removed with what it holds.
bool removeAttachmentEntry(const QString& path)
{
    struct stat info { };
    const std::string native = attachmentCommitPath(path);
    if (::lstat(native.c_str(), &info) != 0)
        return true;
    if (S_ISDIR(info.st_mode))
        return SafePath::isSafeName(QFileInfo(path).fileName()) && FileTree::removeRecursively(path);
    return DBFileRemove(native) == kFileNoErr;
}

QStringList attachmentFolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// --- Names ---

QString AttachmentFiles::keyMark(const QString& passkey)
{
    const QByteArray hash = QCryptographicHash::hash(
        QByteArrayLiteral("attachment key mark\n") + passkey.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.toHex().left(kKeyMarkLength));
}

QString AttachmentFiles::pendingFileName(std::uint32_t recordNumber, const QString& passkey)
{
    return QLatin1Char('.') + fileName(recordNumber) + kPendingMarker + keyMark(passkey);
}

std::optional<AttachmentFiles::PendingName> AttachmentFiles::parsePendingFileName(const QString& name)
{
    const QString tail = QLatin1Char('.') + kExtension + kPendingMarker;
    const qsizetype at = name.indexOf(tail);
    if (!name.startsWith(QLatin1Char('.')) || at < 2)
        return std::nullopt;
    bool isNumber = false;
    const QString id = name.mid(1, at - 1);
    const std::uint32_t number = id.toUInt(&isNumber, 16);
    const QString mark = name.mid(at + tail.size());
    if (!isNumber || QString::number(number, 16) != id || mark.size() != kKeyMarkLength)
        return std::nullopt;
    return PendingName{number, mark};
}

std::optional<std::uint32_t> AttachmentFiles::recordNumberOfFileName(const QString& name)
{
    const QString suffix = QLatin1Char('.') + kExtension;
    if (!name.endsWith(suffix))
        return std::nullopt;
    const QString id = name.chopped(suffix.size());
    bool isNumber = false;
    const std::uint32_t number = id.toUInt(&isNumber, 16);
    if (!isNumber || QString::number(number, 16) != id)
        return std::nullopt;
    return number;
}

// --- Writing and finding ---

bool TessarinDataBaseWrapper::writePendingAttachment(
    std::uint32_t recordNumber, const QString& passkey, const QByteArray& content)
{
    return !passkey.isEmpty() && writeWaitingAttachment(recordNumber, passkey, content);
}

bool TessarinDataBaseWrapper::writeWaitingAttachment(
    std::uint32_t recordNumber, const QString& passkey, const QByteArray& content)
{
    const QString folder = pathToAttachment();
    const std::string path = waitingAttachmentPath(folder, recordNumber, passkey);
    if (path.empty() || !writeWaitingFile(path, content, true))
        return false;
    // The file must be on disk before the save that names it.
    if (DBFileSyncFolder(attachmentCommitPath(folder)) != kFileNoErr) {
        (void)DBFileRemove(path);
        return false;
    }
    noteAttachmentChange(recordNumber);
    return true;
}

std::string TessarinDataBaseWrapper::waitingAttachmentPath(
    const QString& folder, std::uint32_t recordNumber, const QString& passkey)
{
    // One name of our own making inside the folder, so its path needs no resolving.
    const QString name = AttachmentFiles::pendingFileName(recordNumber, passkey);
    if (folder.isEmpty() || !SafePath::isSafeName(name))
        return {};
    return attachmentCommitPath(QDir(folder).filePath(name));
}

bool TessarinDataBaseWrapper::writeWaitingFile(const std::string& path, const QByteArray& content, bool flush)
{
    // A waiting file of an earlier try under the same key is replaced; a link there is removed, not written through.
    if (DBFileRemove(path) != kFileNoErr)
        return false;
    DBFileHandle handle;
    if (DBFileCreate(path, &handle) != kFileNoErr)
        return false;
    bool written = DBFileWriteAt(handle, 0, content.constData(), std::size_t(content.size())) == kFileNoErr
        && (!flush || DBFileSync(handle) == kFileNoErr);
    written = DBFileClose(&handle) == kFileNoErr && written;
    if (!written)
        (void)DBFileRemove(path);
    return written;
}

std::string TessarinDataBaseWrapper::moveInWaitingAttachment(
    const QString& folder, std::uint32_t recordNumber, const QString& passkey, const QString& source)
{
    const std::string path = waitingAttachmentPath(folder, recordNumber, passkey);
    struct stat info { };
    const std::string from = attachmentCommitPath(source);
    if (path.empty() || passkey.isEmpty() || source.isEmpty() || ::lstat(from.c_str(), &info) != 0
        || !S_ISREG(info.st_mode))
        return {};
    // A file of ours alone is moved; one with other names, or on another file system, is copied.
    if (info.st_nlink == 1 && DBFileRename(from, path) == kFileNoErr)
        return path;
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = file.readAll();
    return file.error() == QFileDevice::NoError && writeWaitingFile(path, content, false) ? path : std::string();
}

std::vector<bool> TessarinDataBaseWrapper::flushWaitingFiles(
    const QString& folder, const std::vector<std::string>& paths)
{
    std::vector<bool> flushed(paths.size(), false);
    // A group's writes all start before the first flush, which then mostly waits for writes under way; the group
    // bounds the files open at once.
    for (std::size_t first = 0; first < paths.size(); first += kFilesFlushedTogether) {
        const std::size_t end = std::min(paths.size(), first + kFilesFlushedTogether);
        std::vector<DBFileHandle> group(end - first);
        for (std::size_t i = first; i < end; ++i) {
            if (!paths[i].empty() && DBFileOpen(paths[i], &group[i - first]) == kFileNoErr)
                DBFileStartWriteback(group[i - first]);
        }
        for (std::size_t i = first; i < end; ++i) {
            DBFileHandle& handle = group[i - first];
            flushed[i] = handle.isOpen() && DBFileSync(handle) == kFileNoErr;
            flushed[i] = DBFileClose(&handle) == kFileNoErr && flushed[i];
        }
    }
    // One flush of the folder puts every new name on disk.
    const bool named = DBFileSyncFolder(attachmentCommitPath(folder)) == kFileNoErr;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        flushed[i] = flushed[i] && named;
        if (!flushed[i] && !paths[i].empty())
            (void)DBFileRemove(paths[i]);
    }
    return flushed;
}

QString TessarinDataBaseWrapper::attachmentFileOf(std::uint32_t recordNumber, const QString& passkey)
{
    const QString file = completePathToAttachmentsWithRecordUID(QString::number(recordNumber, 16));
    if (file.isEmpty() || passkey.isEmpty())
        return file;
    const QString pending = QFileInfo(file).dir().filePath(AttachmentFiles::pendingFileName(recordNumber, passkey));
    return QFileInfo(pending).isFile() ? pending : file;
}

void TessarinDataBaseWrapper::noteAttachmentChange(std::uint32_t recordNumber)
{
    m_unsettledAttachments.insert(recordNumber);
}

std::optional<QString> TessarinDataBaseWrapper::savedAttachmentKey(std::uint32_t recordNumber) const
{
    // Asked of the stored records, not the list: a list being rebuilt must never make a file look unnamed.
    const DBRecord* item = recordForID(recordNumber);
    if (!item || item->kind != kDBKindRecord || (item->attributes & kDBAttrDeleted) || !recordHasAttachment(item))
        return std::nullopt;
    return storedString(item, kCommitPasskeyString);
}

bool TessarinDataBaseWrapper::attachmentFilesMayFollowSavedRecords()
{
    if (!isReadable() || !m_database->IsFileOpen() || m_database->NeedsSaving())
        return false;
    const QString beside = dbSyncAttachmentFolderPath();
    const QString current = attachmentFolder(false);
    return !beside.isEmpty() && SafePath::resolvedPath(beside) == SafePath::resolvedPath(current);
}

// --- After a save ---

void TessarinDataBaseWrapper::settleAttachmentFiles()
{
    if (m_unsettledAttachments.isEmpty() || !attachmentFilesMayFollowSavedRecords())
        return;
    const QString folder = attachmentFolder(false);
    // The noted records' waiting files, from one look at the folder.
    QHash<std::uint32_t, QStringList> waitingFiles;
    for (const QString& entry : attachmentFolderEntries(folder)) {
        const std::optional<AttachmentFiles::PendingName> pending = AttachmentFiles::parsePendingFileName(entry);
        if (pending && m_unsettledAttachments.contains(pending->recordNumber))
            waitingFiles[pending->recordNumber].append(entry);
    }
    const QDir dir(folder);
    for (const std::uint32_t id : std::as_const(m_unsettledAttachments)) {
        const QString file = dir.filePath(AttachmentFiles::fileName(id));
        const std::optional<QString> key = savedAttachmentKey(id);
        const QString waiting = key ? AttachmentFiles::pendingFileName(id, *key) : QString();
        const QStringList recordsWaiting = waitingFiles.value(id);
        if (!waiting.isEmpty() && recordsWaiting.contains(waiting))
            (void)DBFileRename(attachmentCommitPath(dir.filePath(waiting)), attachmentCommitPath(file));
        else if (!key)
            (void)removeAttachmentEntry(file);
        // Waiting files of tries the save did not keep.
        for (const QString& entry : recordsWaiting) {
            if (entry != waiting)
                (void)removeAttachmentEntry(dir.filePath(entry));
        }
    }
    (void)DBFileSyncFolder(attachmentCommitPath(folder));
    m_unsettledAttachments.clear();
}

// --- At a start ---

void TessarinDataBaseWrapper::cleanupAttachmentFolder()
{
    const Guard hold = lockFacade();
    if (!attachmentFilesMayFollowSavedRecords())
        return;
    const QString folder = attachmentFolder(false);
    if (!QFileInfo(folder).isDir() || QFileInfo(folder).isSymLink())
        return;
    const QDir dir(folder);
    // First the new files a save decided for, then everything that no saved record names.
    for (const QString& entry : attachmentFolderEntries(folder)) {
        const std::optional<AttachmentFiles::PendingName> pending = AttachmentFiles::parsePendingFileName(entry);
        const std::optional<QString> key = pending ? savedAttachmentKey(pending->recordNumber) : std::nullopt;
        if (key && AttachmentFiles::keyMark(*key) == pending->keyMark) {
            (void)DBFileRename(attachmentCommitPath(dir.filePath(entry)),
                attachmentCommitPath(dir.filePath(AttachmentFiles::fileName(pending->recordNumber))));
        }
    }
    for (const QString& entry : attachmentFolderEntries(folder)) {
        // Another database file's folder may be shared with further files: there only our own waiting files go.
        if (m_isPrivateInstance && !AttachmentFiles::parsePendingFileName(entry))
            continue;
        const std::optional<std::uint32_t> id = AttachmentFiles::recordNumberOfFileName(entry);
        if (!id || !savedAttachmentKey(*id))
            (void)removeAttachmentEntry(dir.filePath(entry));
    }
    (void)DBFileSyncFolder(attachmentCommitPath(folder));
    m_unsettledAttachments.clear();
}

void TessarinDataBaseWrapper::removeLeftoverTemporaries(const QString& databasePath)
{
    const QString folder = QFileInfo(databasePath).absolutePath();
    if (QFileInfo(folder).isDir())
        (void)OwnTemporaries::removeIn(attachmentCommitPath(folder), kTemporaryWipeLimit);
}

void TessarinDataBaseWrapper::tidyAttachmentsOnceReadable()
{
    if (!m_tidyAttachmentsWhenReadable || !isReadable())
        return;
    m_tidyAttachmentsWhenReadable = false;
    cleanupAttachmentFolder();
}
