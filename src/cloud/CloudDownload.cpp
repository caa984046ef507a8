#include "cloud/CloudDownload.h"

#include "cloud/CloudCells.h"
#include "facade/SharedOutWork.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/BlowfishWrapper.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr qsizetype kDownloadTypeValues = 16;
constexpr qsizetype kDownloadCategoryValues = 4;
constexpr qsizetype kDownloadRecordValues = 19;
// A custom-field row: the icon, the mask and the labels that follow.
constexpr qsizetype kDownloadFieldsFirstLabel = 2;
// The favourite attribute bit a downloaded favourite carries as "FLAGS".
constexpr int kDownloadFavouriteFlags = 0x20;

// The cell at the position; a value that is no text (a number, null, an array) reads as the empty cell.
QString downloadCell(const QJsonArray& row, qsizetype position)
{
    return position < row.size() ? row.at(position).toString() : QString();
}

QString downloadPlain(const QJsonArray& row, qsizetype position)
{
    return CloudCells::readPlain(downloadCell(row, position));
}

QString downloadSecret(const QJsonArray& row, qsizetype position, const BlowfishWrapper& key)
{
    return CloudCells::readEnciphered(downloadCell(row, position), key);
}

int downloadFlagNumber(const QJsonArray& row, qsizetype position)
{
    return CloudCells::readFlag(downloadCell(row, position)) ? 1 : 0;
}

// "Field 1".."Field 10" of the labels starting at `first`, masked by the bits of `mask`.
QVariantMap downloadFieldEntries(
    const QJsonArray& row, qsizetype first, long long mask, const BlowfishWrapper& key, QVariantMap into)
{
    for (int i = 0; i < kFieldCount; ++i) {
        into.insert(fieldKey(i),
            QVariantMap{{kFieldName, downloadSecret(row, first + i, key)}, {kFieldMask, ((mask >> i) & 1) != 0}});
    }
    return into;
}

// The labels of custom-field rows already converted in one download, by the row's cells: records of one type
// usually carry the same row, which is then deciphered once and its dictionary shared.
class DownloadLabelRows {
public:
    QVariantMap labels(const QJsonArray& fields, const BlowfishWrapper& key)
    {
        auto found = m_converted.constFind(fields);
        if (found == m_converted.cend())
            found = m_converted.insert(fields, convert(fields, key));
        return *found;
    }

    static QVariantMap convert(const QJsonArray& fields, const BlowfishWrapper& key)
    {
        return downloadFieldEntries(fields, kDownloadFieldsFirstLabel,
            CloudCells::readWholeNumber(downloadCell(fields, 1)).value_or(0), key, QVariantMap());
    }

private:
    QHash<QJsonArray, QVariantMap> m_converted;
};

// Plain cells that repeat from record to record (the type, the category, the attachment mark), read once per
// distinct cell in one download: the records then share one text instead of each holding a copy.
class DownloadRepeatedTexts {
public:
    QString plain(const QString& cell)
    {
        auto found = m_read.constFind(cell);
        if (found == m_read.cend())
            found = m_read.insert(cell, CloudCells::readPlain(cell));
        return *found;
    }

private:
    QHash<QString, QString> m_read;
};

// What one download keeps from record to record; without it (a single conversion) every cell is read afresh.
struct DownloadRecordReading {
    DownloadLabelRows labelRows;
    DownloadRepeatedTexts repeatedTexts;
};

QString downloadRepeatedPlain(const QJsonArray& row, qsizetype position, DownloadRecordReading* reading)
{
    const QString cell = downloadCell(row, position);
    return reading ? reading->repeatedTexts.plain(cell) : CloudCells::readPlain(cell);
}

// A dictionary filled in ascending key order: each entry then goes in after the last one without comparing keys on
// the way down the tree. An entry out of order would still land in its place, only more slowly.
class DownloadOrderedEntries {
public:
    void add(const QString& key, const QVariant& value) { m_entries.insert(m_entries.cend(), key, value); }
    QVariantMap take() { return std::move(m_entries); }

private:
    QVariantMap m_entries;
};

// Whether every label and mask flag of "CustomFields" is the type's.
bool downloadSameLabels(const QVariantMap& customFields, const QVariantMap& type)
{
    for (int i = 0; i < kFieldCount; ++i) {
        const QVariantMap own = customFields.value(fieldKey(i)).toMap();
        const QVariantMap typeField = type.value(fieldKey(i)).toMap();
        if (!type.contains(fieldKey(i)) || own.value(kFieldName).toString() != typeField.value(kFieldName).toString()
            || own.value(kFieldMask).toBool() != typeField.value(kFieldMask).toBool())
            return false;
    }
    return true;
}

// The fields' keys in ascending order: "Field 1", "Field 10", "Field 2" ... "Field 9".
constexpr int kDownloadFieldsInKeyOrder[kFieldCount] = {0, 9, 1, 2, 3, 4, 5, 6, 7, 8};

// createRecordFromArray, with what repeats within one download read once when `reading` is given.
std::optional<QVariantMap> downloadRecord(const QJsonArray& row, const QJsonArray& fields,
    const std::optional<QVariantMap>& localType, const BlowfishWrapper& key, DownloadRecordReading* reading)
{
    if (row.size() < kDownloadRecordValues)
        return std::nullopt;
    const std::optional<long long> recordID = CloudCells::readWholeNumber(downloadCell(row, 1));
    if (!recordID || *recordID < 1 || *recordID > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;

    QVariant icon = localType && localType->contains(kItemIconID) ? localType->value(kItemIconID) : QVariant();
    // Labels of its own only with the mark and a custom-field row that holds more than the icon, the mask and one
    // label.
    QVariant customFields;
    if (CloudCells::readWholeNumber(downloadCell(row, 16)).value_or(0) != 0 && fields.size() > kFieldCount) {
        const QString ownIcon = downloadPlain(fields, 0);
        if (CloudCells::wholeNumberOf(ownIcon).value_or(0) != 0)
            icon = ownIcon;
        customFields = reading ? reading->labelRows.labels(fields, key) : DownloadLabelRows::convert(fields, key);
        // The row may carry only the record's icon beside its type's labels: then it has no labels of its own.
        if (localType && downloadSameLabels(customFields.toMap(), *localType))
            customFields = QVariant();
    }
    const QString favourite = row.size() > kDownloadRecordValues ? downloadPlain(row, 19) : QStringLiteral("0");
    const bool isFavourite = favourite == QLatin1String("1");
    const bool favouriteKnown = isFavourite || favourite == QLatin1String("0");

    // In the keys' order (see DownloadOrderedEntries).
    DownloadOrderedEntries record;
    record.add(kRecordCategoryUID, downloadRepeatedPlain(row, 2, reading));
    if (customFields.isValid())
        record.add(kRecordCustomFields, customFields);
    if (isFavourite)
        record.add(kRecordFlags, kDownloadFavouriteFlags);
    for (const int field : kDownloadFieldsInKeyOrder)
        record.add(fieldKey(field), downloadSecret(row, 4 + field, key));
    if (icon.isValid())
        record.add(kItemIconID, icon);
    record.add(kItemCloudIsDeleted, downloadFlagNumber(row, 18));
    record.add(kRecordNote, downloadSecret(row, 14, key));
    record.add(kRecordUniqueID, std::uint32_t(*recordID));
    record.add(kRecordTypeUID, downloadRepeatedPlain(row, 3, reading));
    record.add(kItemUID, downloadPlain(row, 0));
    if (favouriteKnown)
        record.add(kRecordFavourite, isFavourite ? 1 : 0);
    record.add(kRecordHasAttachment, downloadRepeatedPlain(row, 15, reading));
    record.add(kItemIsSyncedWithCloud, 0);
    record.add(kItemTimestamp, CloudCells::readTimeStamp(downloadCell(row, 17)));
    return record.take();
}

QJsonArray downloadSectionRows(const QJsonObject& answer, const char* section, const char* member)
{
    return answer.value(QLatin1String(section)).toObject().value(QLatin1String(member)).toArray();
}

void downloadCount(CloudDownload::Applied& applied, FacadeResult result)
{
    if (result == FacadeResult::Success)
        ++applied.applied;
    else
        ++applied.refused;
}

// Types and categories alike: each row converted, then removed when deleted, else added (or replacing its UID's).
template <typename Convert, typename Remove, typename Add>
void downloadApplyItems(
    const QJsonArray& rows, Convert convert, Remove remove, Add add, CloudDownload::Applied& applied)
{
    for (const QJsonValue& value : rows) {
        const std::optional<QVariantMap> item = convert(value.toArray());
        if (!item) {
            ++applied.refused;
            continue;
        }
        downloadCount(applied, item->value(kItemCloudIsDeleted).toInt() != 0 ? remove(*item) : add(*item));
    }
}

// The local types of one download's records by the cell of their type UID, each asked of the facade once: records
// share a few types, and applying records changes no type. Asked for every row before the rows are converted, so
// that the conversions, which may run on several threads, only read the table.
class DownloadLocalTypes {
public:
    DownloadLocalTypes(const TessarinDataBaseWrapper& facade, const QJsonArray& rows)
    {
        QHash<QString, std::optional<QVariantMap>> byUID;
        for (const QJsonValue& value : rows) {
            const QString cell = downloadCell(value.toArray(), 3);
            if (m_types.contains(cell))
                continue;
            const QString uid = CloudCells::readPlain(cell);
            auto found = byUID.constFind(uid);
            if (found == byUID.cend())
                found = byUID.insert(uid, facade.searchForTypesWithUid(uid));
            m_types.insert(cell, *found);
        }
    }

    // The type of a row whose type UID cell is `cell`; none for a cell not seen in the rows.
    const std::optional<QVariantMap>& ofCell(const QString& cell) const
    {
        const auto found = m_types.constFind(cell);
        return found == m_types.cend() ? m_none : *found;
    }

private:
    QHash<QString, std::optional<QVariantMap>> m_types;
    const std::optional<QVariantMap> m_none;
};

// The record rows converted by a few threads while the calling thread applies them in row order. The rows are
// independent of each other and deciphering their cells is most of a download's work: they are converted in chunks,
// each taken by the next thread free, and a chunk is applied as soon as it is ready, so the next rows are deciphered
// while the last ones are stored. The calling thread converts chunks too whenever the one it needs is not ready.
class DownloadRecordPipeline {
public:
    DownloadRecordPipeline(const TessarinDataBaseWrapper& facade, const QJsonArray& rows, const QJsonArray& fieldRows,
        const BlowfishWrapper& key)
        : m_localTypes(facade, rows)
        , m_rows(rows)
        , m_fieldRows(fieldRows)
        , m_key(key)
        , m_records(std::size_t(rows.size()))
        , m_deleted(m_records.size())
        , m_chunks((m_records.size() + kChunkRows - 1) / kChunkRows)
        , m_ready(std::make_unique<std::atomic<bool>[]>(m_chunks))
    {
        const std::size_t helpers = SharedOutWork::workersFor(m_records.size()) - 1;
        for (std::size_t i = 0; i < helpers; ++i) {
            try {
                m_helpers.emplace_back([this] {
                    DownloadRecordReading reading;
                    while (convertNext(reading)) { }
                });
            } catch (const std::system_error&) {
                break;
            }
        }
    }
    ~DownloadRecordPipeline()
    {
        // Chunks not taken yet are left; a helper ends with the chunk it has.
        m_next.store(m_chunks);
        for (std::thread& helper : m_helpers)
            helper.join();
    }
    DownloadRecordPipeline(const DownloadRecordPipeline&) = delete;
    DownloadRecordPipeline& operator=(const DownloadRecordPipeline&) = delete;

    std::size_t size() const { return m_records.size(); }

    // Row i converted (none: skipped), once its chunk is ready.
    std::optional<QVariantMap>& record(std::size_t i)
    {
        const std::size_t chunk = i / kChunkRows;
        while (!m_ready[chunk].load(std::memory_order_acquire)) {
            if (convertNext(m_reading))
                continue;
            // Every chunk is taken: the one wanted is being converted by a helper.
            std::unique_lock lock(m_lock);
            m_converted.wait(lock, [&] { return m_ready[chunk].load(std::memory_order_acquire); });
        }
        return m_records[i];
    }
    // Whether row i is a deletion; asked once record(i) answered.
    bool deleted(std::size_t i) const { return m_deleted[i] != 0; }

private:
    static constexpr std::size_t kChunkRows = 64;

    // Converts the next chunk not taken yet; false when none is left.
    bool convertNext(DownloadRecordReading& reading)
    {
        const std::size_t chunk = m_next.fetch_add(1);
        if (chunk >= m_chunks)
            return false;
        const std::size_t end = std::min((chunk + 1) * kChunkRows, m_records.size());
        for (std::size_t i = chunk * kChunkRows; i < end; ++i) {
            const auto at = qsizetype(i);
            // A value that is no array reads as the empty row, which is skipped.
            const QJsonArray row = m_rows.at(at).toArray();
            // Without its custom-field row a record has no labels of its own.
            const QJsonArray fields = at < m_fieldRows.size() ? m_fieldRows.at(at).toArray() : QJsonArray();
            m_records[i] = downloadRecord(row, fields, m_localTypes.ofCell(downloadCell(row, 3)), m_key, &reading);
            // Read here, so the thread that stores the records looks up no more than it must.
            m_deleted[i] = m_records[i] && m_records[i]->value(kItemCloudIsDeleted).toInt() != 0 ? 1 : 0;
        }
        {
            const std::lock_guard lock(m_lock);
            m_ready[chunk].store(true, std::memory_order_release);
        }
        m_converted.notify_all();
        return true;
    }

    const DownloadLocalTypes m_localTypes;
    const QJsonArray& m_rows;
    const QJsonArray& m_fieldRows;
    const BlowfishWrapper& m_key;
    std::vector<std::optional<QVariantMap>> m_records;
    std::vector<char> m_deleted;
    const std::size_t m_chunks;
    std::unique_ptr<std::atomic<bool>[]> m_ready;
    std::atomic<std::size_t> m_next{0};
    std::mutex m_lock;
    std::condition_variable m_converted;
    DownloadRecordReading m_reading; // the calling thread's
    std::vector<std::thread> m_helpers;
};

void downloadApplyRecords(TessarinDataBaseWrapper& facade, const QJsonArray& rows, const QJsonArray& fieldRows,
    const BlowfishWrapper& key, CloudDownload::Applied& applied)
{
    DownloadRecordPipeline pipeline(facade, rows, fieldRows, key);
    for (std::size_t i = 0; i < pipeline.size(); ++i) {
        std::optional<QVariantMap>& record = pipeline.record(i);
        if (!record) {
            ++applied.refused;
            continue;
        }
        // Handed over to the writers, which then store it without copying it first.
        if (pipeline.deleted(i))
            downloadCount(applied, facade.removeRecordDeletedOnCloud(*record));
        else if (facade.doesRecordExist(*record))
            downloadCount(applied, facade.replaceRecordWithDictionary(std::move(*record)));
        else
            downloadCount(applied, facade.addRecordWithDictionary(std::move(*record)));
    }
}

} // namespace

std::optional<QVariantMap> CloudDownload::createTypeFromArray(const QJsonArray& row, const BlowfishWrapper& key)
{
    if (row.size() < kDownloadTypeValues)
        return std::nullopt;
    const QString maskText = downloadPlain(row, 3);
    QVariantMap type{{kItemUID, downloadPlain(row, 0)}, {kItemName, downloadSecret(row, 1, key)},
        {kFieldMask, maskText}, {kItemTimestamp, CloudCells::readTimeStamp(downloadCell(row, 14))},
        {kItemCloudIsDeleted, downloadFlagNumber(row, 15)}, {kItemIsSyncedWithCloud, 0}};
    if (const std::optional<long long> icon = CloudCells::readWholeNumber(downloadCell(row, 2)))
        type.insert(kItemIconID, *icon);
    return downloadFieldEntries(row, 4, CloudCells::wholeNumberOf(maskText).value_or(0), key, type);
}

std::optional<QVariantMap> CloudDownload::createCategoryFromArray(const QJsonArray& row, const BlowfishWrapper& key)
{
    if (row.size() < kDownloadCategoryValues)
        return std::nullopt;
    return QVariantMap{{kItemUID, downloadPlain(row, 1)}, {kItemName, downloadSecret(row, 0, key)},
        {kItemTimestamp, CloudCells::readTimeStamp(downloadCell(row, 2))},
        {kItemCloudIsDeleted, downloadFlagNumber(row, 3)}, {kItemIsSyncedWithCloud, 0}};
}

std::optional<QVariantMap> CloudDownload::createRecordFromArray(const QJsonArray& row, const QJsonArray& fields,
    const std::optional<QVariantMap>& localType, const BlowfishWrapper& key)
{
    return downloadRecord(row, fields, localType, key, nullptr);
}

CloudDownload::Applied CloudDownload::applyDownload(
    TessarinDataBaseWrapper& facade, const QJsonObject& answer, const QString& masterPassword)
{
    // Holds the facade throughout; each record is matched by its id without walking the table for it.
    const TessarinDataBaseWrapper::RecordIDLookups hold(facade);
    const BlowfishWrapper key(masterPassword);
    Applied applied;
    // The types and categories reach the file together, in one save, and the records are read again at most once.
    TessarinDataBaseWrapper::SyncBatch typesAndCategories(facade);
    downloadApplyItems(
        downloadSectionRows(answer, "types", "data"),
        [&key](const QJsonArray& row) { return createTypeFromArray(row, key); },
        [&facade](const QVariantMap& type) { return facade.removeTypeWithDictionary(type); },
        [&facade](const QVariantMap& type) { return facade.addTypeWithDictionary(type); }, applied);
    downloadApplyItems(
        downloadSectionRows(answer, "categories", "data"),
        [&key](const QJsonArray& row) { return createCategoryFromArray(row, key); },
        [&facade](const QVariantMap& category) { return facade.removeCategoryWithDictionary(category); },
        [&facade](const QVariantMap& category) { return facade.addCategoryWithDictionary(category); }, applied);
    facade.addUnfiledCategoryOnLaunch();
    applied.saved = typesAndCategories.end() == FacadeResult::Success;
    downloadApplyRecords(facade, downloadSectionRows(answer, "records", "data"),
        downloadSectionRows(answer, "records", "fieldArray"), key, applied);
    return applied;
}
