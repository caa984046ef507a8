// The handheld database's content for the merge: the snapshot, the edited and deleted lists, and the changes the
// merge makes to the lists.
#include "sync/TSNBBDataBase.h"

#include "facade/StoredItemKeys.h"
#include "model/LocalizedNames.h"
#include "sync/HandheldXmlKeys.h"
#include "sync/SyncDictionaries.h"
#include "sync/TSNDataBase.h"

namespace {

constexpr qint64 kHandheldLocalOnlyFlag = 0x10;

bool handheldFlagSet(const QVariantMap& item, const QString& flag)
{
    return item.contains(flag) && item.value(flag).toBool();
}

bool handheldFlagClear(const QVariantMap& item, const QString& flag)
{
    return item.contains(flag) && !item.value(flag).toBool();
}

// Every item equal to the dictionary leaves the list.
void handheldRemoveEqual(QVariantList& items, const QVariantMap& item)
{
    const QVariant wanted(item);
    items.removeIf([&wanted](const QVariant& candidate) { return SyncDictionaries::deepEqual(candidate, wanted); });
}

} // namespace

template <typename Matches> QStringList TSNBBDataBase::uidsWhere(const QVariantList& items, Matches matches)
{
    QStringList uids;
    for (const QVariant& item : items)
        if (matches(item.toMap()))
            uids.append(item.toMap().value(kItemUID).toString());
    return uids;
}

template <typename Matches> QVariantList TSNBBDataBase::uniqueNumbersWhere(const QVariantList& items, Matches matches)
{
    QVariantList numbers;
    for (const QVariant& item : items)
        if (matches(item.toMap()))
            numbers.append(item.toMap().value(kRecordUniqueID));
    return numbers;
}

qsizetype TSNBBDataBase::indexOf(const QVariantList& items, const QString& key, const QVariant& value)
{
    for (qsizetype i = 0; i < items.size(); ++i)
        if (SyncDictionaries::deepEqual(items.at(i).toMap().value(key), value))
            return i;
    return -1;
}

TSNBBDataBase::ContentLists TSNBBDataBase::databaseContentLists() const
{
    auto live = std::make_shared<QVariantList>();
    for (const QVariant& record : std::as_const(*mRecords))
        if (handheldFlagClear(record.toMap(), HandheldXml::kIsDeleted))
            live->append(record);
    return {mCategories, mTypes, live};
}

QVariantMap TSNBBDataBase::databaseContentCopy()
{
    const ContentLists lists = databaseContentLists();
    return {{kSyncCategories, *lists.categories}, {kSyncTypes, *lists.types}, {kSyncRecords, *lists.records}};
}

QStringList TSNBBDataBase::readAllEditedCategoriesFromDB()
{
    return uidsWhere(
        *mCategories, [](const QVariantMap& item) { return handheldFlagSet(item, HandheldXml::kIsModified); });
}

QStringList TSNBBDataBase::readAllEditedTypesFromDB()
{
    return uidsWhere(*mTypes, [](const QVariantMap& item) { return handheldFlagSet(item, HandheldXml::kIsModified); });
}

QVariantList TSNBBDataBase::readAllEditedRecordsFromDB()
{
    return uniqueNumbersWhere(
        *mRecords, [](const QVariantMap& item) { return handheldFlagSet(item, HandheldXml::kIsModified); });
}

QStringList TSNBBDataBase::readAllDeletedCategoriesFromDB()
{
    return uidsWhere(
        *mCategories, [](const QVariantMap& item) { return handheldFlagSet(item, HandheldXml::kIsDeleted); });
}

QStringList TSNBBDataBase::readAllDeletedTypesFromDB()
{
    return uidsWhere(*mTypes, [](const QVariantMap& item) { return handheldFlagSet(item, HandheldXml::kIsDeleted); });
}

QVariantList TSNBBDataBase::readAllDeletedRecordsFromDB()
{
    return uniqueNumbersWhere(
        *mRecords, [](const QVariantMap& item) { return handheldFlagSet(item, HandheldXml::kIsDeleted); });
}

QVariantList TSNBBDataBase::readAllRecordsContainingAttachments() const
{
    return uniqueNumbersWhere(*mRecords, [](const QVariantMap& item) { return item.contains(kKeyAttachment); });
}

QVariantList TSNBBDataBase::localRecordsUDIDArray() const
{
    return uniqueNumbersWhere(*mRecords,
        [](const QVariantMap& item) { return (item.value(kRecordFlags).toLongLong() & kHandheldLocalOnlyFlag) != 0; });
}

// --- Changes ---

int TSNBBDataBase::addCategory(const QVariantMap& category)
{
    mCategories->append(category);
    return kDone;
}

int TSNBBDataBase::addType(const QVariantMap& type)
{
    mTypes->append(type);
    return kDone;
}

int TSNBBDataBase::addRecord(const QVariantMap& record)
{
    mRecords->append(record);
    return kDone;
}

int TSNBBDataBase::replaceCategory(const QVariantMap& category)
{
    const qsizetype at = indexOf(*mCategories, kItemUID, category.value(kItemUID));
    if (at < 0)
        return kNotFound;
    (*mCategories)[at] = category;
    return kDone;
}

int TSNBBDataBase::replaceType(const QVariantMap& type)
{
    const qsizetype at = indexOf(*mTypes, kItemUID, type.value(kItemUID));
    if (at < 0)
        return kNotFound;
    (*mTypes)[at] = type;
    return kDone;
}

int TSNBBDataBase::replaceRecordForMobileDevice(const QVariantMap& record)
{
    const qsizetype at = indexOf(*mRecords, kRecordUniqueID, record.value(kRecordUniqueID));
    if (at < 0)
        return kNotFound;
    (*mRecords)[at] = record;
    return kDone;
}

int TSNBBDataBase::removeRecordWhileSync(const QVariantMap& record)
{
    handheldRemoveEqual(*mRecords, record);
    return kDone;
}

void TSNBBDataBase::moveToUnfiledType(QVariantMap& record)
{
    record.insert(kRecordTypeUID, kUnfiledUIDText);
    record.insert(kItemName, LocalizedNames::unfiled());
    record.insert(kItemIconID, HandheldXml::kUnfiledIconID);
    record.insert(kFieldMask, 0);
}

int TSNBBDataBase::removeCategory(const QVariantMap& category)
{
    const QString uid = category.value(kItemUID).toString();
    if (category.isEmpty() || uid == kUnfiledUIDText)
        return kRefused;
    for (QVariant& item : *mRecords) {
        QVariantMap record = item.toMap();
        if (record.value(kRecordCategoryUID).toString() != uid)
            continue;
        if (record.value(kRecordTypeUID).toString() == kUnfiledUIDText)
            moveToUnfiledType(record);
        record.insert(kRecordCategoryUID, kUnfiledUIDText);
        record.insert(kRecordCategory, LocalizedNames::unfiled());
        item = record;
    }
    handheldRemoveEqual(*mCategories, category);
    return kDone;
}

int TSNBBDataBase::removeType(const QVariantMap& type)
{
    const QString uid = type.value(kItemUID).toString();
    if (type.isEmpty() || uid == kUnfiledUIDText)
        return kRefused;
    for (QVariant& item : *mRecords) {
        QVariantMap record = item.toMap();
        if (record.value(kRecordTypeUID).toString() != uid)
            continue;
        moveToUnfiledType(record);
        item = record;
    }
    handheldRemoveEqual(*mTypes, type);
    return kDone;
}

int TSNBBDataBase::deleteCategoriesWithUIDS(const QStringList& uids)
{
    int result = kDone;
    for (const QString& uid : uids) {
        const qsizetype at = indexOf(*mCategories, kItemUID, uid);
        if (at >= 0)
            result = removeCategory(mCategories->at(at).toMap());
    }
    return result;
}

int TSNBBDataBase::deleteTypesWithUIDS(const QStringList& uids)
{
    int result = kDone;
    for (const QString& uid : uids) {
        const qsizetype at = indexOf(*mTypes, kItemUID, uid);
        if (at >= 0)
            result = removeType(mTypes->at(at).toMap());
    }
    return result;
}

int TSNBBDataBase::setIconforUnfiled()
{
    if (!mRecords)
        return kRefused;
    for (QVariant& item : *mRecords) {
        QVariantMap record = item.toMap();
        if (record.value(kRecordTypeUID).toString() != kUnfiledUIDText
            || record.value(HandheldXml::BBHasCustomFields).toBool())
            continue;
        moveToUnfiledType(record);
        item = record;
    }
    return kDone;
}

// --- The interface's model objects ---

int TSNBBDataBase::addCategory(const std::shared_ptr<TSNCategory>& category)
{
    return category ? addCategory(TSNDataBase::dictionaryFromCategory(*category)) : kNoItem;
}

int TSNBBDataBase::replaceCategory(const std::shared_ptr<TSNCategory>& category)
{
    return category ? replaceCategory(TSNDataBase::dictionaryFromCategory(*category)) : kNoItem;
}

int TSNBBDataBase::removeCategory(const std::shared_ptr<TSNCategory>& category)
{
    const qsizetype at = category ? indexOf(*mCategories, kItemUID, category->mCategoryUID()) : -1;
    return at < 0 ? kRefused : removeCategory(mCategories->at(at).toMap());
}

int TSNBBDataBase::addType(const std::shared_ptr<TSNType>& type)
{
    return type ? addType(TSNDataBase::dictionaryFromType(*type)) : kNoItem;
}

int TSNBBDataBase::replaceType(const std::shared_ptr<TSNType>& type)
{
    return type ? replaceType(TSNDataBase::dictionaryFromType(*type)) : kNoItem;
}

int TSNBBDataBase::removeType(const std::shared_ptr<TSNType>& type)
{
    const qsizetype at = type ? indexOf(*mTypes, kItemUID, type->mTypeUID()) : -1;
    return at < 0 ? kRefused : removeType(mTypes->at(at).toMap());
}

int TSNBBDataBase::addRecord(const std::shared_ptr<TSNRecord>& record)
{
    return record ? addRecord(TSNDataBase::dictionaryFromRecord(*record)) : kNoItem;
}

int TSNBBDataBase::replaceRecordForMobileDevice(const std::shared_ptr<TSNRecord>& record)
{
    return record ? replaceRecordForMobileDevice(TSNDataBase::dictionaryFromRecord(*record)) : kNoItem;
}

std::shared_ptr<TSNCategory> TSNBBDataBase::createCategoryFromDefaultDictionary(const QVariantMap& dictionary) const
{
    return TSNCategory::createCategoryFromDefaultDictionary(dictionary);
}

std::shared_ptr<TSNType> TSNBBDataBase::createTypeFromDefaultDictionary(const QVariantMap& dictionary) const
{
    return TSNType::createTypeFromDefaultDictionary(dictionary);
}

std::shared_ptr<TSNRecord> TSNBBDataBase::createRecordFromDefaultDictionary(const QVariantMap& dictionary) const
{
    return TSNRecord::recordFromInfo(dictionary);
}
