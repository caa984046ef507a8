#include "facade/TessarinDataBaseWrapper.h"

#include "facade/StoredItemDictionaries.h"
#include "facade/StoredItemKeys.h"
#include "facade/StoredTypeItems.h"
#include "portable/CTessarinDatabase.h"
#include "portable/ItemUID.h"

#include <utility>

using StoredItemDictionaries::uidFromText;
using StoredItemDictionaries::uidText;
using StoredTypeItems::insertBeforeUnfiled;
using StoredTypeItems::isStorableUID;
using StoredTypeItems::isUnfiledCategoryName;

namespace {

QString uidOf(const QVariantMap& dictionary)
{
    return dictionary.value(kItemUID).toString();
}

QString nameOf(const QVariantMap& dictionary)
{
    return dictionary.value(kItemName).toString();
}

// What arrives from a peer names an item UID and, where an item is to be made or renamed, a name; none of its texts
// holds a zero character, at which it would be cut.
bool isUsable(const QVariantMap& dictionary, bool needsName)
{
    return isStorableUID(uidOf(dictionary))
        && (!needsName || (!nameOf(dictionary).isEmpty() && !StoredItemDictionaries::holdsZeroCharacter(dictionary)));
}

qsizetype positionOfUID(const QVariantList& list, const QString& uid)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (uidOf(list.at(i).toMap()) == uid)
            return i;
    }
    return -1;
}

bool nameTakenByAnotherEntry(const QVariantList& list, const QString& name, const QString& uid)
{
    for (const QVariant& value : list) {
        const QVariantMap entry = value.toMap();
        if (nameOf(entry) == name && uidOf(entry) != uid)
            return true;
    }
    return false;
}

} // namespace

FacadeResult TessarinDataBaseWrapper::addCategoryWithDictionary(
    const QVariantMap& category, std::uint16_t cloudSyncFlag)
{
    const Guard hold = lockFacade();
    if (!isUsable(category, true))
        return FacadeResult::BadInput;
    const QString uid = uidOf(category);
    if (const qsizetype position = positionOfUID(m_categories, uid); position != -1) {
        (void)replaceCategoryWithDictionary(category, position);
        return FacadeResult::Success;
    }
    const QString name = nameOf(category);
    if (searchForDuplicateInCatgory(name) != -1 || isUnfiledCategoryName(name))
        return FacadeResult::AlreadyExists;
    DBRecord* item = createNewCategory(name, uid);
    if (!item)
        return FacadeResult::NoNewItem;
    item->cloudSync = cloudSyncFlag;
    insertBeforeUnfiled(m_categories,
        QVariantMap{{kItemUID, uid}, {kItemName, name}, {kItemTimestamp, double(item->timestamp)},
            {kItemIsSyncedWithCloud, cloudSyncFlag}});
    return saveSyncedChange();
}

FacadeResult TessarinDataBaseWrapper::replaceCategoryWithDictionary(const QVariantMap& category, qsizetype position)
{
    const Guard hold = lockFacade();
    CTessarinDatabase* database = writableDatabase();
    if (!database || !isUsable(category, true) || position < 0 || position >= m_categories.size())
        return FacadeResult::BadInput;
    const QString uid = uidOf(category);
    UID id;
    uidFromText(uid, id);
    DBRecord* stored = nullptr;
    // The look-up marks the item as known to the peer (cloud-sync flag 0), whatever follows.
    if (!database->GetCloudSyncCategoryByID(id, &stored))
        return FacadeResult::BadInput;

    const QVariantMap entry = m_categories.at(position).toMap();
    const QString name = nameOf(category);
    if (uidOf(entry) != uid)
        return nameOf(entry) == name ? FacadeResult::AlreadyExists : FacadeResult::BadInput;
    // Two categories of one name could not be told apart in the lists.
    if (nameTakenByAnotherEntry(m_categories, name, uid) || isUnfiledCategoryName(name))
        return FacadeResult::AlreadyExists;
    if (nameOf(entry) != name) {
        if (const FacadeResult code = replaceCatgoryInDBWithDictionary(category); code != FacadeResult::Success)
            return code;
        showNewNameInRecords(kRecordCategoryUID, kRecordCategory, uid, name);
    }
    if (!database->GetCategoryByIDWithDeletedCats(id, &stored))
        return FacadeResult::BadInput;
    m_categories[position] = QVariantMap{{kItemUID, uid}, {kItemName, name},
        {kItemTimestamp, double(stored->timestamp)}, {kItemIsSyncedWithCloud, unsigned(stored->cloudSync)}};
    return saveSyncedChange();
}

FacadeResult TessarinDataBaseWrapper::replaceCatgoryInDBWithDictionary(const QVariantMap& category)
{
    const Guard hold = lockFacade();
    if (!isUsable(category, true))
        return FacadeResult::BadInput;
    return replaceStoredCategory(category, uidOf(category), StoredTypeItems::Replacement::synchronised(false));
}

FacadeResult TessarinDataBaseWrapper::replaceCatgoryInDBWithDictionaryForExport(const QVariantMap& category)
{
    const Guard hold = lockFacade();
    if (!isUsable(category, true))
        return FacadeResult::BadInput;
    return replaceStoredCategory(category, uidOf(category), StoredTypeItems::Replacement::synchronised(true));
}

FacadeResult TessarinDataBaseWrapper::removeCategoryWithDictionary(const QVariantMap& category)
{
    const Guard hold = lockFacade();
    if (!isUsable(category, false))
        return FacadeResult::BadInput;
    const qsizetype position = positionOfUID(m_categories, uidOf(category));
    FacadeResult code = FacadeResult::BadInput;
    if (position != -1) {
        code = removeCategoryFromDBFromDictionary(category);
        if (code == FacadeResult::Success) {
            m_categories.removeAt(position);
            readRecordsAfterSyncedChange();
        }
    }
    if (saveSyncedChange() != FacadeResult::Success && code == FacadeResult::Success)
        return FacadeResult::NoNewItem;
    return code;
}

FacadeResult TessarinDataBaseWrapper::removeCategoryFromDBFromDictionary(const QVariantMap& category)
{
    const Guard hold = lockFacade();
    if (!isUsable(category, false))
        return FacadeResult::BadInput;
    return removeStoredEntry(
        uidOf(category), kDBKindCategory, StoredTypeItems::finiteTimestamp(category.value(kItemTimestamp)));
}

FacadeResult TessarinDataBaseWrapper::addTypeWithDictionary(const QVariantMap& type, std::uint16_t cloudSyncFlag)
{
    const Guard hold = lockFacade();
    if (!isUsable(type, true))
        return FacadeResult::BadInput;
    if (positionOfUID(m_types, uidOf(type)) != -1) {
        (void)replaceTypeWithDictionary(type);
        return FacadeResult::Success;
    }
    if (searchForDuplicateEntryInTypesWithUID(nameOf(type), QString()) != -1)
        return FacadeResult::AlreadyExists;
    DBRecord* item = createNewTypeFromDict(type, true);
    if (!item)
        return FacadeResult::NoNewItem;
    item->cloudSync = cloudSyncFlag;
    QVariantMap entry = type;
    entry.insert(kItemUID, uidText(item->uid));
    entry.insert(kItemTimestamp, double(item->timestamp));
    entry.insert(kItemIsSyncedWithCloud, 0);
    insertBeforeUnfiled(m_types, entry);
    return saveSyncedChange();
}

FacadeResult TessarinDataBaseWrapper::replaceTypeWithDictionary(const QVariantMap& type)
{
    const Guard hold = lockFacade();
    if (!isUsable(type, true))
        return FacadeResult::BadInput;
    const QString uid = uidOf(type);
    const qsizetype position = searchForDuplicateEntryInTypesWithUID(nameOf(type), uid);
    if (position == -1)
        return FacadeResult::BadInput;
    const QVariantMap entry = m_types.at(position).toMap();
    if (uidOf(entry) != uid)
        return nameOf(entry) == nameOf(type) ? FacadeResult::AlreadyExists : FacadeResult::BadInput;
    if (nameTakenByAnotherEntry(m_types, nameOf(type), uid))
        return FacadeResult::AlreadyExists;
    QVariantMap replacement = type;
    replacement.insert(kItemIsSyncedWithCloud, 0);
    bool recordsChanged = false;
    if (const FacadeResult code =
            replaceStoredType(replacement, uid, StoredTypeItems::Replacement::synchronised(false), &recordsChanged);
        code != FacadeResult::Success)
        return code;
    m_types[position] = replacement;
    // Read after the list holds the new entry, so the records show the type's new name and labels.
    if (recordsChanged)
        readRecordsAfterSyncedChange();
    return saveSyncedChange();
}

FacadeResult TessarinDataBaseWrapper::replaceTypeInDB(const QVariantMap& type)
{
    const Guard hold = lockFacade();
    if (!isUsable(type, true))
        return FacadeResult::BadInput;
    bool recordsChanged = false;
    const FacadeResult code =
        replaceStoredType(type, uidOf(type), StoredTypeItems::Replacement::synchronised(false), &recordsChanged);
    if (recordsChanged)
        reloadRecordsFromDB();
    return code;
}

FacadeResult TessarinDataBaseWrapper::removeTypeWithDictionary(const QVariantMap& type)
{
    const Guard hold = lockFacade();
    if (!isUsable(type, false))
        return FacadeResult::BadInput;
    const QString uid = uidOf(type);
    const qsizetype position = positionOfUID(m_types, uid);
    if (position == -1) {
        // A type the list does not show is still removed from the file, and the removal sent on.
        (void)removeTypeFromDB(uid);
        return FacadeResult::BadInput;
    }
    if (const FacadeResult code = removeTypeFromDBFromDictionary(type); code != FacadeResult::Success)
        return code;
    m_types.removeAt(position);
    readRecordsAfterSyncedChange();
    return saveSyncedChange();
}

FacadeResult TessarinDataBaseWrapper::removeTypeFromDBFromDictionary(const QVariantMap& type)
{
    const Guard hold = lockFacade();
    if (!isUsable(type, false))
        return FacadeResult::BadInput;
    return removeStoredEntry(uidOf(type), kDBKindType, StoredTypeItems::finiteTimestamp(type.value(kItemTimestamp)));
}

// --- Batches ---

TessarinDataBaseWrapper::SyncBatch::SyncBatch(TessarinDataBaseWrapper& facade)
    : m_facade(facade)
    , m_hold(facade, FileInScope::KeptOpen)
{
    const Guard hold = m_facade.lockFacade();
    ++m_facade.m_syncBatchDepth;
}

TessarinDataBaseWrapper::SyncBatch::~SyncBatch()
{
    (void)end();
}

FacadeResult TessarinDataBaseWrapper::SyncBatch::end()
{
    return finish(true);
}

void TessarinDataBaseWrapper::SyncBatch::endLeavingSave()
{
    (void)finish(false);
}

FacadeResult TessarinDataBaseWrapper::SyncBatch::finish(bool save)
{
    const Guard hold = m_facade.lockFacade();
    if (!m_open)
        return FacadeResult::Success;
    m_open = false;
    if (--m_facade.m_syncBatchDepth > 0)
        return FacadeResult::Success;
    // In the order each applier keeps: the records are read after the lists hold their new entries, then saved.
    if (std::exchange(m_facade.m_syncBatchReadDue, false))
        m_facade.reloadRecordsFromDB();
    return std::exchange(m_facade.m_syncBatchSaveDue, false) && save ? m_facade.saveSyncedChange()
                                                                     : FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::saveSyncedChange()
{
    if (m_syncBatchDepth > 0) {
        m_syncBatchSaveDue = true;
        return FacadeResult::Success;
    }
    return saveToDataBase() == FacadeResult::Success ? FacadeResult::Success : FacadeResult::NoNewItem;
}

void TessarinDataBaseWrapper::readRecordsAfterSyncedChange()
{
    if (m_syncBatchDepth > 0)
        m_syncBatchReadDue = true;
    else
        reloadRecordsFromDB();
}
