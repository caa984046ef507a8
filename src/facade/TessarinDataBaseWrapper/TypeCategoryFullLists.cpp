#include "facade/TessarinDataBaseWrapper.h"

#include "facade/RecordBodyStrings.h"
#include "facade/StoredItemDictionaries.h"
#include "facade/StoredItemKeys.h"
#include "facade/TypeCategoryKeys.h"
#include "model/LocalizedNames.h"
#include "model/TSNType.h"
#include "portable/CTessarinDatabase.h"
#include "portable/SecretBuffer.h"

#include <utility>

namespace {

QVariantList deletedOnly(const QVariantList& full)
{
    QVariantList deleted;
    for (const QVariant& entry : full)
        if (entry.toMap().value(kItemIsDeleted).toInt() == 1)
            deleted.append(entry);
    return deleted;
}

} // namespace

QVariantMap TessarinDataBaseWrapper::storedCategoryDictionary(DBRecord* item)
{
    // The list reader builds the dictionary; it is given an empty list to append to.
    QVariantList list;
    std::swap(list, m_categories);
    readCatgoryrecord(item);
    std::swap(list, m_categories);
    return list.value(0).toMap();
}

QVariantMap TessarinDataBaseWrapper::storedTypeDictionary(DBRecord* item)
{
    QVariantList list;
    std::swap(list, m_types);
    readTypeRecord(item);
    std::swap(list, m_types);
    return list.value(0).toMap();
}

QVariantList TessarinDataBaseWrapper::dbCategoriesFromDB()
{
    const Guard hold = lockFacade();
    QVariantList full;
    if (!m_database)
        return full;
    DBRecord* item = nullptr;
    for (std::uint16_t cursor = 0; m_database->GetAllCategories(&cursor, &item); ++cursor) {
        QVariantMap dictionary = storedCategoryDictionary(item);
        dictionary.insert(kItemIsDeleted, (item->attributes & kDBAttrDeleted) != 0);
        full.append(dictionary);
    }
    return full;
}

QVariantList TessarinDataBaseWrapper::dbTypesFromDB()
{
    const Guard hold = lockFacade();
    QVariantList full;
    if (!m_database)
        return full;
    DBRecord* item = nullptr;
    for (std::uint16_t cursor = 0; m_database->GetAllTypes(&cursor, &item); ++cursor) {
        QVariantMap dictionary = storedTypeDictionary(item);
        dictionary.insert(kItemIsDeleted, (item->attributes & kDBAttrDeleted) != 0);
        full.append(dictionary);
    }
    return full;
}

std::optional<QVariantMap> TessarinDataBaseWrapper::firstStoredHolder(
    std::uint8_t kind, const QString& key, const QString& value)
{
    // A locked file gives no dictionaries, so nothing matches.
    if (!m_database || !isReadable())
        return std::nullopt;
    const bool category = kind == kDBKindCategory;
    const bool byName = key == kItemName;
    DBRecord* item = nullptr;
    for (std::uint16_t cursor = 0;
         category ? m_database->GetAllCategories(&cursor, &item) : m_database->GetAllTypes(&cursor, &item); ++cursor) {
        if (byName) {
            // "Name" is the first text of either kind's body.
            SecretBuffer room;
            const ReadableBody readable(*m_database, item, room);
            if (BodyStrings(readable.strings()).text(0) != value)
                continue;
        } else if (StoredItemDictionaries::uidText(item->uid) != value) {
            continue;
        }
        QVariantMap dictionary = category ? storedCategoryDictionary(item) : storedTypeDictionary(item);
        dictionary.insert(kItemIsDeleted, (item->attributes & kDBAttrDeleted) != 0);
        return dictionary;
    }
    return std::nullopt;
}

QVariantList TessarinDataBaseWrapper::getDeletedCategories()
{
    const Guard hold = lockFacade();
    return deletedOnly(dbCategoriesFromDB());
}

QVariantList TessarinDataBaseWrapper::getDeletedTypes()
{
    const Guard hold = lockFacade();
    return deletedOnly(dbTypesFromDB());
}

std::optional<QVariantMap> TessarinDataBaseWrapper::getFullCategoryForUID(const QString& uid)
{
    const Guard hold = lockFacade();
    if (uid == kUnfiledUIDText)
        return QVariantMap{{kItemUID, kUnfiledUIDText}, {kItemName, LocalizedNames::unfiled()}};
    return firstStoredHolder(kDBKindCategory, kItemUID, uid);
}

std::optional<QVariantMap> TessarinDataBaseWrapper::getFullCategoryForName(const QString& name)
{
    const Guard hold = lockFacade();
    return firstStoredHolder(kDBKindCategory, kItemName, name);
}

std::optional<QVariantMap> TessarinDataBaseWrapper::getFullTypeForUID(const QString& uid)
{
    const Guard hold = lockFacade();
    if (uid == kUnfiledUIDText) {
        QVariantMap unfiled;
        if (propertiesForType(uid, &unfiled) != FacadeResult::Success)
            return std::nullopt;
        // Never stored, so it has no time stamp of its own: it carries the one of the shared Unfiled type object,
        // as a stored type carries its item's, so a type object built from it (exports) is complete.
        unfiled.insert(kItemTimestamp, TSNType::UnfiledType()->mTimeStamp());
        return unfiled;
    }
    return firstStoredHolder(kDBKindType, kItemUID, uid);
}

std::optional<QVariantMap> TessarinDataBaseWrapper::getFullTypeForName(const QString& name)
{
    const Guard hold = lockFacade();
    return firstStoredHolder(kDBKindType, kItemName, name);
}

QStringList TessarinDataBaseWrapper::flaggedItemUIDs(std::uint8_t kind, std::uint8_t flagMask) const
{
    QStringList uids;
    if (!m_database)
        return uids;
    DBRecord* item = nullptr;
    for (std::uint16_t cursor = 0; m_database->GetNextFlaggedRecord(&cursor, kind, flagMask, &item); ++cursor)
        uids.append(StoredItemDictionaries::uidText(item->uid));
    return uids;
}

QStringList TessarinDataBaseWrapper::editedCatgories()
{
    const Guard hold = lockFacade();
    return flaggedItemUIDs(kDBKindCategory, kDBAttrEdited);
}

QStringList TessarinDataBaseWrapper::deletedCatgories()
{
    const Guard hold = lockFacade();
    return flaggedItemUIDs(kDBKindCategory, kDBAttrDeleted);
}

QStringList TessarinDataBaseWrapper::editedTypes()
{
    const Guard hold = lockFacade();
    return flaggedItemUIDs(kDBKindType, kDBAttrEdited);
}

QStringList TessarinDataBaseWrapper::deletedTypes()
{
    const Guard hold = lockFacade();
    return flaggedItemUIDs(kDBKindType, kDBAttrDeleted);
}
