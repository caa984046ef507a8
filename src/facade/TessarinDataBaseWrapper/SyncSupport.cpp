#include "facade/RecordReadContext.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"

#include "portable/CTessarinDatabase.h"
#include "portable/ItemUID.h"

#include <QHash>

QVariantList TessarinDataBaseWrapper::readAllIncludingDelRecordsFromDB()
{
    const Guard hold = lockFacade();
    QVariantList all = m_items.dictionaries();
    if (!isReadable())
        return all;
    // Positions by id, the first entry of an id only, so that each deleted record is decided in one step.
    QHash<quint32, qsizetype> positions;
    positions.reserve(all.size());
    for (qsizetype i = all.size() - 1; i >= 0; --i)
        positions.insert(all.at(i).toMap().value(kRecordUniqueID).toUInt(), i);

    RecordReadContext context(m_categories, m_types, QString());
    std::uint16_t cursor = 0;
    DBRecord* item = nullptr;
    for (; m_database->GetNextDeletedRecordInTypeAndCategory(&cursor, kAllCategories, kAllCategories, &item);
         ++cursor) {
        const QVariantMap deleted = readRecord(item, context);
        const quint32 id = deleted.value(kRecordUniqueID).toUInt();
        const auto held = positions.constFind(id);
        if (held == positions.cend()) {
            positions.insert(id, all.size());
            all.append(deleted);
            continue;
        }
        QVariant& entry = all[*held];
        if (deleted.value(kItemTimestamp).toDouble() > entry.toMap().value(kItemTimestamp).toDouble())
            entry = deleted;
    }
    return all;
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
