#include "facade/TessarinDataBaseWrapper.h"

#include "facade/DefaultSet.h"
#include "facade/StoredItemDictionaries.h"
#include "facade/StoredItemKeys.h"
#include "facade/StoredTypeItems.h"
#include "model/LocalizedNames.h"
#include "model/TSNUID.h"
#include "portable/CTessarinDatabase.h"

using namespace StoredItemDictionaries;

// The default set and the Unfiled entries, which close the category and type lists.

void TessarinDataBaseWrapper::resetCategoryWithID(const QString& uid, const QVariantMap& defaultDict)
{
    const Guard hold = lockFacade();
    // The lists of a file that cannot be written stay as they are, and nothing is saved.
    if (!writableDatabase())
        return;
    const bool replaced = replaceCatgoryInDBWithoutDeleted(defaultDict, uid) == FacadeResult::Success;
    readAllCategoriesFromDB();
    addUnfiledCategory();
    if (replaced)
        showNewNameInRecords(kRecordCategoryUID, kRecordCategory, uid, categoryNameWithUID(uid));
    // A save that fails keeps the change in memory for the next one.
    (void)saveToDataBase();
}

void TessarinDataBaseWrapper::resetTypeWithID(const QString& uid, const QVariantMap& defaultDict)
{
    const Guard hold = lockFacade();
    if (!writableDatabase())
        return;
    bool recordsChanged = false;
    // A type the file does not hold is left alone; recordsChanged then stays false.
    (void)replaceStoredType(defaultDict, uid, StoredTypeItems::Replacement::revival(), &recordsChanged);
    readAllTypesFromDB();
    addUnfiledType();
    // Read after the list holds the type again, so the records show its name and labels.
    if (recordsChanged)
        reloadRecordsFromDB();
    // A save that fails keeps the change in memory for the next one.
    (void)saveToDataBase();
}

void TessarinDataBaseWrapper::addTypesAndCategories()
{
    const Guard hold = lockFacade();
    // Lists without items behind them would be lost with the next reading.
    if (!writableDatabase())
        return;
    m_categories.clear();
    m_types.clear();
    const QVariantMap defaults = DefaultSet::read();
    if (defaults.contains(QLatin1String(DefaultSet::kCategories))) {
        m_categories = defaults.value(QLatin1String(DefaultSet::kCategories)).toList();
        createDefaultCategories();
    }
    if (defaults.contains(QLatin1String(DefaultSet::kTypes))) {
        m_types = defaults.value(QLatin1String(DefaultSet::kTypes)).toList();
        createDefaultTypes();
    }
    addUnfiledCategory();
    addUnfiledType();
}

void TessarinDataBaseWrapper::createDefaultCategories()
{
    const Guard hold = lockFacade();
    for (QVariant& value : m_categories) {
        QVariantMap entry = value.toMap();
        const QString uid = entry.value(kItemUID).toString();
        const DBRecord* item = createNewCategory(entry.value(kItemName).toString(), uid.isEmpty() ? QString() : uid);
        if (!item)
            continue;
        entry.insert(kItemUID, uidText(item->uid));
        value = entry;
    }
}

void TessarinDataBaseWrapper::createDefaultTypes()
{
    const Guard hold = lockFacade();
    const QString webLogins = LocalizedNames::webLogins();
    for (QVariant& value : m_types) {
        QVariantMap entry = value.toMap();
        DBRecord* item = createNewTypeFromDict(entry, true);
        if (!item)
            continue;
        // Other programs and devices recognise web logins by this UID.
        if (entry.value(kItemName).toString() == webLogins)
            uidFromText(TSNUID::kWebLoginUID, item->uid);
        entry.insert(kItemUID, uidText(item->uid));
        value = entry;
    }
}

void TessarinDataBaseWrapper::restoreDefaultTypesAndCategories()
{
    const Guard hold = lockFacade();
    if (!writableDatabase())
        return;
    const QVariantMap defaults = DefaultSet::read();
    const QVariantList storedCategories = dbCategoriesFromDB();
    for (const QVariant& value : defaults.value(QLatin1String(DefaultSet::kCategories)).toList()) {
        const QVariantMap definition = value.toMap();
        for (const QVariant& stored : storedCategories) {
            const QString uid = stored.toMap().value(kItemUID).toString();
            if (uid == definition.value(kItemUID).toString())
                resetCategoryWithID(uid, definition);
        }
    }
    const QVariantList storedTypes = dbTypesFromDB();
    for (const QVariant& value : defaults.value(QLatin1String(DefaultSet::kTypes)).toList()) {
        const QVariantMap definition = value.toMap();
        for (const QVariant& stored : storedTypes) {
            const QString uid = stored.toMap().value(kItemUID).toString();
            if (uid == definition.value(kItemUID).toString())
                resetTypeWithID(uid, definition);
        }
    }
}

void TessarinDataBaseWrapper::addUnfiledCategoryOnLaunch()
{
    const Guard hold = lockFacade();
    addUnfiledCategory();
}

// --- The Unfiled entries ---

namespace {

// The icon of the Unfiled type.
constexpr int kUnfiledTypeIcon = 24;

} // namespace

QVariantMap TessarinDataBaseWrapper::getUnfiledType()
{
    QVariantMap type{
        {kItemName, LocalizedNames::unfiled()}, {kItemUID, kUnfiledUIDText}, {kItemIconID, kUnfiledTypeIcon}};
    for (int i = 0; i < kFieldCount - 1; ++i)
        type.insert(fieldKey(i), fieldDescriptor(LocalizedNames::fieldLabel(i + 1), false));
    type.insert(fieldKey(kFieldCount - 1), fieldDescriptor(kDateModLabel, false));
    return type;
}

void TessarinDataBaseWrapper::addUnfiledCategory()
{
    const Guard hold = lockFacade();
    const QString name = LocalizedNames::unfiled();
    for (const QVariant& entry : m_categories) {
        const QVariantMap category = entry.toMap();
        if (category.value(kItemUID).toString() == kUnfiledUIDText && category.value(kItemName).toString() == name)
            return;
    }
    m_categories.append(QVariantMap{{kItemUID, kUnfiledUIDText}, {kItemName, name}});
}

void TessarinDataBaseWrapper::addUnfiledType()
{
    const Guard hold = lockFacade();
    m_types.append(getUnfiledType());
}
