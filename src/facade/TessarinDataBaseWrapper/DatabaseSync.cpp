#include "facade/AttachmentFiles.h"
#include "facade/FacadeLog.h"
#include "facade/RecordBodyStrings.h"
#include "facade/SmartListEntries.h"
#include "facade/StoredItemDictionaries.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"

#include "platform/LocalPath.h"
#include "platform/SafePath.h"
#include "portable/CTessarinDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unordered_map>

namespace {

// The reference date of "visited_date": 1 January 2001, in seconds since 1970.
constexpr qint64 kReferenceDateOffset = 978307200;

// Deletes every live record but those held or kept by id: a write-back's records that its snapshot left out.
void deleteRecordsBesides(
    CTessarinDatabase& database, const QSet<const DBRecord*>& held, const QHash<std::uint32_t, std::uint8_t>& kept)
{
    DBRecord* item = nullptr;
    for (std::uint16_t position = 0; database.GetNextRecord(&position, &item); ++position) {
        const std::uint32_t number = item->recordNumber; // the item is packed
        if (item->kind != kDBKindRecord || (item->attributes & kDBAttrDeleted) || held.contains(item)
            || kept.contains(number))
            continue;
        // Out of memory: the records deleted so far stay deleted, as a deletion of them all would leave them.
        if (!database.DeleteRecord(item))
            break;
    }
}

// Gives each kept record the "FLAGS" of its entry as storing the record with them leaves it: a changed record is
// marked edited and for the cloud. One marked edited already differs from the stored record only in its random tail.
// False when a record could not be changed.
bool writeKeptFlags(CTessarinDatabase& database, const QHash<std::uint32_t, std::uint8_t>& kept)
{
    if (kept.isEmpty())
        return true;
    DBRecord* item = nullptr;
    for (std::uint16_t position = 0; database.GetNextRecord(&position, &item); ++position) {
        if (item->kind != kDBKindRecord || (item->attributes & kDBAttrDeleted))
            continue;
        const std::uint32_t number = item->recordNumber; // the item is packed
        const auto flags = kept.constFind(number);
        if (flags == kept.cend())
            continue;
        const std::uint8_t stored = item->attributes;
        if (item->cloudSync == 1 && (stored == *flags || stored == (*flags | kDBAttrEdited)))
            continue;
        if (!database.SetRecordFlags(item, *flags | kDBAttrEdited, 1))
            return false;
    }
    return true;
}

// The only record item (either kind, deleted ones too) of each record number in the table; a number held more than
// once maps to null.
std::unordered_map<std::uint32_t, const DBRecord*> onlyRecordsByNumber(const CTessarinDatabase& database)
{
    std::unordered_map<std::uint32_t, const DBRecord*> only;
    DBRecord* item = nullptr;
    for (std::uint16_t position = 0; database.GetNextRecord(&position, &item); ++position) {
        if (item->kind != kDBKindRecord && item->kind != kDBKindLocalOnlyRecord)
            continue;
        const std::uint32_t number = item->recordNumber; // the item is packed
        const auto [entry, first] = only.try_emplace(number, item);
        if (!first)
            entry->second = nullptr;
    }
    return only;
}

// The UIDs of the types whose fields (labels and hidden marks, what a record written back takes from its type) are
// the same in both lists. Their names, times and flags may differ: a record's stored form holds none of them.
QSet<QByteArray> typesWithTheSameFields(const QVariantList& types, const QVariantList& otherTypes)
{
    QHash<QString, QVariantMap> others;
    for (const QVariant& value : otherTypes) {
        const QVariantMap type = value.toMap();
        others.insert(type.value(kItemUID).toString(), type);
    }
    QSet<QByteArray> same;
    for (const QVariant& value : types) {
        const QVariantMap type = value.toMap();
        const QString uid = type.value(kItemUID).toString();
        const auto other = others.constFind(uid);
        if (!StoredItemDictionaries::isUIDText(uid) || other == others.cend())
            continue;
        bool fieldsSame = true;
        for (int field = 0; field < kFieldCount && fieldsSame; ++field)
            fieldsSame = type.value(fieldKey(field)) == other->value(fieldKey(field));
        if (!fieldsSame)
            continue;
        QByteArray bytes(8, '\0');
        StoredItemDictionaries::uidFromText(uid, reinterpret_cast<std::uint8_t*>(bytes.data()));
        same.insert(bytes);
    }
    return same;
}

QVariantList withoutLast(QVariantList list, bool leaveOut)
{
    if (leaveOut && !list.isEmpty())
        list.removeLast();
    return list;
}

} // namespace

// --- The snapshot ---

QVariantMap TessarinDataBaseWrapper::databaseContentdCopy(int flag)
{
    return databaseContentdCopy(flag, {});
}

QSet<std::uint32_t> TessarinDataBaseWrapper::recordsAlikeIn(TessarinDataBaseWrapper& other)
{
    QSet<std::uint32_t> alike;
    const QHash<std::uint32_t, RecordFlagsInBoth> besidesFlags = recordsAlikeBesidesFlagsIn(other);
    for (auto record = besidesFlags.cbegin(); record != besidesFlags.cend(); ++record) {
        const RecordFlagsInBoth& flags = record.value();
        if (flags.own == flags.other && flags.ownCloudSync == 1 && flags.otherCloudSync == 1)
            alike.insert(record.key());
    }
    return alike;
}

QHash<std::uint32_t, TessarinDataBaseWrapper::RecordFlagsInBoth> TessarinDataBaseWrapper::recordsAlikeBesidesFlagsIn(
    TessarinDataBaseWrapper& other)
{
    const Guard hold = lockFacade();
    const Guard holdOther = other.lockFacade();
    QHash<std::uint32_t, RecordFlagsInBoth> alike;
    if (!isReadable() || !other.isReadable() || m_properties.mIsBlackBerrySync || other.m_properties.mIsBlackBerrySync)
        return alike;
    // A type whose fields the merge may change would give its records other hidden fields when they are written
    // back.
    const QSet<QByteArray> types = typesWithTheSameFields(m_types, other.m_types);
    const auto only = onlyRecordsByNumber(*m_database);
    const auto otherOnly = onlyRecordsByNumber(*other.m_database);
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        if (m_items.holdsDictionary(index))
            continue;
        const std::uint32_t id = m_items.value(index, kRecordUniqueID).toUInt();
        const auto own = only.find(id);
        const auto theirs = otherOnly.find(id);
        if (own == only.end() || !own->second || theirs == otherOnly.end() || !theirs->second)
            continue;
        const DBRecord& item = *own->second;
        const DBRecord& otherItem = *theirs->second;
        if (item.kind != kDBKindRecord || otherItem.kind != kDBKindRecord
            || ((item.attributes | otherItem.attributes) & (kDBAttrDeleted | kDBAttrLocalOnly))
            || !types.contains(QByteArray(reinterpret_cast<const char*>(item.record.typeUID), 8)))
            continue;
        const qsizetype otherIndex = other.m_items.indexOfRecordID(id);
        if (otherIndex >= 0 && m_items.readAlikeBesidesFlags(index, other.m_items, otherIndex))
            alike.insert(
                id, RecordFlagsInBoth{item.attributes, item.cloudSync, otherItem.attributes, otherItem.cloudSync});
    }
    return alike;
}

QVariantMap TessarinDataBaseWrapper::databaseContentdCopy(int flag, const QSet<std::uint32_t>& leftOut)
{
    const Guard hold = lockFacade();
    const bool leaveOutUnfiled = flag == kLeaveOutUnfiled;
    QVariantMap content;
    content.insert(kSyncCategories, withoutLast(m_categories, leaveOutUnfiled));
    content.insert(kSyncTypes, withoutLast(m_types, leaveOutUnfiled));

    // Every dictionary built at once (the list builds a long one on a few threads), then the records that stay here
    // taken out: records kept on this computer only never leave it, whichever way the dictionary says so.
    std::vector<bool> leavingOut;
    if (!leftOut.isEmpty()) {
        leavingOut.resize(std::size_t(m_items.size()));
        for (qsizetype index = 0; index < m_items.size(); ++index)
            leavingOut[std::size_t(index)] = leftOut.contains(m_items.value(index, kRecordUniqueID).toUInt());
    }
    QVariantList records = m_items.dictionariesBesides(leavingOut);
    records.removeIf([](const QVariant& value) {
        const QVariantMap record = value.toMap();
        return (record.value(kRecordFlags).toUInt() & kDBAttrLocalOnly)
            || record.value(kRecordIsLocalOnly).toInt() != 0;
    });
    // A handheld keeps no labels of a record's own: labels that only repeat the type's are left out.
    for (QVariant& value : records) {
        if (!m_properties.mIsBlackBerrySync)
            break;
        QVariantMap record = value.toMap();
        if (!record.contains(kRecordCustomFields))
            continue;
        QVariantMap type;
        (void)propertiesForType(record.value(kRecordTypeUID).toString(), &type);
        if (record.value(kItemIconID).toInt() == type.value(kItemIconID).toInt()) {
            type.remove(kItemUID);
            type.remove(kItemIconID);
            type.remove(kItemName);
            if (type == record.value(kRecordCustomFields).toMap()) {
                record.remove(kRecordCustomFields);
                value = record;
            }
        }
    }
    content.insert(kSyncRecords, records);

    QVariantList details;
    const qint64 visited = QDateTime::currentSecsSinceEpoch() - kReferenceDateOffset;
    for (const QString& id : recentlyAddedTypes().value_or(QStringList())) {
        details.append(QVariantMap{{kRecordUniqueID, id}, {kVisitedDate, visited},
            {kAddedDate, m_recentlyAdded->value(id).toDateTime().toSecsSinceEpoch()}});
    }
    content.insert(kViewdDetails, details);
    return content;
}

// --- A private instance ---

std::unique_ptr<TessarinDataBaseWrapper> TessarinDataBaseWrapper::initWithFilePath(const QString& path)
{
    // A bare instance: no users, no preference dictionary, empty lists. Its current user comes from the preference
    // file when first asked for.
    auto wrapper = std::make_unique<TessarinDataBaseWrapper>();
    wrapper->m_isPrivateInstance = true;
    wrapper->openDatabaseFileCleaned(path);
    return wrapper;
}

// --- Writing a snapshot back ---

FacadeResult TessarinDataBaseWrapper::writeNewDatabase(const QVariantMap& content, const QString& dbLocation)
{
    return writeNewDatabase(content, dbLocation, {});
}

FacadeResult TessarinDataBaseWrapper::writeNewDatabase(
    const QVariantMap& content, const QString& dbLocation, const QHash<std::uint32_t, std::uint8_t>& kept)
{
    const Guard hold = lockFacade();
    CTessarinDatabase* database = writableDatabase();
    if (!database)
        return FacadeResult::NoNewItem;

    FacadeResult result = FacadeResult::Success;
    if (content.contains(kSyncCategories))
        result = storeCatagoriesToDB(content.value(kSyncCategories).toList());
    if (content.contains(kSyncTypes)) {
        result = storeTypesToDB(content.value(kSyncTypes).toList());
        writeWithTypes(content.value(kSyncTypes).toList());
    }
    if (content.contains(kSyncRecords)) {
        // Each record goes over its stored self, which stays as it is when nothing of it changed (a merge leaves
        // most records so); the records the snapshot does not hold are deleted after.
        QHash<std::uint32_t, DBRecord*> written;
        QSet<const DBRecord*> holding;
        result = storeSnapshotRecords(content.value(kSyncRecords).toList(), &written, &holding);
        if (result == FacadeResult::Success && !writeKeptFlags(*database, kept))
            result = FacadeResult::NoNewItem;
        if (result == FacadeResult::Success)
            deleteRecordsBesides(*database, holding, kept);
    } else {
        (void)database->DeleteAllDatabaseRecords();
    }
    // A half-written merge is never saved: the records not stored would be lost with the deleted ones.
    if (result != FacadeResult::Success) {
        facadeLog(QStringLiteral("writeNewDatabase : a record could not be stored; nothing saved"));
        discardUnsavedChanges();
        return FacadeResult::NoNewItem;
    }

    if (const QVariantList details = content.value(kViewdDetails).toList(); !details.isEmpty())
        storeViewdDetails(details);
    if (m_properties.mIsBlackBerrySync && !purgeDBRecords()) {
        reloadData();
        return FacadeResult::NoNewItem;
    }
    if (saveToDataBase() != FacadeResult::Success) {
        discardUnsavedChanges();
        return FacadeResult::NoNewItem;
    }
    if (dbLocation.isNull())
        reloadData();
    return result;
}

void TessarinDataBaseWrapper::discardUnsavedChanges()
{
    if (!m_database)
        return;
    // The load keeps the key as it is, but the key must survive it whatever the load does.
    std::optional<KeyScheduleCopy> key = getBFContext();
    if (const OSErr status = m_database->LoadDatabase(true); status != kDBNoErr)
        facadeLog(QStringLiteral("discarding changes : LoadDatabase Error : %1").arg(StatusCode(status)));
    if (key)
        m_database->SetAnotherContext(&key->schedule());
    reloadData();
}

FacadeResult TessarinDataBaseWrapper::storeCatagoriesToDB(const QVariantList& categories)
{
    const Guard hold = lockFacade();
    for (const QVariant& category : categories)
        (void)findAndReplaceCategory(category.toMap());
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::storeTypesToDB(const QVariantList& types)
{
    const Guard hold = lockFacade();
    for (const QVariant& type : types)
        (void)findAndReplaceType(type.toMap());
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::storeRecordsToDB(const QVariantList& records)
{
    const Guard hold = lockFacade();
    CTessarinDatabase* database = writableDatabase();
    if (!database)
        return records.isEmpty() ? FacadeResult::Success : FacadeResult::NoNewItem;
    return storeSnapshotRecords(records, nullptr, nullptr);
}

FacadeResult TessarinDataBaseWrapper::storeSnapshotRecords(
    const QVariantList& records, QHash<std::uint32_t, DBRecord*>* written, QSet<const DBRecord*>* holding)
{
    // A live record first, else the first in table order, as recordWithUDID matches them; built once so that
    // writing back many records does not search the table for each.
    RecordIDIndex index(*m_database);
    // Found (and made) at the first attachment, once for the whole write.
    std::optional<QString> attachmentFolder;
    for (const QVariant& value : records) {
        QVariantMap record = value.toMap();
        DBRecord* stored = storeSnapshotRecord(record, index, written);
        if (!stored)
            return FacadeResult::NoNewItem;
        if (record.contains(kKeyAttachment)) {
            // Marking an item read from the file puts a changed copy of it in the table: that copy is the record
            // now, and the one held, or the write would delete it with the items the snapshot left out.
            DBRecord* const before = stored;
            stored = copySnapshotAttachment(record, stored, attachmentFolder);
            bool isNumber = false;
            const std::uint32_t recordID = record.value(kRecordUniqueID).toUInt(&isNumber);
            if (written && isNumber && written->value(recordID) == before)
                written->insert(recordID, stored);
        }
        if (holding)
            holding->insert(stored);
    }
    return FacadeResult::Success;
}

DBRecord* TessarinDataBaseWrapper::storeSnapshotRecord(
    QVariantMap& record, RecordIDIndex& index, QHash<std::uint32_t, DBRecord*>* written)
{
    bool isNumber = false;
    const std::uint32_t recordID = record.value(kRecordUniqueID).toUInt(&isNumber);
    DBRecord* old = nullptr;
    if (isNumber && written) {
        // As if every record had been deleted first: the one this pass made live, else the first stored.
        old = written->value(recordID, nullptr);
        if (!old)
            old = index.find(recordID).first;
    } else if (isNumber) {
        old = index.preferringLive(recordID);
    }
    WriteRefusal refusal = WriteRefusal::None;
    DBRecord* stored = createNewDBRecord(record, old, RecordWriting::writeBack(), &refusal);
    // A record equal to its stored item is that item; so is one that stays deleted, written over its deleted item.
    const bool staysDeleted = record.value(kRecordFlags).toUInt() & kDBAttrDeleted;
    if (!stored && old && (refusal == WriteRefusal::Unchanged || (staysDeleted && (old->attributes & kDBAttrDeleted))))
        stored = old;
    if (stored && written && isNumber) {
        if (stored->attributes & kDBAttrDeleted)
            written->remove(recordID);
        else
            written->insert(recordID, stored);
    }
    return stored;
}

DBRecord* TessarinDataBaseWrapper::copySnapshotAttachment(
    const QVariantMap& record, DBRecord* item, std::optional<QString>& folder)
{
    const QVariantMap attachment = record.value(kKeyAttachment).toMap();
    DBRecord* stored = setAttributeBits(item, kDBAttrAttachmentAdded);
    if (!stored)
        return item;
    if (stored->recordNumber == 0)
        stored->recordNumber = m_database->NewRecordNumber();
    const std::uint32_t sourceID = attachment.contains(kDuplicateAttachment)
        ? attachment.value(kDuplicateAttachment).toUInt()
        : record.value(kRecordUniqueID).toUInt();
    const std::uint32_t targetID = stored->recordNumber;

    if (DBRecord* named = insertString(attachment.value(kAttachmentName).toString(), stored, kAttachmentNameString))
        stored = named;
    if (attachment.contains(kAttachmentPasskey) || m_properties.mIsBlackBerrySync)
        (void)insertString(attachment.value(kAttachmentPasskey).toString(), stored, kPasskeyString);

    // The copy never replaces a file there, and both names are record numbers, so neither leaves the folder. A file
    // is never copied over itself either, so a record that keeps its number has nothing to copy.
    if (!folder)
        folder = pathToAttachment();
    if (folder->isEmpty() || sourceID == targetID)
        return stored;
    const QDir dir(*folder);
    (void)SafePath::copyInside(dir.filePath(AttachmentFiles::fileName(sourceID)), *folder,
        dir.filePath(AttachmentFiles::fileName(targetID)), *folder);
    return stored;
}

void TessarinDataBaseWrapper::storeViewdDetails(const QVariantList& details)
{
    const Guard hold = lockFacade();
    // Lists that are still only in the file are loaded first, so the save below keeps them.
    loadSmartLists();
    QVariantMap added;
    for (const QVariant& value : details) {
        const QVariantMap entry = value.toMap();
        const QString id = entry.value(kRecordUniqueID).toString();
        if (id.isEmpty())
            continue;
        SmartListEntries::enter(
            added, id, QDateTime::fromSecsSinceEpoch(entry.value(kAddedDate).toLongLong(), Qt::UTC));
    }
    m_recentlyAdded = added;
    (void)saveSmartTypes();
}

bool TessarinDataBaseWrapper::purgeDBRecords()
{
    const Guard hold = lockFacade();
    CTessarinDatabase* database = writableDatabase();
    if (!database)
        return false;
    (void)database->PurgeRecords();
    const OSErr saved = database->SaveDatabase();
    if (saved != kDBNoErr)
        facadeLog(QStringLiteral("purgeDBRecords : Save Error : %1").arg(StatusCode(saved)));
    // Released and loaded again, so the items in memory are those of the purged file. After a failed save the load
    // brings back the file as it was.
    database->ReleaseFile();
    if (const OSErr status = database->ReopenFile(); status != kDBNoErr)
        facadeLog(QStringLiteral("purgeDBRecords : ReopenFile Error : %1").arg(StatusCode(status)));
    return saved == kDBNoErr;
}

// --- Passwords and key schedules ---

bool TessarinDataBaseWrapper::containsSamePasswordAs(const QString& path)
{
    const Guard hold = lockFacade();
    std::uint8_t checkValue[kDBCheckValueSize]{};
    if (hasPasswordDB(path) && CTessarinDatabase::ReadCrib(localFilePath(path), checkValue) != kDBNoErr)
        return false;
    return m_database && m_database->DoesCribMatch(checkValue);
}

std::optional<KeyScheduleCopy> TessarinDataBaseWrapper::getBFContext() const
{
    const Guard hold = lockFacade();
    if (!m_database || !m_database->IsDBEncrypted())
        return std::nullopt;
    // A locked file's schedule holds no key; handing it on would take the receiver's key away.
    const BLOWFISH_CTX* key = m_database->GetBlowfishCntx();
    if (!key || !key->keyed)
        return std::nullopt;
    return KeyScheduleCopy(*key);
}

void TessarinDataBaseWrapper::copyContextFrom(const TessarinDataBaseWrapper& other)
{
    // The other's lock is released before this one is taken: two facades copying from each other on two threads
    // would otherwise wait for each other for ever.
    const std::optional<KeyScheduleCopy> key = other.getBFContext();
    if (!key)
        return;
    const Guard hold = lockFacade();
    if (m_database)
        m_database->SetAnotherContext(&key->schedule());
    // Unlocked this way, an opened file's attachment folder is tidied as after its password.
    tidyAttachmentsOnceReadable();
}

// --- The file object itself ---

FacadeResult TessarinDataBaseWrapper::loadNewDB(const QString& path)
{
    const Guard hold = lockFacade();
    auto database = std::make_unique<CTessarinDatabase>(localFilePath(path));
    const OSErr status = database->LoadDatabase(true);
    // The previous file object is saved and closed rather than left open and forgotten.
    closeDatabaseObject();
    m_database = std::move(database);
    if (status != kDBNoErr) {
        facadeLog(QStringLiteral("loadNewDB : LoadDatabase Error : %1").arg(StatusCode(status)));
        return FacadeResult::NoNewItem;
    }
    return FacadeResult::Success;
}

void TessarinDataBaseWrapper::cleanOldDB(const QString& path)
{
    const Guard hold = lockFacade();
    closeDatabaseObject();
    // Only a file: a folder or what a link points to is never deleted here.
    const QFileInfo entry(path);
    if (entry.isSymLink() || entry.isFile())
        (void)QFile::remove(path);
}

bool TessarinDataBaseWrapper::isDBEncrypted() const
{
    const Guard hold = lockFacade();
    return m_database && m_database->IsDBEncrypted();
}
