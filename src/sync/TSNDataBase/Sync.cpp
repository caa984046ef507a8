#include "sync/TSNDataBase.h"

#include "sync/SyncDictionaries.h"

namespace {

// Removes each listed item the map holds; the first result other than 0 ends the loop.
template <class Find, class Remove> int syncDeleteListed(const QStringList& uids, Find find, Remove remove)
{
    for (const QString& uid : uids) {
        const auto item = find(uid);
        if (!item)
            continue;
        if (const int result = remove(item); result != TSNDataBase::kDone)
            return result;
    }
    return TSNDataBase::kDone;
}

// Adds each element of the list as the item made from it; the first result other than 0 ends the loop.
template <class Add> int syncAddEach(const QVariantList& entries, Add add)
{
    for (const QVariant& entry : entries)
        if (const int result = add(entry.toMap()); result != TSNDataBase::kDone)
            return result;
    return TSNDataBase::kDone;
}

} // namespace

int TSNDataBase::deleteCategoriesWithUIDS(const QStringList& uids)
{
    return syncDeleteListed(
        uids, [this](const QString& uid) { return categoryWithUID(uid); },
        [this](const std::shared_ptr<TSNCategory>& category) { return removeCategory(category); });
}

int TSNDataBase::deleteTypesWithUIDS(const QStringList& uids)
{
    return syncDeleteListed(
        uids, [this](const QString& uid) { return typeWithUID(uid); },
        [this](const std::shared_ptr<TSNType>& type) { return removeType(type); });
}

QVariantMap TSNDataBase::databaseContentCopy()
{
    QVariantList categories;
    for (const auto& category : std::as_const(m_categories))
        if (category != TSNCategory::UnfiledCategory())
            categories.append(dictionaryFromCategory(*category));
    QVariantList types;
    for (const auto& type : std::as_const(m_types))
        if (type != TSNType::UnfiledType())
            types.append(dictionaryFromType(*type));
    QVariantList records;
    records.reserve(m_records.size());
    for (const auto& record : std::as_const(m_records))
        records.append(dictionaryFromRecord(*record));
    return {{kSyncCategories, categories}, {kSyncTypes, types}, {kSyncRecords, records},
        {kViewdDetails, getViewdDeatils()}};
}

int TSNDataBase::clearContent()
{
    int result = kDone;
    const MobileSql::Transaction transaction(m_sql);
    try {
        m_categories.clear();
        if (!m_sql.update(QStringLiteral("delete from CATAGORIESTABLE")))
            result = kStatementFailed;
        m_types.clear();
        if (result == kDone && !m_sql.update(QStringLiteral("delete from TYPESTABLE")))
            result = kStatementFailed;
        if (result == kDone && !m_sql.update(QStringLiteral("delete from CUSTOMTYPESTABLE")))
            result = kStatementFailed;
        m_records.clear();
        if (result == kDone && !m_sql.update(QStringLiteral("delete from RECORDSTABLE")))
            result = kStatementFailed;
        // Whatever happened above; an iPhone's file has no local-only table.
        for (const char* table : {"DELETEDCATAGORIESTABLE", "DELETEDTYPESTABLE", "DELETEDRECORDSTABLE",
                 "EDITEDCATAGORIESTABLE", "EDITEDTYPESTABLE", "EDITEDRECORDSTABLE", "LOCALRECTABLE"})
            m_sql.update(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    } catch (const SqlFault&) {
        result = kStatementFailed;
    }
    return result;
}

int TSNDataBase::fillContent(const QVariantMap& content)
{
    // One transaction for the whole filling (each add's own nests in it): thousands of single commits would each
    // wait for the disk. It is committed however the filling ends.
    const MobileSql::Transaction transaction(m_sql);
    try {
        int result = syncAddEach(content.value(kSyncCategories).toList(),
            [this](const QVariantMap& entry) { return addCategory(createCategoryFromDefaultDictionary(entry)); });
        if (result == kDone)
            result = syncAddEach(content.value(kSyncTypes).toList(),
                [this](const QVariantMap& entry) { return addType(createTypeFromDefaultDictionary(entry)); });
        if (result == kDone)
            result = syncAddEach(content.value(kSyncRecords).toList(),
                [this](const QVariantMap& entry) { return addRecord(createRecordFromDefaultDictionary(entry)); });
        if (result == kDone)
            result = syncAddEach(content.value(kViewdDetails).toList(),
                [this](const QVariantMap& entry) { return addSQLRecievtlyViewInfo(entry); });
        return result;
    } catch (const SqlFault&) {
        return kStatementFailed;
    }
}

int TSNDataBase::writeNewDatabase(const QVariantMap& content)
{
    const int result = clearContent();
    // The Unfiled category and type are always in the maps, never in the file.
    const auto unfiledCategory = TSNCategory::UnfiledCategory();
    m_categories.insert(unfiledCategory->mCategoryUID(), unfiledCategory);
    const auto unfiledType = TSNType::UnfiledType();
    m_types.insert(unfiledType->mTypeUID(), unfiledType);
    if (result != kDone)
        return result;
    return fillContent(content);
}
