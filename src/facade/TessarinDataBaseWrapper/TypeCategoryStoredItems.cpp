#include "facade/TessarinDataBaseWrapper.h"

#include "facade/FacadeLog.h"
#include "facade/StoredItemDictionaries.h"
#include "facade/StoredItemKeys.h"
#include "facade/StoredTypeItems.h"
#include "portable/CTessarinDatabase.h"
#include "portable/ItemUID.h"

#include <cstring>
#include <utility>
#include <vector>

using StoredItemDictionaries::uidFromText;
using StoredTypeItems::Replacement;

namespace {

// Copies what a replacement keeps from the item it replaces: the attribute bits the options keep, and the ids.
void takeOver(DBRecord* item, const DBRecord* stored, std::uint8_t keptAttributes)
{
    item->attributes = stored->attributes & keptAttributes;
    item->palmUID = stored->palmUID;
    item->reserved = stored->reserved;
    std::memcpy(item->uid, stored->uid, sizeof item->uid);
    item->ReserveFlagFirst = stored->ReserveFlagFirst;
    item->ReserveFlagSecond = stored->ReserveFlagSecond;
    item->ReserveFlagThird = stored->ReserveFlagThird;
}

// A stored replacement's time stamp as the options ask for it.
double replacementTimestamp(const QVariantMap& dictionary, Replacement::Stamp stamp, std::uint8_t kind)
{
    switch (stamp) {
    case Replacement::Stamp::Now:
        return StoredTypeItems::now();
    case Replacement::Stamp::DictionaryWhenGiven:
        return dictionary.contains(kItemTimestamp) ? dictionary.value(kItemTimestamp).toDouble()
                                                   : StoredTypeItems::now();
    case Replacement::Stamp::Synchronised:
        break;
    }
    const QVariant value = dictionary.value(kItemTimestamp);
    return kind == kDBKindCategory ? StoredTypeItems::wholeSecondsTimestamp(value)
                                   : StoredTypeItems::finiteTimestamp(value);
}

// The stored category or type with the UID, deleted ones too when the options reach them.
bool findStoredEntry(
    const CTessarinDatabase& database, std::uint8_t kind, const UID id, bool reachDeleted, DBRecord** stored)
{
    if (kind == kDBKindCategory)
        return reachDeleted ? database.GetCategoryByIDWithDeletedCats(id, stored)
                            : database.GetCategoryByID(id, stored);
    return reachDeleted ? database.GetTypeByIDFromDBWithDeletedTypes(id, stored) : database.GetTypeByID(id, stored);
}

} // namespace

DBRecord* TessarinDataBaseWrapper::createNewCategory(const QString& name, const QString& uid)
{
    const Guard hold = lockFacade();
    CTessarinDatabase* database = writableDatabase();
    if (!database || (!uid.isNull() && !StoredTypeItems::isStorableUID(uid)))
        return nullptr;
    UniqueHandle block = CTessarinDatabase::NewEmptyRecord(kDBKindCategory);
    if (!block)
        return nullptr;
    if (!StoredTypeItems::writeString(block.get(), 0, name))
        return nullptr;
    {
        const LockedHandle header(block.get());
        DBRecord* item = header.as<DBRecord>();
        if (!uid.isNull()) {
            facadeLog(QStringLiteral("CreateNewCategory: %1 - %2").arg(uid, name));
            uidFromText(uid, item->uid);
        } else {
            UID_Create(item->uid);
        }
    }
    return database->StoreRecord(nullptr, std::move(block), true);
}

DBRecord* TessarinDataBaseWrapper::createNewTypeFromDict(const QVariantMap& type, bool keepUID)
{
    const Guard hold = lockFacade();
    const QString uid = type.value(kItemUID).toString();
    CTessarinDatabase* database = writableDatabase();
    // A label holding a zero character would be cut, not left out: the type is not stored.
    if (!database || (keepUID && !StoredTypeItems::isStorableUID(uid))
        || StoredItemDictionaries::holdsZeroCharacter(type))
        return nullptr;
    UniqueHandle block = CTessarinDatabase::NewEmptyRecord(kDBKindType);
    if (!block)
        return nullptr;
    const QString name = type.value(kItemName).toString();
    if (!StoredTypeItems::writeString(block.get(), 0, name))
        return nullptr;
    {
        const LockedHandle header(block.get());
        DBRecord* item = header.as<DBRecord>();
        if (keepUID) {
            facadeLog(QStringLiteral("CreateNewTyp: %1 - %2").arg(uid, name));
            uidFromText(uid, item->uid);
        } else {
            UID_Create(item->uid);
        }
    }
    // A new type without some of its labels is still a usable type; the labels that could be written stay.
    StoredTypeItems::writeTypeFields(block.get(), type, StoredTypeItems::MissingLabel::Empty);
    return database->StoreRecord(nullptr, std::move(block), true);
}

FacadeResult TessarinDataBaseWrapper::replaceCatgoryInDB(const QString& name, const QString& uid)
{
    const Guard hold = lockFacade();
    return replaceStoredCategory(QVariantMap{{kItemName, name}}, uid, Replacement::editor());
}

FacadeResult TessarinDataBaseWrapper::replaceTypeInDB(const QVariantMap& type, const QString& uid)
{
    const Guard hold = lockFacade();
    bool recordsChanged = false;
    const FacadeResult code = replaceStoredType(type, uid, Replacement::editor(), &recordsChanged);
    if (recordsChanged)
        reloadRecordsFromDB();
    return code;
}

FacadeResult TessarinDataBaseWrapper::replaceCatgoryInDBWithoutDeleted(const QVariantMap& category, const QString& uid)
{
    const Guard hold = lockFacade();
    return replaceStoredCategory(category, uid, Replacement::revival());
}

FacadeResult TessarinDataBaseWrapper::replaceTypeInDBWithoutDeleted(const QVariantMap& type, const QString& uid)
{
    const Guard hold = lockFacade();
    bool recordsChanged = false;
    const FacadeResult code = replaceStoredType(type, uid, Replacement::revival(), &recordsChanged);
    if (recordsChanged)
        reloadRecordsFromDB();
    return code;
}

FacadeResult TessarinDataBaseWrapper::replaceStoredCategory(
    const QVariantMap& category, const QString& uid, const Replacement& options)
{
    CTessarinDatabase* database = writableDatabase();
    if (!database)
        return FacadeResult::BadInput;
    UniqueHandle block = CTessarinDatabase::NewEmptyRecord(kDBKindCategory);
    if (!block)
        return FacadeResult::NoNewItem;
    UID id;
    uidFromText(uid, id);
    DBRecord* stored = nullptr;
    const bool found = findStoredEntry(*database, kDBKindCategory, id, options.reachDeleted, &stored);
    const QString name = category.value(kItemName).toString();
    if (!found || name.isEmpty() || !StoredTypeItems::writeString(block.get(), 0, name))
        return FacadeResult::BadInput;
    {
        const LockedHandle header(block.get());
        DBRecord* item = header.as<DBRecord>();
        takeOver(item, stored, options.keptAttributes);
        item->cloudSync = options.flagFromDictionary
            ? static_cast<std::uint16_t>(category.value(kItemIsSyncedWithCloud).toUInt())
            : stored->cloudSync;
        item->timestamp = replacementTimestamp(category, options.stamp, kDBKindCategory);
    }
    return database->StoreRecord(stored, std::move(block), true) ? FacadeResult::Success : FacadeResult::BadInput;
}

FacadeResult TessarinDataBaseWrapper::replaceStoredType(
    const QVariantMap& type, const QString& uid, const Replacement& options, bool* recordsChanged)
{
    *recordsChanged = false;
    CTessarinDatabase* database = writableDatabase();
    if (!database)
        return FacadeResult::BadInput;
    UniqueHandle block = CTessarinDatabase::NewEmptyRecord(kDBKindType);
    if (!block)
        return FacadeResult::NoNewItem;
    UID id;
    uidFromText(uid, id);
    DBRecord* stored = nullptr;
    const bool found = findStoredEntry(*database, kDBKindType, id, options.reachDeleted, &stored);
    const QString name = type.value(kItemName).toString();
    // A type whose labels could not all be written is not stored: its records would lose their labels.
    if (!found || name.isEmpty() || !StoredTypeItems::writeString(block.get(), 0, name)
        || !StoredTypeItems::writeTypeFields(block.get(), type, StoredTypeItems::MissingLabel::GenericLabel))
        return FacadeResult::BadInput;
    {
        const LockedHandle header(block.get());
        DBRecord* item = header.as<DBRecord>();
        takeOver(item, stored, options.keptAttributes);
        item->cloudSync =
            options.flagFromDictionary ? static_cast<std::uint16_t>(type.value(kItemIsSyncedWithCloud).toUInt()) : 1;
        item->timestamp = replacementTimestamp(type, options.stamp, kDBKindType);
    }

    bool iconChanged = false;
    std::uint16_t maskBits = 0;
    std::uint16_t labelBits = 0;
    database->DetermineChanges(block.get(), stored, &iconChanged, &maskBits, &labelBits);
    // The type as it was, for the records; storing the replacement may release the old item.
    const auto* storedBytes = reinterpret_cast<const std::uint8_t*>(stored);
    const std::vector<std::uint8_t> previous(storedBytes, storedBytes + DBRecordSize(stored));

    DBRecord* replaced = database->StoreRecord(stored, std::move(block), true);
    if (replaced && (iconChanged || maskBits || labelBits)) {
        database->PropagateTypeData(
            replaced, iconChanged, maskBits, labelBits, reinterpret_cast<const DBRecord*>(previous.data()));
        *recordsChanged = true;
    }
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::removeCategoryFromDB(const QString& uid)
{
    const Guard hold = lockFacade();
    return removeStoredEntry(uid, kDBKindCategory);
}

FacadeResult TessarinDataBaseWrapper::removeTypeFromDB(const QString& uid)
{
    const Guard hold = lockFacade();
    return removeStoredEntry(uid, kDBKindType);
}

FacadeResult TessarinDataBaseWrapper::removeStoredEntry(
    const QString& uid, std::uint8_t kind, std::optional<double> syncedTimestamp)
{
    CTessarinDatabase* database = writableDatabase();
    if (!database)
        return FacadeResult::BadInput;
    UID id;
    uidFromText(uid, id);
    DBRecord* stored = nullptr;
    if (!findStoredEntry(*database, kind, id, syncedTimestamp.has_value(), &stored))
        return FacadeResult::BadInput;
    DBRecord* item = database->MakeRecordChangeable(stored);
    if (!item)
        return FacadeResult::BadInput;
    // A removal that came from the cloud service or a peer is not sent back.
    item->timestamp = syncedTimestamp ? *syncedTimestamp : StoredTypeItems::now();
    item->cloudSync = syncedTimestamp ? 0 : 1;
    // Moving changes record items only, so the pointer to this item stays valid. The move only edits items in
    // memory and always answers NoError; a record it cannot change keeps its old category or type.
    if (kind == kDBKindCategory)
        (void)database->MoveRecordsByCategory(id, kUnfiledCategory);
    else
        (void)database->MoveRecordsByType(id, kUnfiledCategory);
    return database->DeleteRecord(item) ? FacadeResult::Success : FacadeResult::BadInput;
}

FacadeResult TessarinDataBaseWrapper::findAndReplaceCategory(const QVariantMap& category)
{
    const Guard hold = lockFacade();
    const QString uid = category.value(kItemUID).toString();
    UID id;
    uidFromText(uid, id);
    DBRecord* stored = nullptr;
    // The Unfiled category is never stored: another of that name from another file would be a second one here.
    if (uid != kUnfiledUIDText && StoredTypeItems::isUnfiledCategoryName(category.value(kItemName).toString()))
        return FacadeResult::AlreadyExists;
    if (m_database && m_database->GetCategoryByID(id, &stored))
        return replaceCatgoryInDB(category.value(kItemName).toString(), uid);
    DBRecord* item = createNewCategory(category.value(kItemName).toString(), uid.isEmpty() ? QString() : uid);
    if (!item)
        return FacadeResult::NoNewItem;
    item->timestamp = StoredTypeItems::now();
    item->cloudSync = static_cast<std::uint16_t>(category.value(kItemIsSyncedWithCloud).toUInt());
    item->ReserveFlagFirst = 0;
    item->ReserveFlagSecond = 0;
    item->ReserveFlagThird = 0;
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::findAndReplaceType(const QVariantMap& type)
{
    const Guard hold = lockFacade();
    const QString uid = type.value(kItemUID).toString();
    UID id;
    uidFromText(uid, id);
    DBRecord* stored = nullptr;
    if (m_database && m_database->GetTypeByID(id, &stored))
        return replaceTypeInDB(type, uid);
    DBRecord* item = createNewTypeFromDict(type, true);
    if (!item)
        return FacadeResult::NoNewItem;
    item->timestamp = StoredTypeItems::now();
    item->cloudSync = 1;
    item->ReserveFlagFirst = 0;
    item->ReserveFlagSecond = 0;
    item->ReserveFlagThird = 0;
    return FacadeResult::Success;
}

void TessarinDataBaseWrapper::deleteRecordFromDB(DBRecord* item)
{
    const Guard hold = lockFacade();
    if (CTessarinDatabase* database = writableDatabase(); database && item)
        database->DeleteRecord(item);
}
