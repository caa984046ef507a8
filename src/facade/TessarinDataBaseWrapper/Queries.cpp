#include "facade/RecordSortColumns.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"

#include "model/FilterAdditions.h"
#include "model/TKIndexSet.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

TKIndexSet matchingItems(const RecordList& items, const RecordQuery& query)
{
    items.notePass();
    TKIndexSet found;
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (items.matches(index, query))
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
    const RecordQuery query(categoryUID, typeUID, false, m_properties.isLocalOnlySelected, searchString);
    answer(itemsIndexes, matchingItems(m_items, query));
    return FacadeResult::Success;
}

QHash<QString, int> TessarinDataBaseWrapper::itemCountsByType(const QString& searchString) const
{
    const Guard hold = lockFacade();
    const RecordQuery query(QString(), QString(), false, m_properties.isLocalOnlySelected, searchString);
    return m_items.matchCountsByType(query);
}

RecordFilterCounts TessarinDataBaseWrapper::filterCounts(
    const QString& categoryUID, const QString& typeUID, bool favouritesOnly, const QString& searchString) const
{
    const Guard hold = lockFacade();
    const bool localOnly = m_properties.isLocalOnlySelected;
    const RecordQuery search(QString(), QString(), false, false, searchString);
    const RecordQuery typeSide(QString(), typeUID, false, localOnly, QString());
    const RecordQuery favourite(QString(), QString(), true, false, QString());
    const RecordQuery categorySide = favouritesOnly ? RecordQuery(QString(), QString(), true, false, QString())
                                                    : RecordQuery(categoryUID, QString(), false, localOnly, QString());
    return m_items.filterCounts(search, typeSide, favourite, categorySide);
}

int TessarinDataBaseWrapper::localOnlyCount(const TKIndexSet& items) const
{
    const Guard hold = lockFacade();
    const RecordQuery localOnly(QString(), QString(), false, true, QString());
    int count = 0;
    for (const std::uint32_t index : items.indeces()) {
        if (qsizetype(index) < m_items.size() && m_items.matches(qsizetype(index), localOnly))
            ++count;
    }
    return count;
}

std::uint64_t TessarinDataBaseWrapper::recordListPasses() const
{
    const Guard hold = lockFacade();
    return m_items.passes();
}

std::uint64_t TessarinDataBaseWrapper::recordsReadOneByOne() const
{
    const Guard hold = lockFacade();
    return m_items.recordsRead();
}

std::uint64_t TessarinDataBaseWrapper::recordSortEntriesSorted() const
{
    const Guard hold = lockFacade();
    return m_items.entriesSorted();
}

std::uint64_t TessarinDataBaseWrapper::recordsSearched() const
{
    const Guard hold = lockFacade();
    return m_items.recordsSearched();
}

std::uint64_t TessarinDataBaseWrapper::recordDictionariesBuilt() const
{
    const Guard hold = lockFacade();
    return m_items.dictionariesBuilt();
}

FacadeResult TessarinDataBaseWrapper::itemsOfCategorySearchString(
    const QString& categoryUID, const QString& searchString, TKIndexSet* itemsIndexes) const
{
    const Guard hold = lockFacade();
    answer(itemsIndexes, matchingItems(m_items, RecordQuery(categoryUID, QString(), false, false, searchString)));
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::favoriteItemsType(
    const QString& typeUID, const QString& searchString, TKIndexSet* itemsIndexes) const
{
    const Guard hold = lockFacade();
    answer(itemsIndexes, matchingItems(m_items, RecordQuery(QString(), typeUID, true, false, searchString)));
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::itemsOfType(const QString& typeUID, TKIndexSet* itemsIndexes) const
{
    const Guard hold = lockFacade();
    if (typeUID.isEmpty()) {
        answer(itemsIndexes, TKIndexSet());
        return FacadeResult::BadInput;
    }
    answer(itemsIndexes, matchingItems(m_items, RecordQuery(QString(), typeUID, false, false, QString())));
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::itemsOfCategorySearchStringInUIDs(const QString& categoryUID,
    const QString& searchString, const QStringList& recordIDs, TKIndexSet* itemsIndexes, bool onlyFavoriteRecords) const
{
    const Guard hold = lockFacade();
    m_items.notePass();
    const QSet<QString> wanted(recordIDs.begin(), recordIDs.end());
    // "favourite" here counts when it is anything but 0.
    const RecordQuery query(categoryUID, QString(), false, false, searchString);
    TKIndexSet found;
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        if (!wanted.contains(m_items.idText(index)))
            continue;
        if (onlyFavoriteRecords && m_items.value(index, kRecordFavourite).toInt() == 0)
            continue;
        if (m_items.matches(index, query))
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
    const RecordQuery query(categoryUID, typeUID, favouritesOnly, m_properties.isLocalOnlySelected, searchString);
    const bool inOrder = invertDateColumns && RecordSortColumns::invertsAscending(column) ? !ascending : ascending;
    TKIndexSet found;
    if (RecordList::sortsByRecordsAlone(column)) {
        // The matches picked from every record in the column's order: the sort is stable, so this is the order a
        // sort of the matches alone gives, and descending is that order backwards.
        const QList<std::uint32_t>& order = m_items.orderBy(column, lookups);
        m_items.notePass();
        QList<std::uint32_t>& items = found.indeces();
        const auto pick = [this, &query, &items](std::uint32_t item) {
            if (m_items.matches(qsizetype(item), query))
                items.append(item);
        };
        if (inOrder)
            std::for_each(order.begin(), order.end(), pick);
        else
            std::for_each(order.rbegin(), order.rend(), pick);
        answer(itemsIndexes, std::move(found));
        return;
    }
    m_items.notePass();
    std::vector<RecordSortColumns::SortEntry> entries;
    entries.reserve(std::size_t(m_items.size()));
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        if (m_items.matches(index, query))
            entries.push_back(m_items.sortEntry(index, column, lookups));
    }
    m_items.noteSorted(entries.size());
    found.indeces() = RecordSortColumns::sortedItemIndexes(entries, inOrder);
    answer(itemsIndexes, std::move(found));
}

void TessarinDataBaseWrapper::addSearchItemWithIndex(std::int32_t index, QVariantList& entries, int column)
{
    const Guard hold = lockFacade();
    if (index < 0 || index >= m_items.size())
        return;
    if (m_properties.isLocalOnlySelected && !m_items.value(index, kRecordIsLocalOnly).toBool())
        return;
    const RecordSortColumns::Lookups lookups = sortLookups(*this, column, recentListOfColumn(column), false);
    entries.append(RecordSortColumns::toDictionary(m_items.sortEntry(index, column, lookups)));
}

int TessarinDataBaseWrapper::sortItemArray(const QVariantMap& a, const QVariantMap& b)
{
    return RecordSortColumns::compare(RecordSortColumns::fromDictionary(a), RecordSortColumns::fromDictionary(b));
}
