#include "facade/RecordSortColumns.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"

#include "model/FilterAdditions.h"
#include "model/TKIndexSet.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

namespace {

// What a query selects besides the search text. A null or empty UID takes any category or type.
struct RecordFilter {
    QString categoryUID;
    QString typeUID;
    bool favouritesOnly = false;
    bool localOnly = false;

    bool matches(const QVariantMap& record, const QString& searchString) const
    {
        if (!categoryUID.isEmpty() && record.value(kRecordCategoryUID).toString() != categoryUID)
            return false;
        if (!typeUID.isEmpty() && record.value(kRecordTypeUID).toString() != typeUID)
            return false;
        if (favouritesOnly && !isFavourite(record))
            return false;
        if (localOnly && !record.value(kRecordIsLocalOnly).toBool())
            return false;
        return searchString.isEmpty() || FilterAdditions::containsString(record, searchString);
    }

    static bool isFavourite(const QVariantMap& record)
    {
        return record.contains(kRecordFavourite) && record.value(kRecordFavourite).toInt() == 1;
    }
};

TKIndexSet matchingItems(const QVariantList& items, const RecordFilter& filter, const QString& searchString)
{
    TKIndexSet found;
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (filter.matches(items.at(index).toMap(), searchString))
            found.addIndex(std::uint32_t(index));
    }
    return found;
}

void answer(TKIndexSet* itemsIndexes, TKIndexSet found)
{
    if (itemsIndexes)
        *itemsIndexes = std::move(found);
}

// A name look-up made once per UID in a query instead of once per record.
std::function<QString(const QString&)> cachedLookup(std::function<QString(const QString&)> lookup)
{
    auto cache = std::make_shared<QHash<QString, QString>>();
    return [cache, lookup = std::move(lookup)](const QString& uid) {
        auto found = cache->constFind(uid);
        if (found == cache->constEnd())
            found = cache->insert(uid, lookup(uid));
        return found.value();
    };
}

// What the column rules look up: names through the facade, the column's recent list when it has one.
RecordSortColumns::Lookups sortLookups(
    const TessarinDataBaseWrapper& wrapper, int column, const QVariantMap* recentList, bool manyRecords)
{
    RecordSortColumns::Lookups lookups;
    // Lower-cased once here; the column rules lower-case again, which then costs nothing.
    auto typeName = [&wrapper](const QString& uid) { return wrapper.typeNameWithUID(uid).toLower(); };
    auto categoryName = [&wrapper](const QString& uid) { return wrapper.categoryNameWithUID(uid).toLower(); };
    lookups.typeName = manyRecords ? cachedLookup(typeName) : typeName;
    lookups.categoryName = manyRecords ? cachedLookup(categoryName) : categoryName;
    lookups.now = QDateTime::currentMSecsSinceEpoch();
    if (column == RecordSortColumns::kRecentlyAddedColumn)
        lookups.recentlyAdded = recentList;
    else if (column == RecordSortColumns::kRecentlyViewedColumn)
        lookups.recentlyViewed = recentList;
    return lookups;
}

} // namespace

// --- Unsorted queries ---

FacadeResult TessarinDataBaseWrapper::itemsOfCategory(
    const QString& categoryUID, const QString& typeUID, const QString& searchString, TKIndexSet* itemsIndexes) const
{
    const Guard hold = lockFacade();
    const RecordFilter filter{categoryUID, typeUID, false, m_properties.isLocalOnlySelected};
    answer(itemsIndexes, matchingItems(m_items, filter, searchString));
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::itemsOfCategorySearchString(
    const QString& categoryUID, const QString& searchString, TKIndexSet* itemsIndexes) const
{
    const Guard hold = lockFacade();
    answer(itemsIndexes, matchingItems(m_items, RecordFilter{categoryUID, QString()}, searchString));
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::favoriteItemsType(
    const QString& typeUID, const QString& searchString, TKIndexSet* itemsIndexes) const
{
    const Guard hold = lockFacade();
    answer(itemsIndexes, matchingItems(m_items, RecordFilter{QString(), typeUID, true}, searchString));
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::itemsOfType(const QString& typeUID, TKIndexSet* itemsIndexes) const
{
    const Guard hold = lockFacade();
    if (typeUID.isEmpty()) {
        answer(itemsIndexes, TKIndexSet());
        return FacadeResult::BadInput;
    }
    answer(itemsIndexes, matchingItems(m_items, RecordFilter{QString(), typeUID}, QString()));
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::itemsOfCategorySearchStringInUIDs(const QString& categoryUID,
    const QString& searchString, const QStringList& recordIDs, TKIndexSet* itemsIndexes, bool onlyFavoriteRecords) const
{
    const Guard hold = lockFacade();
    const QSet<QString> wanted(recordIDs.begin(), recordIDs.end());
    // "favourite" here counts when it is anything but 0.
    const RecordFilter filter{categoryUID, QString()};
    TKIndexSet found;
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        const QVariantMap record = m_items.at(index).toMap();
        if (!wanted.contains(QString::number(record.value(kRecordUniqueID).toUInt())))
            continue;
        if (onlyFavoriteRecords && record.value(kRecordFavourite).toInt() == 0)
            continue;
        if (filter.matches(record, searchString))
            found.addIndex(std::uint32_t(index));
    }
    answer(itemsIndexes, std::move(found));
    return FacadeResult::Success;
}

// --- Sorted queries ---

const QVariantMap* TessarinDataBaseWrapper::recentListOfColumn(int column)
{
    // Loaded from the smart-list file when not in memory yet.
    if (column == RecordSortColumns::kRecentlyAddedColumn) {
        recentlyAddedTypes();
        return m_recentlyAdded ? &*m_recentlyAdded : nullptr;
    }
    if (column == RecordSortColumns::kRecentlyViewedColumn) {
        recentlyViewedTypes();
        return m_recentlyViewed ? &*m_recentlyViewed : nullptr;
    }
    return nullptr;
}

FacadeResult TessarinDataBaseWrapper::itemsOfCategory(const QString& categoryUID, const QString& typeUID,
    const QString& searchString, int column, bool ascending, TKIndexSet* itemsIndexes)
{
    const Guard hold = lockFacade();
    sortedItems(categoryUID, typeUID, searchString, column, ascending, false, true, itemsIndexes);
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::favoriteItemsOfCategory(const QString& categoryUID, const QString& typeUID,
    const QString& searchString, int column, bool ascending, TKIndexSet* itemsIndexes)
{
    const Guard hold = lockFacade();
    sortedItems(categoryUID, typeUID, searchString, column, ascending, true, false, itemsIndexes);
    return FacadeResult::Success;
}

void TessarinDataBaseWrapper::sortedItems(const QString& categoryUID, const QString& typeUID,
    const QString& searchString, int column, bool ascending, bool favouritesOnly, bool invertDateColumns,
    TKIndexSet* itemsIndexes)
{
    // Nothing read yet (a database just unlocked elsewhere, say): read it first.
    if (m_types.isEmpty())
        readAllTypesFromDB();
    if (m_categories.isEmpty())
        readAllCategoriesFromDB();
    if (m_items.isEmpty())
        readAllRecordsFromDB();

    const RecordSortColumns::Lookups lookups = sortLookups(*this, column, recentListOfColumn(column), true);
    const RecordFilter filter{categoryUID, typeUID, favouritesOnly, m_properties.isLocalOnlySelected};
    std::vector<RecordSortColumns::SortEntry> entries;
    entries.reserve(std::size_t(m_items.size()));
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        const QVariantMap record = m_items.at(index).toMap();
        if (filter.matches(record, searchString))
            entries.push_back(RecordSortColumns::sortEntry(record, std::uint32_t(index), column, lookups));
    }

    const bool inOrder = invertDateColumns && RecordSortColumns::invertsAscending(column) ? !ascending : ascending;
    TKIndexSet found;
    found.indeces() = RecordSortColumns::sortedItemIndexes(entries, inOrder);
    answer(itemsIndexes, std::move(found));
}

void TessarinDataBaseWrapper::addSearchItemWithIndex(std::int32_t index, QVariantList& entries, int column)
{
    const Guard hold = lockFacade();
    if (index < 0 || index >= m_items.size())
        return;
    const QVariantMap record = m_items.at(index).toMap();
    if (m_properties.isLocalOnlySelected && !record.value(kRecordIsLocalOnly).toBool())
        return;
    const RecordSortColumns::Lookups lookups = sortLookups(*this, column, recentListOfColumn(column), false);
    entries.append(RecordSortColumns::toDictionary(
        RecordSortColumns::sortEntry(record, static_cast<std::uint32_t>(index), column, lookups)));
}

int TessarinDataBaseWrapper::sortItemArray(const QVariantMap& a, const QVariantMap& b)
{
    return RecordSortColumns::compare(RecordSortColumns::fromDictionary(a), RecordSortColumns::fromDictionary(b));
}
