#include "facade/RecordReadContext.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"

#include "portable/CTessarinDatabase.h"
#include "portable/ItemUID.h"

#include <QHash>

namespace {

// A record as its dictionary.
struct DictionaryRow {
    QVariant value;
};
QVariant rowId(const DictionaryRow& row)
{
    return row.value.toMap().value(kRecordUniqueID);
}
double rowStamp(const DictionaryRow& row)
{
    return row.value.toMap().value(kItemTimestamp).toDouble();
}
QVariant rowId(const TessarinDataBaseWrapper::RecordStamp& row)
{
    return row.id;
}
double rowStamp(const TessarinDataBaseWrapper::RecordStamp& row)
{
    return row.timestamp;
}

// The record list followed by each deleted record in table order, as readAllIncludingDelRecordsFromDB orders them,
// every record made into a row: the listed ones by position, the deleted ones from the table item.
template <typename Row, typename ListedRow, typename DeletedRow>
QList<Row> rowsIncludingDeleted(
    qsizetype listed, CTessarinDatabase* database, ListedRow listedRow, DeletedRow deletedRow)
{
    QList<Row> all;
    all.reserve(listed);
    for (qsizetype i = 0; i < listed; ++i)
        all.append(listedRow(i));
    if (!database)
        return all;
    // Positions by id, the first entry of an id only, so that each deleted record is decided in one step.
    QHash<quint32, qsizetype> positions;
    positions.reserve(all.size());
    for (qsizetype i = all.size() - 1; i >= 0; --i)
        positions.insert(rowId(all.at(i)).toUInt(), i);

    std::uint16_t cursor = 0;
    DBRecord* item = nullptr;
    for (; database->GetNextDeletedRecordInTypeAndCategory(&cursor, kAllCategories, kAllCategories, &item); ++cursor) {
        Row deleted = deletedRow(item);
        const quint32 id = rowId(deleted).toUInt();
        const auto held = positions.constFind(id);
        if (held == positions.cend()) {
            positions.insert(id, all.size());
            all.append(std::move(deleted));
            continue;
        }
        Row& entry = all[*held];
        if (rowStamp(deleted) > rowStamp(entry))
            entry = std::move(deleted);
    }
    return all;
}

} // namespace

QVariantList TessarinDataBaseWrapper::readAllIncludingDelRecordsFromDB()
{
    const Guard hold = lockFacade();
    const QVariantList listed = m_items.dictionaries();
    RecordReadContext context(m_categories, m_types, QString());
    const QList<DictionaryRow> rows = rowsIncludingDeleted<DictionaryRow>(
        listed.size(), isReadable() ? m_database.get() : nullptr,
        [&listed](qsizetype i) { return DictionaryRow{listed.at(i)}; },
        [&](DBRecord* item) { return DictionaryRow{readRecord(item, context)}; });
    QVariantList all;
    all.reserve(rows.size());
    for (const DictionaryRow& row : rows)
        all.append(row.value);
    return all;
}

QList<TessarinDataBaseWrapper::RecordStamp> TessarinDataBaseWrapper::readAllIncludingDelRecordStamps()
{
    const Guard hold = lockFacade();
    RecordReadContext context(m_categories, m_types, QString());
    const auto stampOf = [](const QVariant& id, const QVariant& stamp, const QVariant& flags) {
        return RecordStamp{id, stamp.toDouble(), flags.toUInt()};
    };
    return rowsIncludingDeleted<RecordStamp>(
        m_items.size(), isReadable() ? m_database.get() : nullptr,
        [&](qsizetype i) {
            return stampOf(
                m_items.value(i, kRecordUniqueID), m_items.value(i, kItemTimestamp), m_items.value(i, kRecordFlags));
        },
        [&](DBRecord* item) {
            const QVariantMap deleted = readRecord(item, context);
            return stampOf(deleted.value(kRecordUniqueID), deleted.value(kItemTimestamp), deleted.value(kRecordFlags));
        });
}

std::optional<QVariantMap> TessarinDataBaseWrapper::getRecordForRemoteRecordID(
    const QVariant& id, const QVariantList& list)
{
    const qint64 wanted = id.toLongLong();
    for (const QVariant& entry : list) {
        const QVariantMap record = entry.toMap();
        const QVariant value = record.value(kRecordUniqueID);
        if (value.isValid() && value.toLongLong() == wanted)
            return record;
    }
    return std::nullopt;
}

bool TessarinDataBaseWrapper::isOpenDatabaseReadable() const
{
    const Guard hold = lockFacade();
    return isReadable();
}
