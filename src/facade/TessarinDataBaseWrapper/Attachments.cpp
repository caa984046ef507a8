#include "facade/AttachmentFiles.h"
#include "facade/RecordBodyStrings.h"
#include "facade/StoredItemDictionaries.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"

#include "model/CTessarString.h"
#include "model/TKIndexSet.h"
#include "platform/AtomicFile.h"
#include "platform/FileTree.h"
#include "platform/SafePath.h"
#include "portable/AttachmentLength.h"
#include "portable/CTSNFileEncrypter.h"
#include "portable/CTessarinDatabase.h"
#include "portable/RandomSource.h"
#include "portable/SecretBuffer.h"
#include "portable/StringTable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace {

using StoredItemDictionaries::modificationDateNow;

// Pass keys: lower case, upper case and digits, 20 characters.
constexpr unsigned kPassKeyCharacters = 0x07;
constexpr int kPassKeyLength = 20;

// What an empty plain file leaves as its attachment file: nothing is enciphered, and a file of no bytes would look
// like no file to the other editions.
const QByteArray kEmptyAttachmentPlaceholder(" ");

std::mutex gPassKeySourceLock;
RandomSource gPassKeySource;

// The whole of a regular file, or none when it cannot be read. `spare` bytes of room are kept after it, so a buffer
// that grows by that much is never moved (and its bytes left behind unwiped).
std::optional<std::vector<std::uint8_t>> readWholeFile(const QString& path, std::size_t spare)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::size_t(size) + spare);
    bytes.resize(std::size_t(size));
    if (size > 0 && file.read(reinterpret_cast<char*>(bytes.data()), size) != size) {
        OPENSSL_cleanse(bytes.data(), bytes.size());
        return std::nullopt;
    }
    return bytes;
}

void wipeBytes(std::vector<std::uint8_t>& bytes)
{
    OPENSSL_cleanse(bytes.data(), bytes.capacity());
}

void wipeBytes(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), std::size_t(bytes.size()));
}

// Whether enciphered bytes read from an attachment file can be what was written: whole cipher blocks, or the
// placeholder of an empty file. A file cut short would decipher to bytes that were never attached.
bool isWholeAttachment(const std::vector<std::uint8_t>& content)
{
    const bool placeholder = content.size() == std::size_t(kEmptyAttachmentPlaceholder.size())
        && std::memcmp(content.data(), kEmptyAttachmentPlaceholder.constData(), content.size()) == 0;
    return placeholder || (!content.empty() && content.size() % kBlowfishBlockSize == 0);
}

} // namespace

// --- Questions ---

bool TessarinDataBaseWrapper::recordHasAttachment(const DBRecord* item) const
{
    if (!item || !isReadable())
        return false;
    SecretBuffer room;
    return recordHasAttachment(ReadableBody(*m_database, item, room));
}

bool TessarinDataBaseWrapper::recordHasAttachment(const ReadableBody& readable)
{
    return StoredItemDictionaries::BodyStrings(readable.strings()).size(kAttachmentNameString) > 0;
}

QString TessarinDataBaseWrapper::storedString(const DBRecord* item, int number) const
{
    if (!item || !isReadable())
        return QString();
    SecretBuffer room;
    return storedString(ReadableBody(*m_database, item, room), number);
}

QString TessarinDataBaseWrapper::storedString(const ReadableBody& readable, int number)
{
    const QString text = StoredItemDictionaries::BodyStrings(readable.strings()).text(number);
    return text.isEmpty() ? QString() : text;
}

bool TessarinDataBaseWrapper::itemHasAttachment(std::uint32_t index) const
{
    const Guard hold = lockFacade();
    return recordHasAttachment(storedRecordAtIndex(qsizetype(index)));
}

bool TessarinDataBaseWrapper::anyRecordHasAtachementinIndexes(const TKIndexSet* indexes) const
{
    const Guard hold = lockFacade();
    const auto listed = [this](qsizetype index) {
        return index < m_items.size() && m_items.value(index, kKeyAttachment).isValid();
    };
    if (!indexes) {
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            if (listed(i))
                return true;
        }
        return false;
    }
    for (const std::uint32_t index : indexes->indeces()) {
        if (listed(qsizetype(index)))
            return true;
    }
    return false;
}

QString TessarinDataBaseWrapper::attachmentName(std::uint32_t index) const
{
    const Guard hold = lockFacade();
    return storedString(storedRecordAtIndex(qsizetype(index)), kAttachmentNameString);
}

QString TessarinDataBaseWrapper::attachmentPaassKey(std::uint32_t index) const
{
    const Guard hold = lockFacade();
    return storedString(storedRecordAtIndex(qsizetype(index)), kPasskeyString);
}

// --- Paths ---

QString TessarinDataBaseWrapper::attachmentFolder(bool create)
{
    const Guard hold = lockFacade();
    // Another file's attachments are those beside it, whoever the current user is.
    FacadeResult found = m_isPrivateInstance ? FacadeResult::Success : FacadeResult::NoSuchUser;
    const QString database = m_isPrivateInstance
        ? (m_database ? QFile::decodeName(m_database->FilePath().c_str()) : QString())
        : databaseFilePathForUser(getDefaultUser(), &found);
    if (found != FacadeResult::Success || database.isEmpty())
        return QString();
    const QString folder = QFileInfo(database).dir().filePath(AttachmentFiles::kFolderName);
    if (create && !QFileInfo::exists(folder))
        createDirectoryRecursivelyAtPath(folder);
    return folder;
}

QString TessarinDataBaseWrapper::pathToAttachment()
{
    return attachmentFolder(true);
}

QString TessarinDataBaseWrapper::completePathToAttachment(std::uint32_t index)
{
    const Guard hold = lockFacade();
    if (qsizetype(index) >= m_items.size())
        return QString();
    return completePathToAttachmentsWithRecordUID(
        QString::number(m_items.value(qsizetype(index), kRecordUniqueID).toUInt(), 16));
}

QString TessarinDataBaseWrapper::completePathToAttachmentsWithRecordUID(const QString& id)
{
    // The id comes from callers that may have it from outside: it must stay one name inside the folder.
    const QString name = AttachmentFiles::fileName(id);
    if (!SafePath::isSafeName(id) || !SafePath::isSafeName(name))
        return QString();
    const QString folder = pathToAttachment();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

QString TessarinDataBaseWrapper::dbSyncAttachmentFolderPath() const
{
    const Guard hold = lockFacade();
    if (!m_database)
        return QString();
    return QFileInfo(QFile::decodeName(m_database->FilePath().c_str())).dir().filePath(AttachmentFiles::kFolderName);
}

// --- Pass keys ---

std::optional<QString> TessarinDataBaseWrapper::getRandomPassKey()
{
    RandomSource source;
    {
        const std::lock_guard<std::mutex> hold(gPassKeySourceLock);
        source = gPassKeySource;
    }
    RandomStream random(source ? source : RandomSource(SystemRandom));
    std::optional<QString> key = generatePasswordWith(kPassKeyCharacters, kPassKeyLength, random);
    if (!key || key->size() != kPassKeyLength)
        return std::nullopt;
    return key;
}

std::optional<QString> TessarinDataBaseWrapper::passKeyForFileOfLength(std::uint64_t length)
{
    // Another draw when a check would tell two fills: about two keys in a million.
    for (int draw = 0; draw < 8; ++draw) {
        const std::optional<QString> random = getRandomPassKey();
        if (!random)
            return std::nullopt;
        const std::optional<std::string> key =
            AttachmentLength::keyTellingFill(random->toStdString(), AttachmentLength::fillOf(length));
        if (key)
            return QString::fromStdString(*key);
    }
    return std::nullopt;
}

void TessarinDataBaseWrapper::setPassKeySourceForTesting(std::function<bool(std::uint32_t&)> source)
{
    const std::lock_guard<std::mutex> hold(gPassKeySourceLock);
    gPassKeySource = std::move(source);
}

// --- Stored strings and flags ---

DBRecord* TessarinDataBaseWrapper::insertString(const QString& text, DBRecord* item, int number)
{
    CTessarinDatabase* database = writableDatabase();
    if (!item || !database)
        return nullptr;
    UniqueHandle block;
    {
        // The stored body stays enciphered: the change is made on a deciphered copy, wiped when it ends.
        SecretBuffer room;
        const ReadableBody readable(*database, item, room);
        const std::size_t size = DBRecordSize(readable.item());
        block.reset(NewHandle(size));
        if (!block)
            return nullptr;
        const LockedHandle copy(block.get());
        std::memcpy(copy.as<std::uint8_t>(), readable.item(), size);
    }
    const CTessarString bytes(text);
    if (!STReplaceString(block.get(), kDBItemHeaderSize, static_cast<std::uint16_t>(number), bytes.cString()))
        return nullptr;
    {
        const LockedHandle copy(block.get());
        copy.as<DBRecord>()->bodyLength = static_cast<std::uint16_t>(GetHandleSize(block.get()) - kDBItemHeaderSize);
    }
    // The store refuses a copy equal to the stored item: the old one then stands.
    DBRecord* stored = database->StoreRecord(item, std::move(block), true);
    return stored ? stored : item;
}

DBRecord* TessarinDataBaseWrapper::setAttributeBits(DBRecord* item, std::uint8_t bits)
{
    CTessarinDatabase* database = writableDatabase();
    if (!item || !database)
        return nullptr;
    DBRecord* changeable = database->MakeRecordChangeable(item);
    if (changeable)
        changeable->attributes |= bits;
    return changeable;
}

// --- The record list's entry ---

void TessarinDataBaseWrapper::setListAttachment(std::uint32_t index, const QVariant& info)
{
    if (qsizetype(index) >= m_items.size())
        return;
    QVariantMap record = m_items.dictionary(qsizetype(index));
    if (info.isValid())
        record.insert(kKeyAttachment, info);
    else
        record.remove(kKeyAttachment);
    m_items.replace(qsizetype(index), record);
}

QVariant TessarinDataBaseWrapper::storedAttachmentInfo(std::uint32_t index)
{
    DBRecord* item = storedRecordAtIndex(qsizetype(index));
    if (!item)
        return QVariant();
    const QString passkey = storedString(item, kPasskeyString);
    return AttachmentFiles::attachmentInfo(storedString(item, kAttachmentNameString), passkey,
        attachmentFileOf(m_items.value(qsizetype(index), kRecordUniqueID).toUInt(), passkey));
}

void TessarinDataBaseWrapper::settleListAttachment(std::uint32_t index)
{
    setListAttachment(index, storedAttachmentInfo(index));
}

DBRecord* TessarinDataBaseWrapper::updateRecordModificationTime(std::uint32_t index, DBRecord* item)
{
    const QString now = modificationDateNow();
    if (qsizetype(index) < m_items.size()) {
        QVariantMap record = m_items.dictionary(qsizetype(index));
        record.insert(fieldKey(kDateString), now);
        m_items.replace(qsizetype(index), record);
    }
    return insertString(now, item, kDateString);
}

// --- Adding, copying, removing ---

DBRecord* TessarinDataBaseWrapper::clearAttachmentStrings(std::uint32_t index, DBRecord* item)
{
    if (recordHasAttachment(item)) {
        item = updateRecordModificationTime(index, item);
        item = insertString(QString(), item, kAttachmentNameString);
        item = insertString(QString(), item, kPasskeyString);
    }
    item = setAttributeBits(item, kDBAttrAttachmentRemoved);
    setListAttachment(index, QVariant());
    return item;
}

DBRecord* TessarinDataBaseWrapper::takeAttachment(
    std::uint32_t index, DBRecord* item, const QString& name, const QString& passkey)
{
    // The file in place is already the new one: replacing clears the strings but leaves the file.
    if (recordHasAttachment(item))
        item = clearAttachmentStrings(index, setAttributeBits(item, kDBAttrAttachmentAdded));
    item = insertString(name, item, kAttachmentNameString);
    item = insertString(passkey, item, kPasskeyString);
    return item;
}

bool TessarinDataBaseWrapper::addAttachment(const QString& path, std::uint32_t index)
{
    const Guard hold = lockFacade();
    DBRecord* item = storedRecordAtIndex(qsizetype(index));
    if (!item || !writableDatabase() || completePathToAttachment(index).isEmpty())
        return false;

    std::optional<std::vector<std::uint8_t>> plain = readWholeFile(path, kBlowfishBlockSize);
    if (!plain)
        return false;
    const std::optional<QString> passkey = passKeyForFileOfLength(plain->size());
    if (!passkey) {
        wipeBytes(*plain);
        return false;
    }
    std::vector<std::uint8_t>& enciphered = CTSNFileEncrypter(passkey->toStdString()).EncryptData(*plain);
    const QByteArray content = enciphered.empty()
        ? kEmptyAttachmentPlaceholder
        : QByteArray(reinterpret_cast<const char*>(enciphered.data()), qsizetype(enciphered.size()));
    wipeBytes(enciphered);
    // The file first, beside the one in use: when it cannot be written, the record keeps the attachment it had.
    if (!writePendingAttachment(m_items.value(qsizetype(index), kRecordUniqueID).toUInt(), *passkey, content))
        return false;

    item = takeAttachment(index, item, QFileInfo(path).fileName(), *passkey);
    settleListAttachment(index);
    return updateRecordModificationTime(index, item) != nullptr;
}

bool TessarinDataBaseWrapper::dupAttachmentFromDict(const QVariantMap& info, std::uint32_t index)
{
    const Guard hold = lockFacade();
    DBRecord* item = storedRecordAtIndex(qsizetype(index));
    const QString passkey = info.value(kAttachmentPasskey).toString();
    const QString source = attachmentFileOf(info.value(kDuplicateAttachment).toUInt(), passkey);
    if (!item || !writableDatabase() || completePathToAttachment(index).isEmpty())
        return false;

    // The new record takes the source's enciphered file as it is, with its key; without a copy it takes nothing, so
    // it never names a file it does not have.
    if (passkey.isEmpty()
        || !takeAttachmentFileAtNextSave(m_items.value(qsizetype(index), kRecordUniqueID).toUInt(), passkey, source))
        return false;
    item = setAttributeBits(item, kDBAttrAttachmentAdded);
    item = clearAttachmentStrings(index, item);
    item = setAttributeBits(item, kDBAttrAttachmentAdded);
    item = insertString(info.value(kAttachmentName).toString(), item, kAttachmentNameString);
    item = insertString(passkey, item, kPasskeyString);
    QVariantMap attachment{{kAttachmentName, info.value(kAttachmentName)},
        {kAttachmentPasskey, info.value(kAttachmentPasskey)}, {kAttachmentSize, info.value(kAttachmentSize)}};
    setListAttachment(index, attachment);
    return updateRecordModificationTime(index, item) != nullptr;
}

bool TessarinDataBaseWrapper::takeAttachmentFileAtNextSave(
    std::uint32_t recordNumber, const QString& passkey, const QString& source)
{
    const Guard hold = lockFacade();
    if (!writableDatabase())
        return false;
    // The enciphered file as it is: it stays under the key it was made with.
    std::optional<std::vector<std::uint8_t>> content =
        source.isEmpty() || QFileInfo(source).isSymLink() ? std::nullopt : readWholeFile(source, 0);
    if (!content)
        return false;
    const QByteArray bytes(reinterpret_cast<const char*>(content->data()), qsizetype(content->size()));
    return writeWaitingAttachment(recordNumber, passkey, bytes);
}

void TessarinDataBaseWrapper::dropAttachmentFileAtNextSave(std::uint32_t recordNumber)
{
    const Guard hold = lockFacade();
    noteAttachmentChange(recordNumber);
}

bool TessarinDataBaseWrapper::removeAttachment(std::uint32_t index)
{
    const Guard hold = lockFacade();
    DBRecord* item = storedRecordAtIndex(qsizetype(index));
    if (!item || !writableDatabase())
        return false;
    // The file goes after the save that empties the strings (settleAttachmentFiles).
    noteAttachmentChange(m_items.value(qsizetype(index), kRecordUniqueID).toUInt());
    return clearAttachmentStrings(index, item) != nullptr;
}

qsizetype TessarinDataBaseWrapper::downloadedAttachmentIndex(const QVariantMap& download) const
{
    // By record number when the client sends it: an item index it looked up earlier may name another record now.
    if (download.contains(kRecordUniqueID))
        return m_items.indexOfRecordID(download.value(kRecordUniqueID).toUInt());
    bool isNumber = false;
    const qlonglong given = download.value(kRecordIndex).toLongLong(&isNumber);
    return isNumber && given >= 0 && given < m_items.size() ? qsizetype(given) : -1;
}

bool TessarinDataBaseWrapper::addAttachmentDataFromDictionary(const QVariantMap& download)
{
    const Guard hold = lockFacade();
    const qsizetype index = downloadedAttachmentIndex(download);
    if (index < 0)
        return false;
    const auto position = std::uint32_t(index);
    DBRecord* item = storedRecordAtIndex(index);
    if (!item || !writableDatabase() || completePathToAttachment(position).isEmpty())
        return false;

    // The downloaded file is enciphered already; it waits beside the one in use until the record naming it is saved.
    std::optional<std::vector<std::uint8_t>> content =
        readWholeFile(download.value(kDownLoadedAttachmentPath).toString(), 0);
    if (!content)
        return false;
    const QByteArray bytes(reinterpret_cast<const char*>(content->data()), qsizetype(content->size()));
    if (!writePendingAttachment(
            m_items.value(index, kRecordUniqueID).toUInt(), download.value(kAttachmentPasskey).toString(), bytes))
        return false;

    item = takeAttachment(
        position, item, download.value(kAttachmentName).toString(), download.value(kAttachmentPasskey).toString());
    settleListAttachment(position);
    return updateRecordModificationTime(position, item) != nullptr;
}

int TessarinDataBaseWrapper::addAttachmentDataFromDictionaries(const QList<QVariantMap>& downloads)
{
    const Guard hold = lockFacade();
    const QString folder = pathToAttachment();
    if (folder.isEmpty() || !writableDatabase())
        return 0;
    // First every file under its waiting name, then one flush of them all: each is on disk before a record names it.
    std::vector<qsizetype> indexes;
    std::vector<std::string> waiting;
    for (const QVariantMap& download : downloads) {
        const qsizetype index = downloadedAttachmentIndex(download);
        const bool found =
            index >= 0 && storedRecordAtIndex(index) && !completePathToAttachment(std::uint32_t(index)).isEmpty();
        indexes.push_back(index);
        waiting.push_back(found
                ? moveInWaitingAttachment(folder, m_items.value(index, kRecordUniqueID).toUInt(),
                    download.value(kAttachmentPasskey).toString(), download.value(kDownLoadedAttachmentPath).toString())
                : std::string());
    }
    const std::vector<bool> flushed = flushWaitingFiles(folder, waiting);
    int installed = 0;
    for (std::size_t i = 0; i < flushed.size(); ++i) {
        if (!flushed[i])
            continue;
        const QVariantMap& download = downloads[qsizetype(i)];
        const auto position = std::uint32_t(indexes[i]);
        noteAttachmentChange(m_items.value(indexes[i], kRecordUniqueID).toUInt());
        DBRecord* item = takeAttachment(position, storedRecordAtIndex(indexes[i]),
            download.value(kAttachmentName).toString(), download.value(kAttachmentPasskey).toString());
        settleListAttachment(position);
        if (updateRecordModificationTime(position, item))
            ++installed;
    }
    return installed;
}

// --- Extracting ---

bool TessarinDataBaseWrapper::downloadAttachmentof(std::uint32_t index, const QString& destination)
{
    const Guard hold = lockFacade();
    DBRecord* item = storedRecordAtIndex(qsizetype(index));
    if (!recordHasAttachment(item) || destination.isEmpty())
        return false;
    // Without a key there is nothing to decipher with: writing the enciphered bytes would pass them off as the file.
    const QString passkey = storedString(item, kPasskeyString);
    if (passkey.isEmpty())
        return false;
    const QString file = attachmentFileOf(m_items.value(qsizetype(index), kRecordUniqueID).toUInt(), passkey);
    std::optional<std::vector<std::uint8_t>> content = file.isEmpty() ? std::nullopt : readWholeFile(file, 0);
    if (!content)
        return false;
    if (!isWholeAttachment(*content)) {
        wipeBytes(*content);
        return false;
    }
    std::vector<std::uint8_t>& plain = CTSNFileEncrypter(passkey.toStdString()).DecryptData(*content);
    const std::size_t attached = AttachmentLength::attachedLength(plain.data(), plain.size(), passkey.toStdString());
    QByteArray bytes(reinterpret_cast<const char*>(plain.data()), qsizetype(attached));
    wipeBytes(plain);
    const bool written = AtomicFile::writeOwnerOnly(destination, bytes);
    wipeBytes(bytes);
    return written;
}

// --- Copies and deletions of whole folders ---

void TessarinDataBaseWrapper::copyAttachmentsForRecords(const TKIndexSet* indexes, const QString& folder)
{
    const Guard hold = lockFacade();
    const QString source = pathToAttachment();
    const QString destination = QDir(folder).filePath(AttachmentFiles::kFolderName);
    if (source.isEmpty() || folder.isEmpty())
        return;
    // Without a set, every record's: the file each holds under its key now, never a stray or waiting one, so the
    // copy matches the records written beside it even before they are saved.
    QList<std::uint32_t> listed;
    if (indexes) {
        listed = indexes->indeces();
    } else {
        for (qsizetype i = 0; i < m_items.size(); ++i)
            listed.append(std::uint32_t(i));
    }
    createDirectoryRecursivelyAtPath(destination);
    for (const std::uint32_t index : std::as_const(listed)) {
        if (qsizetype(index) >= m_items.size() || !itemHasAttachment(index))
            continue;
        const std::uint32_t id = m_items.value(qsizetype(index), kRecordUniqueID).toUInt();
        const QString file = attachmentFileOf(id, attachmentPaassKey(index));
        // A record without a file is passed over.
        if (!file.isEmpty() && QFileInfo(file).isFile())
            (void)FileTree::copyRecursively(file, QDir(destination).filePath(AttachmentFiles::fileName(id)));
    }
}

void TessarinDataBaseWrapper::deleteAllAttachments()
{
    const Guard hold = lockFacade();
    const QString folder = attachmentFolder(false);
    if (!folder.isEmpty() && (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink()))
        (void)FileTree::removeRecursively(folder);
}

bool TessarinDataBaseWrapper::deleteDirectoryContents(const QString& folder)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return true;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (!FileTree::removeRecursively(entry.absoluteFilePath()))
            return false;
    }
    return true;
}

// --- What a record dictionary asks for ---

void TessarinDataBaseWrapper::keepAttachmentUntilReplaced(const DBRecord* old, QVariantMap& record) const
{
    QVariantMap attachment = record.value(kKeyAttachment).toMap();
    if (attachment.value(kAttachmentPath).toString().isEmpty() || attachment.contains(kAttachmentName))
        return;
    const QString name = storedString(old, kAttachmentNameString);
    if (name.isEmpty())
        return;
    attachment.insert(kAttachmentName, name);
    attachment.insert(kAttachmentPasskey, storedString(old, kPasskeyString));
    record.insert(kKeyAttachment, attachment);
}

bool TessarinDataBaseWrapper::applyAttachmentRequest(
    const QVariantMap& request, std::uint32_t index, bool adding, bool* failed)
{
    if (failed)
        *failed = false;
    if (!request.contains(kKeyAttachment))
        return false;
    const QVariantMap attachment = request.value(kKeyAttachment).toMap();
    bool done = false;
    if (attachment.contains(kAttachmentName) && attachment.value(kAttachmentName).toString().isEmpty()) {
        done = removeAttachment(index);
    } else if (adding && attachment.contains(kDuplicateAttachment)) {
        done = dupAttachmentFromDict(attachment, index);
    } else if (!attachment.value(kAttachmentPath).toString().isEmpty()) {
        done = addAttachment(attachment.value(kAttachmentPath).toString(), index);
    } else {
        return false;
    }
    if (failed)
        *failed = !done;
    // Whatever the step did, the list shows what the stored record holds, never the request itself.
    settleListAttachment(index);
    return true;
}
