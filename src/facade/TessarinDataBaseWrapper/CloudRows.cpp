#include "facade/TessarinDataBaseWrapper.h"

#include "facade/FacadeLog.h"
#include "facade/StoredItemKeys.h"
#include "portable/CTessarinDatabase.h"

namespace {

QString cloudRowsDeletedMark(bool deleted)
{
    return deleted ? QStringLiteral("1") : QStringLiteral("0");
}

bool cloudRowsIsDeletedItem(const DBRecord* item)
{
    return (item->attributes & kDBAttrDeleted) != 0;
}

} // namespace

QVariantMap TessarinDataBaseWrapper::readNonSyncedCatgoryrecord(DBRecord* item)
{
    QVariantMap dictionary = storedCategoryDictionary(item);
    if (!dictionary.isEmpty())
        dictionary.insert(kItemCloudIsDeleted, cloudRowsDeletedMark(cloudRowsIsDeletedItem(item)));
    return dictionary;
}

QVariantMap TessarinDataBaseWrapper::readNonSyncedTypeRecord(DBRecord* item)
{
    QVariantMap dictionary = storedTypeDictionary(item);
    if (!dictionary.isEmpty()) {
        dictionary.insert(kFieldMask, unsigned(item->type.fieldMask));
        dictionary.insert(kItemCloudIsDeleted, cloudRowsDeletedMark(cloudRowsIsDeletedItem(item)));
    }
    return dictionary;
}

QVariantMap TessarinDataBaseWrapper::readNonSyncedRecord(DBRecord* item)
{
    // The read gives a record numbered 0 its number in a changed copy: the flags below go to that copy.
    item = giveRecordNumber(item);
    QVariantMap dictionary = readRecord(item);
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
    const Guard hold = lockFacade();
    QVariantList records;
    if (!m_database || !isReadable())
        return records;
    DBRecord* item = nullptr;
    for (std::uint16_t cursor = 0; m_database->GetNonSyncedNextRecordInTypeAndCategory(&cursor, nullptr, nullptr, &item);
         ++cursor) {
        QVariantMap dictionary = readNonSyncedRecord(item);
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
        records.append(dictionary);
    }
    return records;
}
