#include "facade/AttachmentFiles.h"
#include "facade/CloudHooks.h"
#include "facade/ExchangeHooks.h"
#include "facade/FacadeLog.h"
#include "facade/RecordReadContext.h"
#include "facade/SharedOutWork.h"
#include "facade/StoredItemDictionaries.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "platform/LocalPath.h"

#include "model/TessarExtendedString.h"
#include "portable/CTessarinDatabase.h"
#include "portable/ItemUID.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_set>
#include <vector>

namespace {

// The sample records that a newly created database may start with, among the application's resources.
const QString kSampleRecordsFolder = QStringLiteral(":/samples");
const QString kSampleRecordsFile = QStringLiteral("Sample-2010.qrf/Sample-2010.qrf");
// The most-viewed list holds this many records.
constexpr qsizetype kMostViewedCapacity = 10;

bool isNullMarker(const QVariant& value)
{
    return !value.isValid() || value.typeId() == QMetaType::Nullptr;
}

} // namespace

// --- Opening ---

void TessarinDataBaseWrapper::readDatabaseFromUser(const QString& user)
{
    const Guard hold = lockFacade();
    cleanUPDS();
    closeDatabaseObject();

    // No user, or one whose folder may not be used: no file is opened at a made-up path.
    FacadeResult code = FacadeResult::Success;
    const QString path = user.isEmpty() ? QString() : databaseFilePathForUser(user, &code);
    if (path.isEmpty()) {
        facadeLog(QStringLiteral("readDatabaseFromUser : no database location"));
        return;
    }
    if (CTessarinDatabase::DatabaseExists(localFilePath(path))) {
        openDatabaseFileCleaned(path);
        return;
    }
    // Before the new file is written, what a killed write left beside it goes.
    removeLeftoverTemporaries(path);

    facadeLog(QStringLiteral("Database Not exists"));
    m_database = std::make_unique<CTessarinDatabase>(localFilePath(path));
    if (const OSErr status = m_database->LoadDatabase(true); status != kDBNoErr) {
        facadeLog(QStringLiteral("readDatabaseFromUser : LoadDatabase Error : %1").arg(StatusCode(status)));
        return;
    }
    if (const OSErr status = m_database->Save(); status != kDBNoErr)
        facadeLog(QStringLiteral("readDatabaseFromUser : Save Error : %1").arg(StatusCode(status)));

    if (m_properties.mInstallSampleRecords) {
        m_properties.mInstallSampleRecords = false;
        ExchangeHooks::importQRFFile(*this, QStringLiteral("%1/%2").arg(kSampleRecordsFolder, kSampleRecordsFile));
    }
    // Without sample records the lists stay empty, without even the Unfiled entries, until the application adds
    // the default categories and types.
}

void TessarinDataBaseWrapper::openDatabaseFileCleaned(const QString& path)
{
    const Guard hold = lockFacade();
    // Before anything is written: what a killed write left beside the file goes, and once the records can be read
    // the attachment folder follows them.
    removeLeftoverTemporaries(path);
    reloadDataFromDB(path);
    m_tidyAttachmentsWhenReadable = true;
    tidyAttachmentsOnceReadable();
}

void TessarinDataBaseWrapper::reloadDataFromDB(const QString& path)
{
    const Guard hold = lockFacade();
    facadeLog(QStringLiteral("reloadDataFromDB"));
    // The lists belong to the file being replaced; a protected file shows none until it is unlocked.
    cleanUPDS();
    closeDatabaseObject();
    m_database = std::make_unique<CTessarinDatabase>(localFilePath(path));
    if (const OSErr status = m_database->LoadDatabase(true); status != kDBNoErr) {
        // What a failed load leaves in memory is not the file: nothing of it is shown, and the file object never
        // writes it back.
        facadeLog(QStringLiteral("reloadDataFromDB : LoadDatabase Error : %1").arg(StatusCode(status)));
        return;
    }
    if (m_database->IsDBEncrypted())
        return;
    readAllLists();
}

void TessarinDataBaseWrapper::reloadData()
{
    const Guard hold = lockFacade();
    facadeLog(QStringLiteral("reloadData"));
    cleanUPDS();
    if (isReadable())
        readAllLists();
}

void TessarinDataBaseWrapper::reloadDataUnlessRecordsListed()
{
    const Guard hold = lockFacade();
    if (isReadable() && listedRecordsLeadTable()) {
        // Nothing live after the last listed record either.
        const std::uint32_t firstUnlisted = m_recordPositions.empty() ? 0 : m_recordPositions.positions().back() + 1u;
        auto cursor = std::uint16_t(firstUnlisted);
        DBRecord* item = nullptr;
        if (firstUnlisted > std::numeric_limits<std::uint16_t>::max()
            || !m_database->GetNextRecordInTypeAndCategory(&cursor, kAllCategories, kAllCategories, &item))
            return;
    }
    reloadData();
}

void TessarinDataBaseWrapper::reloadDataAfterAppending()
{
    const Guard hold = lockFacade();
    if (!isReadable() || !listedRecordsLeadTable()) {
        reloadData();
        return;
    }
    facadeLog(QStringLiteral("reloadDataAfterAppending"));
    // What a full reload would change besides the records: the appended items may be types and categories, and the
    // most-viewed list and the recent lists are rebuilt from what the records hold, as after opening the file.
    m_categories.clear();
    m_types.clear();
    m_recentlyModified.reset();
    m_recentlyViewed.reset();
    m_recentlyAdded.reset();
    m_mostViewedRecords.clear();
    readAllLists();
}

bool TessarinDataBaseWrapper::appendToOpenDatabase(const std::function<void(CTessarinDatabase&)>& work)
{
    const Guard hold = lockFacade();
    CTessarinDatabase* database = writableDatabase();
    if (!database)
        return false;
    {
        const CTessarinDatabase::ClearBodiesKept kept(*database);
        work(*database);
        reloadDataAfterAppending();
    }
    return true;
}

bool TessarinDataBaseWrapper::listedRecordsLeadTable() const
{
    // A record kept as the dictionary it was handed as answers with keys its stored form may not have: only a
    // fresh read shows what the file holds.
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        if (m_items.holdsDictionary(index))
            return false;
    }
    // The listed records must be the first live records of the table, each still at its position with its number.
    std::uint16_t cursor = 0;
    DBRecord* item = nullptr;
    for (std::size_t listed = 0; listed < m_recordPositions.size(); ++listed, ++cursor) {
        if (!m_database->GetNextRecordInTypeAndCategory(&cursor, kAllCategories, kAllCategories, &item)
            || cursor != m_recordPositions.at(listed)
            || std::uint32_t{item->recordNumber} != m_items.value(qsizetype(listed), kRecordUniqueID).toUInt())
            return false;
    }
    return true;
}

void TessarinDataBaseWrapper::readAllLists()
{
    // Categories and types first: every record dictionary carries the names of its category and type.
    readAllCategoriesFromDB();
    addUnfiledCategory();
    readAllTypesFromDB();
    addUnfiledType();
    readAllRecordsFromDB();
}

bool TessarinDataBaseWrapper::isReadable() const
{
    if (!m_database || m_database->LoadStatus() != kDBNoErr || !m_database->GetAppInfo())
        return false;
    // A protected file is readable once its key is held (a password was accepted or set).
    const BLOWFISH_CTX* key = m_database->GetBlowfishCntx();
    return !m_database->IsDBEncrypted() || (key && key->keyed);
}

CTessarinDatabase* TessarinDataBaseWrapper::writableDatabase() const
{
    return isReadable() ? m_database.get() : nullptr;
}

bool TessarinDataBaseWrapper::runOnOpenDatabase(const std::function<void(CTessarinDatabase&)>& work)
{
    const Guard hold = lockFacade();
    CTessarinDatabase* database = writableDatabase();
    if (!database)
        return false;
    work(*database);
    return true;
}

void TessarinDataBaseWrapper::reloadRecordsFromDB()
{
    const Guard hold = lockFacade();
    m_items.clear();
    m_recordPositions.clear();
    readAllRecordsFromDB();
}

void TessarinDataBaseWrapper::readAllCategoriesFromDB()
{
    const Guard hold = lockFacade();
    m_categories.clear();
    if (!isReadable())
        return;
    std::uint16_t cursor = 0;
    DBRecord* item = nullptr;
    for (; m_database->GetNextCategory(&cursor, &item); ++cursor)
        readCatgoryrecord(item);
}

void TessarinDataBaseWrapper::readAllTypesFromDB()
{
    const Guard hold = lockFacade();
    m_types.clear();
    if (!isReadable())
        return;
    std::uint16_t cursor = 0;
    DBRecord* item = nullptr;
    for (; m_database->GetNextType(&cursor, &item); ++cursor)
        readTypeRecord(item);
}

namespace {

// Every table entry's record number, deleted items' too (giveRecordNumber's rule: no two items share one).
std::unordered_set<std::uint32_t> recordNumbersInUse(const CTessarinDatabase& database)
{
    std::unordered_set<std::uint32_t> taken;
    taken.reserve(database.GetRecordCount());
    DBRecord* item = nullptr;
    for (std::uint16_t cursor = 0; database.GetNextRecord(&cursor, &item); ++cursor)
        taken.insert(std::uint32_t{item->recordNumber}); // a copy: the stored field is not aligned
    return taken;
}

// giveRecordNumber with the number drawn outside `taken`, which then holds it too.
DBRecord* giveRecordNumberOutside(CTessarinDatabase& database, DBRecord* item, std::unordered_set<std::uint32_t>& taken)
{
    if (DBRecord* changeable = database.MakeRecordChangeable(item))
        item = changeable;
    std::uint32_t number = 0;
    while (number == 0 || taken.contains(number))
        number = CTessarinDatabase::GenratePalmUID();
    taken.insert(number);
    item->recordNumber = number;
    return item;
}

} // namespace

void TessarinDataBaseWrapper::readAllRecordsFromDB()
{
    const Guard hold = lockFacade();
    if (!isReadable())
        return;
    const QString folder = QDir(QFileInfo(QFile::decodeName(m_database->FilePath().c_str())).path())
                               .filePath(AttachmentFiles::kFolderName);

    // The records in table order. Numberless ones get their numbers now, since that changes the table.
    struct StoredRecord {
        DBRecord* item;
        std::uint16_t position;
    };
    std::vector<StoredRecord> stored;
    stored.reserve(m_database->GetRecordCount());
    // Records listed already stay as they are: the walk starts after the last one (they lead the table).
    const std::uint32_t firstUnlisted = m_recordPositions.empty() ? 0 : m_recordPositions.positions().back() + 1u;
    const bool roomAfterListed = firstUnlisted <= std::numeric_limits<std::uint16_t>::max();
    auto cursor = std::uint16_t(roomAfterListed ? firstUnlisted : 0);
    DBRecord* item = nullptr;
    // The numbers in use are gathered once, at the first numberless record: a freshly imported file holds
    // thousands, and a walk of the table for each would make opening it quadratic.
    std::optional<std::unordered_set<std::uint32_t>> taken;
    for (;
         roomAfterListed && m_database->GetNextRecordInTypeAndCategory(&cursor, kAllCategories, kAllCategories, &item);
         ++cursor) {
        if (item->recordNumber == 0) {
            if (!taken)
                taken = recordNumbersInUse(*m_database);
            item = giveRecordNumberOutside(*m_database, item, *taken);
        }
        stored.push_back({item, cursor});
    }

    // Deciphering the bodies and keeping their texts is most of the work of opening a large database, and each
    // record stands alone: a large one is shared out among a few threads, each with its own reading context and
    // arena. Nothing else can reach the facade meanwhile, and the file object and the lists are only read.
    RecordReadContext::internNames(m_categories, m_types, m_items.names());
    std::vector<RecordList::Entry> entries(stored.size());
    const std::size_t workers = SharedOutWork::workersFor(stored.size());
    std::vector<std::unique_ptr<RecordReadContext>> contexts;
    for (std::size_t worker = 0; worker < workers; ++worker)
        contexts.push_back(std::make_unique<RecordReadContext>(m_categories, m_types, folder, m_items.names()));
    SharedOutWork::run(stored.size(), workers, [&](std::size_t worker, std::size_t begin, std::size_t end) {
        // The texts are taken in one piece, so each thread grows its memory once rather than chunk by chunk.
        std::size_t expected = 0;
        for (std::size_t i = begin; i < end; ++i)
            expected += RecordTexts::expectedBlockSize(stored[i].item->bodyLength);
        (void)contexts[worker]->arena.reserve(expected);
        for (std::size_t i = begin; i < end; ++i)
            entries[i] = readRecordEntry(stored[i].item, *contexts[worker], true, contexts[worker]->arena);
    });

    const qsizetype first = m_items.size();
    m_recordPositions.reserve(m_recordPositions.size() + stored.size());
    std::vector<qsizetype> viewed;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        m_recordPositions.insert(stored[i].position);
        if (entries[i].record.viewCounter > 0)
            viewed.push_back(first + qsizetype(i));
    }
    for (const std::unique_ptr<RecordReadContext>& context : contexts)
        m_items.adoptTexts(std::move(context->arena));
    m_items.appendRead(std::move(entries));
    // The most-viewed list is not stored: it follows from the view counters, offered from item index 0 upwards.
    // Records never viewed have no place in it.
    for (qsizetype index = 0; index < first; ++index)
        offerMostViewedRecord(index);
    for (const qsizetype index : viewed)
        offerMostViewedRecord(index);
}

void TessarinDataBaseWrapper::removeRecordEntry(qsizetype index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_items.removeAt(index);
    m_recordPositions.removeAt(static_cast<std::size_t>(index));
}

DBRecord* TessarinDataBaseWrapper::storedRecordAtIndex(qsizetype index) const
{
    if (!m_database || index < 0 || static_cast<std::size_t>(index) >= m_recordPositions.size())
        return nullptr;
    std::uint16_t cursor = m_recordPositions.at(static_cast<std::size_t>(index));
    DBRecord* item = nullptr;
    return m_database->GetNextRecordInTypeAndCategory(&cursor, kAllCategories, kAllCategories, &item) ? item : nullptr;
}

void TessarinDataBaseWrapper::offerMostViewedRecord(qsizetype index)
{
    const auto viewCount = [this](qsizetype at) {
        return at >= 0 && at < m_items.size() ? m_items.value(at, kRecordViewedCounter).toInt() : 0;
    };
    const int count = viewCount(index);
    if (index < 0 || count <= 0 || m_mostViewedRecords.contains(QVariant::fromValue(index)))
        return;
    if (m_mostViewedRecords.size() < kMostViewedCapacity) {
        m_mostViewedRecords.append(QVariant::fromValue(index));
        return;
    }
    qsizetype lowest = 0;
    for (qsizetype i = 1; i < m_mostViewedRecords.size(); ++i) {
        if (viewCount(m_mostViewedRecords.at(i).toLongLong()) < viewCount(m_mostViewedRecords.at(lowest).toLongLong()))
            lowest = i;
    }
    if (count < viewCount(m_mostViewedRecords.at(lowest).toLongLong()))
        return;
    m_mostViewedRecords.removeAt(lowest);
    m_mostViewedRecords.append(QVariant::fromValue(index));
}

QVariantList TessarinDataBaseWrapper::readAllDeletedRecordsFromDB()
{
    const Guard hold = lockFacade();
    QVariantList numbers;
    if (!m_database)
        return numbers;
    std::uint16_t cursor = 0;
    DBRecord* item = nullptr;
    for (; m_database->GetNextDeletedRecordInTypeAndCategory(&cursor, kAllCategories, kAllCategories, &item); ++cursor)
        numbers.append(unsigned(item->recordNumber));
    return numbers;
}

QVariantList TessarinDataBaseWrapper::readAllEditedRecordsFromDB()
{
    const Guard hold = lockFacade();
    QVariantList numbers;
    if (!m_database)
        return numbers;
    std::uint16_t cursor = 0;
    DBRecord* item = nullptr;
    for (; m_database->GetNextEditedRecordInTypeAndCategory(&cursor, kAllCategories, kAllCategories, &item); ++cursor) {
        if (!(item->attributes & kDBAttrDeleted))
            numbers.append(unsigned(item->recordNumber));
    }
    return numbers;
}

// --- Emptying ---

void TessarinDataBaseWrapper::cleanUPDS()
{
    const Guard hold = lockFacade();
    m_categories.clear();
    m_types.clear();
    m_items.clear();
    m_recordPositions.clear();
    m_recentlyModified.reset();
    m_recentlyViewed.reset();
    m_recentlyAdded.reset();
    m_mostViewedRecords.clear();
}

void TessarinDataBaseWrapper::cleanUpAll()
{
    const Guard hold = lockFacade();
    cleanUPDS();
    closeDatabaseObject();
}

void TessarinDataBaseWrapper::closeDatabaseObject()
{
    endClosedWindow();
    m_tidyAttachmentsWhenReadable = false;
    // The destructor would save too, but could not tell anyone that the save failed.
    if (m_database && m_database->IsFileOpen()) {
        if (const OSErr status = m_database->Save(); status != kDBNoErr)
            facadeLog(QStringLiteral("closing the database : Save Error : %1").arg(StatusCode(status)));
        settleAttachmentFiles();
    }
    // Files still waiting for a save of this database are settled at its next start.
    m_unsettledAttachments.clear();
    m_database.reset();
}

void TessarinDataBaseWrapper::endClosedWindow()
{
    if (!m_windowOwner)
        return;
    m_windowOwner.reset();
    m_windowKeptOpen = false;
    m_windowReopened.notify_all();
}

// --- Small accessors ---

double TessarinDataBaseWrapper::getLastTimestamp()
{
    const Guard hold = lockFacade();
    double newest = 0;
    const auto take = [&newest](const QVariant& stamp) {
        if (!isNullMarker(stamp))
            newest = std::max(newest, stamp.toDouble());
    };
    for (const QVariantList* list : {&m_categories, &m_types}) {
        for (const QVariant& entry : *list)
            take(entry.toMap().value(kItemTimestamp));
    }
    for (qsizetype index = 0; index < m_items.size(); ++index)
        take(m_items.value(index, kItemTimestamp));
    return std::min(newest, static_cast<double>(CloudHooks::getLastSyncTime()));
}

QVariantList TessarinDataBaseWrapper::removedNullFromArray(const QVariantList& array)
{
    QVariantList kept;
    kept.reserve(array.size());
    std::copy_if(
        array.begin(), array.end(), std::back_inserter(kept), [](const QVariant& v) { return !isNullMarker(v); });
    return kept;
}

QVariantList TessarinDataBaseWrapper::mItems() const
{
    const Guard hold = lockFacade();
    return m_items.dictionaries();
}

qsizetype TessarinDataBaseWrapper::numberOfRecords() const
{
    const Guard hold = lockFacade();
    return m_items.size();
}

namespace {

QStringList uidsOf(const QVariantList& list)
{
    QStringList uids;
    uids.reserve(list.size());
    for (const QVariant& entry : list)
        uids.append(entry.toMap().value(kItemUID).toString());
    return uids;
}

} // namespace

QStringList TessarinDataBaseWrapper::categoryUIDsInListOrder() const
{
    const Guard hold = lockFacade();
    return uidsOf(m_categories);
}

QStringList TessarinDataBaseWrapper::typeUIDsInListOrder() const
{
    const Guard hold = lockFacade();
    return uidsOf(m_types);
}
