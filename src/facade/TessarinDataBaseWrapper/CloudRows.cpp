#include "facade/TessarinDataBaseWrapper.h"

#include "facade/FacadeLog.h"
#include "facade/RecordReadContext.h"
#include "facade/StoredItemDictionaries.h"
#include "facade/StoredItemKeys.h"
#include "portable/CTessarinDatabase.h"
#include "portable/ItemUID.h"

namespace {

QString cloudRowsDeletedMark(bool deleted)
{
    return deleted ? QStringLiteral("1") : QStringLiteral("0");
}

bool cloudRowsIsDeletedItem(const DBRecord* item)
{
    return (item->attributes & kDBAttrDeleted) != 0;
}

// The key under which the last upload read remembers an item.
QString cloudRowsReadKey(std::uint8_t kind, const QString& id)
{
    return QString::number(kind) + QLatin1Char(':') + id;
}

std::size_t cloudRowsItemHash(const DBRecord* item)
{
    return qHashBits(item, DBRecordSize(item));
}

qsizetype cloudRowsListPosition(const QVariantList& list, const QString& uid)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).toMap().value(kItemUID).toString() == uid)
            return i;
    return -1;
}

} // namespace

QVariantMap TessarinDataBaseWrapper::readNonSyncedCatgoryrecord(DBRecord* item)
{
    QVariantMap dictionary = storedCategoryDictionary(item);
    if (!dictionary.isEmpty()) {
        dictionary.insert(kItemCloudIsDeleted, cloudRowsDeletedMark(cloudRowsIsDeletedItem(item)));
        m_cloudReadItems.insert(
            cloudRowsReadKey(kDBKindCategory, dictionary.value(kItemUID).toString()), cloudRowsItemHash(item));
    }
    return dictionary;
}

QVariantMap TessarinDataBaseWrapper::readNonSyncedTypeRecord(DBRecord* item)
{
    QVariantMap dictionary = storedTypeDictionary(item);
    if (!dictionary.isEmpty()) {
        dictionary.insert(kFieldMask, unsigned(item->type.fieldMask));
        dictionary.insert(kItemCloudIsDeleted, cloudRowsDeletedMark(cloudRowsIsDeletedItem(item)));
        m_cloudReadItems.insert(
            cloudRowsReadKey(kDBKindType, dictionary.value(kItemUID).toString()), cloudRowsItemHash(item));
    }
    return dictionary;
}

QVariantMap TessarinDataBaseWrapper::readNonSyncedRecord(DBRecord* item, RecordReadContext& context)
{
    // The read gives a record numbered 0 its number in a changed copy: the flags below go to that copy.
    item = giveRecordNumber(item);
    QVariantMap dictionary = readRecord(item, context);
    if (dictionary.isEmpty())
        return dictionary;
    dictionary.insert(kFieldMask, unsigned(item->record.fieldMask));
    bool deleted = cloudRowsIsDeletedItem(item);
    // A record made local-only travels once, as a deletion, and is not offered again.
    if (item->kind == kDBKindLocalOnlyRecord && item->cloudSync == 1) {
        deleted = true;
        if (DBRecord* changeable = m_database->MakeRecordChangeable(item))
            changeable->cloudSync = 0;
    }
    dictionary.insert(kItemCloudIsDeleted, cloudRowsDeletedMark(deleted));
    if (item->kind == kDBKindRecord)
        m_cloudReadItems.insert(
            cloudRowsReadKey(kDBKindRecord, QString::number(item->recordNumber)), cloudRowsItemHash(item));
    return dictionary;
}

QVariantList TessarinDataBaseWrapper::readAllNonSyncCategoriesFromDB()
{
    const Guard hold = lockFacade();
    QVariantList categories;
    if (!m_database || !isReadable())
        return categories;
    DBRecord* item = nullptr;
    for (std::uint16_t cursor = 0; m_database->GetNextNonSyncedCategory(&cursor, &item); ++cursor) {
        const QVariantMap dictionary = readNonSyncedCatgoryrecord(item);
        if (!dictionary.isEmpty())
            categories.append(dictionary);
    }
    return categories;
}

QVariantList TessarinDataBaseWrapper::readAllNonSyncTypesFromDB()
{
    const Guard hold = lockFacade();
    QVariantList types;
    if (!m_database || !isReadable())
        return types;
    DBRecord* item = nullptr;
    for (std::uint16_t cursor = 0; m_database->GetNextNonSyncedType(&cursor, &item); ++cursor) {
        const QVariantMap dictionary = readNonSyncedTypeRecord(item);
        if (!dictionary.isEmpty())
            types.append(dictionary);
    }
    return types;
}

QVariantList TessarinDataBaseWrapper::readAllNonSyncRecordsFromDB()
{
    QVariantList records;
    visitNonSyncRecords([&records](const QVariantMap& record) { records.append(record); });
    return records;
}

void TessarinDataBaseWrapper::visitNonSyncRecords(const std::function<void(const QVariantMap& record)>& visit)
{
    const Guard hold = lockFacade();
    if (!m_database || !isReadable())
        return;
    // The type and category lists looked up once for the whole walk, not once per record.
    RecordReadContext context(m_categories, m_types, QString());
    DBRecord* item = nullptr;
    for (std::uint16_t cursor = 0;
         m_database->GetNonSyncedNextRecordInTypeAndCategory(&cursor, nullptr, nullptr, &item); ++cursor) {
        QVariantMap dictionary = readNonSyncedRecord(item, context);
        if (dictionary.isEmpty())
            continue;
        const std::uint32_t index = seacrchIndexFroRecordWithDuid(dictionary.value(kRecordUniqueID).toUInt());
        if (index != kNoRecordIndex && itemHasAttachment(index)) {
            QVariantMap attachment{{kAttachmentName, attachmentName(index)}};
            const QString passKey = attachmentPaassKey(index);
            if (!passKey.isEmpty())
                attachment.insert(kAttachmentPasskey, passKey);
            dictionary.insert(kKeyAttachment, attachment);
        }
        visit(dictionary);
    }
}

FacadeResult TessarinDataBaseWrapper::clearCloudSyncFlagOf(DBRecord* item, const QString& key)
{
    const auto read = m_cloudReadItems.constFind(key);
    // Stored again since the upload read it: the change the service saw is not the item's last one. Not read since
    // an earlier acknowledgement cleared it (two uploads carried the same change): a change made after that one has
    // reached no upload yet.
    if (read == m_cloudReadItems.constEnd() || *read != cloudRowsItemHash(item))
        return FacadeResult::Success;
    m_cloudReadItems.remove(key);
    if (DBRecord* changeable = m_database->MakeRecordChangeable(item))
        changeable->cloudSync = 0;
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::clearCloudSyncFlagForType(const QString& uid)
{
    const Guard hold = lockFacade();
    UID id;
    StoredItemDictionaries::uidFromText(uid, id);
    DBRecord* item = nullptr;
    if (!m_database || !StoredItemDictionaries::isUIDText(uid) || !m_database->GetCloudSyncTypeByID(id, &item))
        return FacadeResult::BadInput;
    return clearCloudSyncFlagOf(item, cloudRowsReadKey(kDBKindType, uid));
}

FacadeResult TessarinDataBaseWrapper::clearCloudSyncFlagForCategory(const QString& uid)
{
    const Guard hold = lockFacade();
    UID id;
    StoredItemDictionaries::uidFromText(uid, id);
    DBRecord* item = nullptr;
    if (!m_database || !StoredItemDictionaries::isUIDText(uid)
        || !m_database->GetCategoryByIDWithDeletedCats(id, &item))
        return FacadeResult::BadInput;
    return clearCloudSyncFlagOf(item, cloudRowsReadKey(kDBKindCategory, uid));
}

FacadeResult TessarinDataBaseWrapper::clearCloudSyncFlagForRecord(std::uint32_t recordID)
{
    const Guard hold = lockFacade();
    // A record deleted here and sent back by a peer is stored twice, the deleted copy first: the flag to clear is
    // that of the copy the upload read, most often the live one.
    DBRecord* live = nullptr;
    DBRecord* first = nullptr;
    if (RecordIDIndex* index = recordIDIndex()) {
        const RecordIDIndex::Found found = index->find(recordID);
        live = found.firstLive;
        first = found.first;
    } else if (m_database) {
        (void)m_database->GetRecordByID(recordID, &live);
        (void)m_database->GetCloudSyncRecordByID(recordID, &first);
    }
    if (!first)
        return FacadeResult::BadInput;
    const QString key = cloudRowsReadKey(kDBKindRecord, QString::number(recordID));
    const auto read = m_cloudReadItems.constFind(key);
    const bool readLive = live && read != m_cloudReadItems.constEnd() && *read == cloudRowsItemHash(live);
    return clearCloudSyncFlagOf(readLive ? live : first, key);
}

void TessarinDataBaseWrapper::deletedTypeByUid(const QString& uid)
{
    const Guard hold = lockFacade();
    if (removeStoredEntry(uid, kDBKindType, 0.0) != FacadeResult::Success)
        return;
    if (const qsizetype position = cloudRowsListPosition(m_types, uid); position != -1)
        m_types.removeAt(position);
    reloadRecordsFromDB();
}

void TessarinDataBaseWrapper::deletedCategoryByUid(const QString& uid)
{
    const Guard hold = lockFacade();
    if (removeStoredEntry(uid, kDBKindCategory, 0.0) != FacadeResult::Success)
        return;
    if (const qsizetype position = cloudRowsListPosition(m_categories, uid); position != -1)
        m_categories.removeAt(position);
    reloadRecordsFromDB();
}

void TessarinDataBaseWrapper::deletedRecordByUid(std::uint32_t recordID)
{
    (void)removeRecordWithDictionary(QVariantMap{{kRecordUniqueID, recordID}, {kItemUID, QString()}});
}

std::optional<QVariantMap> TessarinDataBaseWrapper::searchForTypesWithUid(const QString& uid) const
{
    const Guard hold = lockFacade();
    const qsizetype position = cloudRowsListPosition(m_types, uid);
    return position == -1 ? std::nullopt : std::optional<QVariantMap>(m_types.at(position).toMap());
}
