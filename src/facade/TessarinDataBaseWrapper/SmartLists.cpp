#include "facade/RecordSortColumns.h"
#include "facade/SmartListEntries.h"
#include "facade/SmartListFile.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "facade/UserPreferenceKeys.h"

#include "model/MostVisitedOrdering.h"
#include "model/TKIndexSet.h"
#include "portable/CTessarinDatabase.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>

namespace {

// One list of the user's smart-list file: code Success (none when the file does not hold the list), or NoSuchUser and
// none when the file cannot be read.
std::optional<QVariantMap> storedRecentList(const QString& user, const QString& key, FacadeResult* returnCode)
{
    const std::optional<QVariantMap> stored = SmartListFile::read(user);
    if (returnCode)
        *returnCode = stored ? FacadeResult::Success : FacadeResult::NoSuchUser;
    if (!stored)
        return std::nullopt;
    return SmartListEntries::fromStored(stored->value(key));
}

// A list that is not loaded, or is empty, is read from the file; it starts empty when the file has none.
void loadRecentList(std::optional<QVariantMap>& list, const QString& user, const QString& key)
{
    if (list && !list->isEmpty())
        return;
    FacadeResult code = FacadeResult::Success;
    const std::optional<QVariantMap> stored = storedRecentList(user, key, &code);
    if (code == FacadeResult::Success)
        list = stored.value_or(QVariantMap());
}

std::optional<QStringList> idsOf(const std::optional<QVariantMap>& list)
{
    if (!list)
        return std::nullopt;
    return SmartListEntries::ids(*list);
}

} // namespace

// --- View counters and the most-viewed list ---

int TessarinDataBaseWrapper::getViewCountofRecord(std::uint32_t index) const
{
    const Guard hold = lockFacade();
    if (qsizetype(index) >= m_items.size())
        return 0;
    return m_items.value(index, kRecordViewedCounter).toInt();
}

void TessarinDataBaseWrapper::incrementViewCountofRecord(std::uint32_t index)
{
    const Guard hold = lockFacade();
    DBRecord* item = storedRecordAtIndex(qsizetype(index));
    if (!item)
        return;
    item->record.viewCounter = std::uint16_t(item->record.viewCounter + 1);
    m_items.setViewCounter(index, unsigned(item->record.viewCounter));
    // Nothing else marks the file changed, but the counter is to be written with the next save.
    m_database->SetSaveForSmartType(true);
}

void TessarinDataBaseWrapper::addMostViewedRecord(std::int32_t index, bool increment)
{
    const Guard hold = lockFacade();
    if (index < 0)
        return;
    if (increment)
        incrementViewCountofRecord(std::uint32_t(index));
    offerMostViewedRecord(index);
}

QList<std::uint32_t> TessarinDataBaseWrapper::mostViewedOrder(const QString& searchString, const QString& categoryUID,
    const QString& typeUID, bool ascending, bool favouritesOnly)
{
    QList<int> mostViewed;
    for (const QVariant& entry : std::as_const(m_mostViewedRecords))
        mostViewed.append(int(entry.toLongLong()));
    sortMostVisited(
        mostViewed, [this](int index) { return index < 0 ? 0 : getViewCountofRecord(std::uint32_t(index)); });
    m_mostViewedRecords.clear();
    for (const int index : std::as_const(mostViewed))
        m_mostViewedRecords.append(QVariant::fromValue<qsizetype>(index));

    TKIndexSet query;
    // Always Success with a set to fill.
    (void)itemsOfCategory(categoryUID, typeUID, searchString, RecordSortColumns::kFirstFieldColumn, true, &query);
    const QSet<std::uint32_t> matching(query.indeces().begin(), query.indeces().end());
    const auto wanted = [&](std::uint32_t index) {
        return !favouritesOnly || m_items.value(index, kRecordFavourite).toInt() == 1;
    };

    QList<std::uint32_t> order;
    QSet<std::uint32_t> taken;
    for (const int index : std::as_const(mostViewed)) {
        if (index >= 0 && matching.contains(std::uint32_t(index)) && wanted(std::uint32_t(index))) {
            order.append(std::uint32_t(index));
            taken.insert(std::uint32_t(index));
        }
    }
    for (const std::uint32_t index : std::as_const(query.indeces())) {
        if (!taken.contains(index) && wanted(index))
            order.append(index);
    }
    if (!ascending)
        std::reverse(order.begin(), order.end());
    return order;
}

QList<std::uint32_t> TessarinDataBaseWrapper::mostViewedAllRecordsIndeciesFor(
    const QString& searchString, const QString& categoryUID, const QString& typeUID, bool ascending)
{
    const Guard hold = lockFacade();
    return mostViewedOrder(searchString, categoryUID, typeUID, ascending, false);
}

QList<std::uint32_t> TessarinDataBaseWrapper::mostViewedFavoriteRecordsIndeciesFor(
    const QString& searchString, const QString& categoryUID, const QString& typeUID, bool ascending)
{
    const Guard hold = lockFacade();
    return mostViewedOrder(searchString, categoryUID, typeUID, ascending, true);
}

QList<std::uint32_t> TessarinDataBaseWrapper::mostViewedAllRecordsIndecies()
{
    const Guard hold = lockFacade();
    return mostViewedOrder(QString(), QString(), QString(), true, false);
}

QStringList TessarinDataBaseWrapper::mostViewedRecordsUIDs() const
{
    const Guard hold = lockFacade();
    QStringList ids;
    for (const QVariant& entry : m_mostViewedRecords) {
        const qsizetype index = entry.toLongLong();
        if (index >= 0 && index < m_items.size())
            ids.append(m_items.idText(index));
    }
    return ids;
}

QStringList TessarinDataBaseWrapper::mostViewedAllRecordsUIDs() const
{
    const Guard hold = lockFacade();
    QStringList ids = mostViewedRecordsUIDs();
    QSet<qsizetype> mostViewed;
    for (const QVariant& entry : m_mostViewedRecords)
        mostViewed.insert(entry.toLongLong());
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        if (!mostViewed.contains(index))
            ids.append(m_items.idText(index));
    }
    return ids;
}

// --- The recent lists ---

std::optional<QStringList> TessarinDataBaseWrapper::recentlyViewedTypes()
{
    const Guard hold = lockFacade();
    loadRecentList(m_recentlyViewed, getDefaultUser(), kRecentViewedTypeInformation);
    return idsOf(m_recentlyViewed);
}

std::optional<QStringList> TessarinDataBaseWrapper::recentlyModifiedTypes()
{
    const Guard hold = lockFacade();
    if (!m_recentlyModified)
        loadRecentList(m_recentlyModified, getDefaultUser(), kRecentModifiedTypeInformation);
    return idsOf(m_recentlyModified);
}

std::optional<QStringList> TessarinDataBaseWrapper::recentlyAddedTypes()
{
    const Guard hold = lockFacade();
    loadRecentList(m_recentlyAdded, getDefaultUser(), kRecentAddedTypeInformation);
    return idsOf(m_recentlyAdded);
}

void TessarinDataBaseWrapper::addRecentlyViewedRecord(const QString& recordID)
{
    const Guard hold = lockFacade();
    loadRecentList(m_recentlyViewed, getDefaultUser(), kRecentViewedTypeInformation);
    if (!m_recentlyViewed)
        m_recentlyViewed = QVariantMap();
    SmartListEntries::enter(*m_recentlyViewed, recordID, QDateTime::currentDateTimeUtc(), kRecentlyViewedCapacity);
    // The smart lists are a convenience: lists that cannot be written stay in memory for the next save.
    (void)saveSmartTypes();
}

void TessarinDataBaseWrapper::addRecentlyModifiedRecord(const QString& recordID)
{
    const Guard hold = lockFacade();
    // Only a list that was loaded is kept up to date: a change never starts one.
    if (!m_recentlyModified)
        return;
    SmartListEntries::enter(*m_recentlyModified, recordID, QDateTime::currentDateTimeUtc(), kRecentlyViewedCapacity);
    // The smart lists are a convenience: lists that cannot be written stay in memory for the next save.
    (void)saveSmartTypes();
}

void TessarinDataBaseWrapper::addRecentlyAddedRecord(const QString& recordID)
{
    const Guard hold = lockFacade();
    // Also the first addition of a user without a smart-list file is entered: the save below creates the file.
    loadRecentList(m_recentlyAdded, getDefaultUser(), kRecentAddedTypeInformation);
    if (!m_recentlyAdded)
        m_recentlyAdded = QVariantMap();
    SmartListEntries::enter(*m_recentlyAdded, recordID, QDateTime::currentDateTimeUtc());
    // The smart lists are a convenience: lists that cannot be written stay in memory for the next save.
    (void)saveSmartTypes();
}

void TessarinDataBaseWrapper::removeRecordFromSmartTypes(std::int32_t index)
{
    const Guard hold = lockFacade();
    forgetRecordInSmartLists(index);
    // The smart lists are a convenience: lists that cannot be written stay in memory for the next save.
    (void)saveSmartTypes();
}

void TessarinDataBaseWrapper::forgetRecordInSmartLists(qsizetype index)
{
    if (index < 0 || index >= m_items.size())
        return;
    SmartListEntries::forgetItemIndex(m_mostViewedRecords, index);
    // Lists still only in the file forget the record too, or the next save would drop them.
    loadSmartLists();
    const QString id = m_items.idText(index);
    for (std::optional<QVariantMap>* list : {&m_recentlyViewed, &m_recentlyModified, &m_recentlyAdded}) {
        if (*list)
            (*list)->remove(id);
    }
}

void TessarinDataBaseWrapper::loadSmartLists()
{
    const bool complete = m_recentlyViewed && m_recentlyModified && m_recentlyAdded;
    if (complete)
        return;
    const std::optional<QVariantMap> stored = SmartListFile::read(getDefaultUser());
    if (!stored)
        return;
    const auto take = [&stored](std::optional<QVariantMap>& list, const QString& key) {
        if (!list && stored->contains(key))
            list = SmartListEntries::fromStored(stored->value(key));
    };
    take(m_recentlyModified, kRecentModifiedTypeInformation);
    take(m_recentlyViewed, kRecentViewedTypeInformation);
    take(m_recentlyAdded, kRecentAddedTypeInformation);
}

// --- Storing the lists ---

FacadeResult TessarinDataBaseWrapper::saveSmartTypes()
{
    const Guard hold = lockFacade();
    loadSmartLists();
    const QString user = getDefaultUser();
    FacadeResult result = FacadeResult::Success;
    if (m_recentlyModified || m_recentlyViewed || m_recentlyAdded) {
        // The user's entry keeps a copy as well; the preferences are written once for all three.
        const qsizetype index = indexOfUser(user);
        if (index < m_usersArray.size()) {
            QVariantMap& entry = m_usersArray[index];
            if (m_recentlyModified)
                entry.insert(kRecentModifiedTypeInformation, *m_recentlyModified);
            if (m_recentlyViewed)
                entry.insert(kRecentViewedTypeInformation, *m_recentlyViewed);
            if (m_recentlyAdded)
                entry.insert(kRecentAddedTypeInformation, *m_recentlyAdded);
            savePreference();
        } else {
            result = FacadeResult::NoSuchUser;
        }
    }
    if (!saveSeparteSmartDetailsForUser(user) && result == FacadeResult::Success)
        result = FacadeResult::BadInput;
    return result;
}

bool TessarinDataBaseWrapper::saveSeparteSmartDetailsForUser(const QString& user)
{
    const Guard hold = lockFacade();
    QVariantMap lists;
    if (m_recentlyModified)
        lists.insert(kRecentModifiedTypeInformation, *m_recentlyModified);
    if (m_recentlyViewed)
        lists.insert(kRecentViewedTypeInformation, *m_recentlyViewed);
    if (m_recentlyAdded)
        lists.insert(kRecentAddedTypeInformation, *m_recentlyAdded);
    return SmartListFile::write(user, lists);
}

std::optional<QVariantMap> TessarinDataBaseWrapper::getStoredSmartTypesForUserName(const QString& user) const
{
    const Guard hold = lockFacade();
    return SmartListFile::read(user);
}

std::optional<QVariantMap> TessarinDataBaseWrapper::recentlyViewedRecordesforUser(
    const QString& user, FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    return storedRecentList(user, kRecentViewedTypeInformation, returnCode);
}

std::optional<QVariantMap> TessarinDataBaseWrapper::recentlyModifiedRecordesforUser(
    const QString& user, FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    return storedRecentList(user, kRecentModifiedTypeInformation, returnCode);
}

std::optional<QVariantMap> TessarinDataBaseWrapper::recentlyAddedRecordesforUser(
    const QString& user, FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    return storedRecentList(user, kRecentAddedTypeInformation, returnCode);
}

FacadeResult TessarinDataBaseWrapper::setrecentlyViewedRecordes(const QVariantMap& list, const QString& user)
{
    const Guard hold = lockFacade();
    return setRecentList(kRecentViewedTypeInformation, list, user);
}

FacadeResult TessarinDataBaseWrapper::setrecentlyModifiedRecordes(const QVariantMap& list, const QString& user)
{
    const Guard hold = lockFacade();
    return setRecentList(kRecentModifiedTypeInformation, list, user);
}

FacadeResult TessarinDataBaseWrapper::setrecentlyAddedRecordes(const QVariantMap& list, const QString& user)
{
    const Guard hold = lockFacade();
    return setRecentList(kRecentAddedTypeInformation, list, user);
}

FacadeResult TessarinDataBaseWrapper::setRecentList(const QString& key, const QVariantMap& list, const QString& user)
{
    const qsizetype index = indexOfUser(user);
    if (index >= m_usersArray.size())
        return FacadeResult::NoSuchUser;
    m_usersArray[index].insert(key, list);
    savePreference();
    return FacadeResult::Success;
}
