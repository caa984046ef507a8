#include "facade/TessarinDataBaseWrapper.h"

#include "facade/CloudHooks.h"
#include "facade/StoredItemDictionaries.h"
#include "facade/StoredItemKeys.h"
#include "facade/StoredTypeItems.h"
#include "model/LocalizedNames.h"
#include "portable/CTessarinDatabase.h"
#include "portable/ItemUID.h"

using StoredItemDictionaries::uidFromText;
using StoredItemDictionaries::uidText;
using StoredTypeItems::insertBeforeUnfiled;
using StoredTypeItems::isUnfiledCategoryName;

namespace {

// The first entry whose "UID" is the UID or whose "Name" is the name; a null text takes no part.
qsizetype firstMatch(const QVariantList& list, const QString& name, const QString& uid)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QVariantMap entry = list.at(i).toMap();
        if (!uid.isNull() && entry.contains(kItemUID) && entry.value(kItemUID).toString() == uid)
            return i;
        if (!name.isNull() && entry.contains(kItemName) && entry.value(kItemName).toString() == name)
            return i;
    }
    return -1;
}

// Whether an entry other than the one with the UID bears the name.
bool nameTakenByAnother(const QVariantList& list, const QString& name, const QString& uid)
{
    for (const QVariant& value : list) {
        const QVariantMap entry = value.toMap();
        if (entry.value(kItemName).toString() == name && entry.value(kItemUID).toString() != uid)
            return true;
    }
    return false;
}

// Whether a category or type the editors or an import make may be stored under the name: not empty, and without a
// zero character, at which the stored text would end.
bool isStorableName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QChar(0));
}

QVariantMap categoryEntry(const QString& uid, const QString& name, double timestamp)
{
    return QVariantMap{{kItemUID, uid}, {kItemName, name}, {kItemTimestamp, timestamp}};
}

} // namespace

qsizetype TessarinDataBaseWrapper::searchForDuplicateInCatgoryWithUID(const QString& name, const QString& uid) const
{
    const Guard hold = lockFacade();
    return firstMatch(m_categories, name, uid);
}

qsizetype TessarinDataBaseWrapper::searchForDuplicateInCatgory(const QString& name) const
{
    const Guard hold = lockFacade();
    return name.isNull() ? -1 : firstMatch(m_categories, name, QString());
}

qsizetype TessarinDataBaseWrapper::searchForDuplicateEntryInTypesWithUID(const QString& name, const QString& uid) const
{
    const Guard hold = lockFacade();
    return firstMatch(m_types, name, uid);
}

qsizetype TessarinDataBaseWrapper::searchForDuplicateEntryInTypes(const QString& uid) const
{
    const Guard hold = lockFacade();
    return uid.isNull() ? -1 : firstMatch(m_types, QString(), uid);
}

FacadeResult TessarinDataBaseWrapper::addCategory(const QString& name, QString* categoryUID)
{
    const Guard hold = lockFacade();
    if (categoryUID)
        *categoryUID = QString();
    if (!isStorableName(name))
        return FacadeResult::BadInput;
    if (searchForDuplicateInCatgory(name) != -1 || isUnfiledCategoryName(name))
        return FacadeResult::AlreadyExists;
    const DBRecord* item = createNewCategory(name, QString());
    if (!item)
        return FacadeResult::NoNewItem;
    const QString uid = uidText(item->uid);
    if (categoryUID)
        *categoryUID = uid;
    insertBeforeUnfiled(m_categories, categoryEntry(uid, name, item->timestamp));
    if (saveToDataBase() != FacadeResult::Success)
        return FacadeResult::NoNewItem;
    CloudHooks::downloadSyncData();
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::findOrAddCategory(const QString& name, QString* uid)
{
    const Guard hold = lockFacade();
    if (const qsizetype position = searchForDuplicateInCatgory(name); position != -1) {
        if (uid)
            *uid = m_categories.at(position).toMap().value(kItemUID).toString();
        return FacadeResult::Success;
    }
    if (isUnfiledCategoryName(name)) {
        if (uid)
            *uid = kUnfiledUIDText;
        return FacadeResult::Success;
    }
    if (!isStorableName(name))
        return FacadeResult::BadInput;
    const DBRecord* item = createNewCategory(name, QString());
    // The caller must not file anything under a UID that no category has.
    if (!item)
        return FacadeResult::NoNewItem;
    const QString created = uidText(item->uid);
    if (uid)
        *uid = created;
    insertBeforeUnfiled(m_categories, categoryEntry(created, name, item->timestamp));
    if (saveToDataBase() != FacadeResult::Success)
        return FacadeResult::NoNewItem;
    return FacadeResult::CategoryCreated;
}

FacadeResult TessarinDataBaseWrapper::addType(const QVariantMap& type, QString* typeUID)
{
    const Guard hold = lockFacade();
    if (typeUID)
        *typeUID = QString();
    const QString name = type.value(kItemName).toString();
    if (type.isEmpty() || !isStorableName(name) || StoredItemDictionaries::holdsZeroCharacter(type))
        return FacadeResult::BadInput;
    if (searchForDuplicateEntryInTypesWithUID(name, QString()) != -1)
        return FacadeResult::AlreadyExists;
    QVariantMap entry = type;
    const DBRecord* item = createNewTypeFromDict(entry, false);
    if (!item)
        return FacadeResult::NoNewItem;
    const QString uid = uidText(item->uid);
    if (typeUID)
        *typeUID = uid;
    entry.insert(kItemUID, uid);
    insertBeforeUnfiled(m_types, entry);
    if (saveToDataBase() != FacadeResult::Success)
        return FacadeResult::NoNewItem;
    CloudHooks::downloadSyncData();
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::replaceCategory(const QString& name, const QString& uid)
{
    const Guard hold = lockFacade();
    if (!isStorableName(name) || uid.isEmpty())
        return FacadeResult::BadInput;
    // Wherever the other entry stands in the list, its name is taken.
    if (nameTakenByAnother(m_categories, name, uid) || (uid != kUnfiledUIDText && isUnfiledCategoryName(name)))
        return FacadeResult::AlreadyExists;
    const qsizetype position = firstMatch(m_categories, QString(), uid);
    if (position == -1)
        return FacadeResult::BadInput;
    if (m_categories.at(position).toMap().value(kItemName).toString() == name)
        return FacadeResult::Success;

    if (const FacadeResult code = replaceCatgoryInDB(name, uid); code != FacadeResult::Success)
        return code;
    UID id;
    uidFromText(uid, id);
    DBRecord* stored = nullptr;
    if (!m_database->GetCategoryByID(id, &stored))
        return FacadeResult::BadInput;
    // The renamed item is a change not saved yet, so it lives in a block of its own.
    DBRecord* item = m_database->MakeRecordChangeable(stored);
    if (!item)
        return FacadeResult::BadInput;
    item->cloudSync = 1;
    m_categories[position] = categoryEntry(uid, name, item->timestamp);
    showNewNameInRecords(kRecordCategoryUID, kRecordCategory, uid, name);
    if (saveToDataBase() != FacadeResult::Success)
        return FacadeResult::NoNewItem;
    CloudHooks::downloadSyncData();
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::replaceType(const QVariantMap& type, const QString& uid)
{
    const Guard hold = lockFacade();
    if (type.isEmpty() || uid.isEmpty() || StoredItemDictionaries::holdsZeroCharacter(type))
        return FacadeResult::BadInput;
    const QString name = type.value(kItemName).toString();
    if (nameTakenByAnother(m_types, name, uid))
        return FacadeResult::AlreadyExists;
    const qsizetype position = firstMatch(m_types, QString(), uid);
    if (position == -1)
        return FacadeResult::BadInput;
    const bool sameName = m_types.at(position).toMap().value(kItemName).toString() == name;

    QVariantMap entry = type;
    entry.insert(kItemUID, uid);
    bool recordsChanged = false;
    if (const FacadeResult code =
            replaceStoredType(entry, uid, StoredTypeItems::Replacement::editor(), &recordsChanged);
        code != FacadeResult::Success)
        return code;
    m_types[position] = entry;
    // Read after the list holds the new entry, so the records show the type's new name and labels.
    if (recordsChanged)
        reloadRecordsFromDB();
    if (saveToDataBase() != FacadeResult::Success)
        return FacadeResult::NoNewItem;
    // A renamed type reaches the cloud service with the next upload; an edit of labels, mask or icon goes now.
    if (sameName)
        CloudHooks::uploadDataToTheCloud(*this);
    CloudHooks::downloadSyncData();
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::removeCategory(const QString& uid)
{
    const Guard hold = lockFacade();
    if (uid.isEmpty())
        return FacadeResult::BadInput;
    const qsizetype position = firstMatch(m_categories, QString(), uid);
    if (position == -1)
        return FacadeResult::BadInput;
    if (const FacadeResult code = removeCategoryFromDB(uid); code != FacadeResult::Success)
        return code;
    m_categories.removeAt(position);
    reloadRecordsFromDB();
    if (saveToDataBase() != FacadeResult::Success)
        return FacadeResult::NoNewItem;
    CloudHooks::downloadSyncData();
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::removeTypeFromID(const QString& uid)
{
    const Guard hold = lockFacade();
    if (uid.isEmpty())
        return FacadeResult::BadInput;
    const qsizetype position = firstMatch(m_types, QString(), uid);
    if (position == -1)
        return FacadeResult::BadInput;
    if (const FacadeResult code = removeTypeFromDB(uid); code != FacadeResult::Success)
        return code;
    m_types.removeAt(position);
    reloadRecordsFromDB();
    if (saveToDataBase() != FacadeResult::Success)
        return FacadeResult::NoNewItem;
    CloudHooks::uploadDataToTheCloud(*this);
    CloudHooks::downloadSyncData();
    return FacadeResult::Success;
}

void TessarinDataBaseWrapper::showNewNameInRecords(
    const QString& uidKey, const QString& nameKey, const QString& uid, const QString& name)
{
    m_items.rename(uidKey, nameKey, uid, name);
}

void TessarinDataBaseWrapper::addUnfiledTypeOnLaunch()
{
    const Guard hold = lockFacade();
    addUnfiledType();
}
