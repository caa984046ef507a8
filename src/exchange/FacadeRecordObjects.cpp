#include "exchange/FacadeRecordObjects.h"

#include "facade/StoredItemKeys.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <string>

namespace facaderecords {

RecordObjectsLinker::RecordObjectsLinker(TessarinDataBaseWrapper& facade)
    : m_facade(facade)
{
}

std::shared_ptr<TSNType> RecordObjectsLinker::type(const QString& typeUID)
{
    std::shared_ptr<TSNType>& type = m_types[typeUID];
    if (!type) {
        type = TSNType::createTypeFromDefaultDictionary(m_facade.getFullTypeForUID(typeUID).value_or(QVariantMap{}));
        type->setMTypeUID(typeUID);
    }
    return type;
}

std::shared_ptr<TSNCategory> RecordObjectsLinker::category(const QString& categoryUID)
{
    std::shared_ptr<TSNCategory>& category = m_categories[categoryUID];
    if (!category) {
        category = TSNCategory::createCategoryFromDefaultDictionary(
            m_facade.getFullCategoryForUID(categoryUID).value_or(QVariantMap{}));
        category->setMCategoryUID(categoryUID);
    }
    return category;
}

std::shared_ptr<TSNRecord> RecordObjectsLinker::linked(
    std::shared_ptr<TSNRecord> record, const QString& typeUID, const QString& categoryUID)
{
    record->setMType(type(typeUID));
    record->setMCategory(category(categoryUID));
    return record;
}

QList<std::shared_ptr<TSNRecord>> recordObjects(TessarinDataBaseWrapper& facade, const QVariantList& dictionaries)
{
    RecordObjectsLinker linker(facade);
    QList<std::shared_ptr<TSNRecord>> records;
    records.reserve(dictionaries.size());
    for (const QVariant& item : dictionaries) {
        const QVariantMap dictionary = item.toMap();
        records.append(linker.linked(TSNRecord::recordFromInfo(dictionary), dictionary.value(kRecordTypeUID).toString(),
            dictionary.value(kRecordCategoryUID).toString()));
    }
    return records;
}

bool visitRecordObjects(TessarinDataBaseWrapper& facade, const TKIndexSet* positions, qsizetype batchSize,
    const std::function<void(const QList<std::shared_ptr<TSNRecord>>& batch)>& each)
{
    RecordObjectsLinker linker(facade);
    QList<std::shared_ptr<TSNRecord>> batch;
    const qsizetype listed = positions ? positions->count() : facade.numberOfRecords();
    batch.reserve(std::max<qsizetype>(1, std::min(batchSize, listed)));
    const FacadeResult read =
        facade.visitRecordValues(positions, [&](const TessarinDataBaseWrapper::RecordValues& valueOf) {
            batch.append(linker.linked(TSNRecord::recordFromValues(valueOf),
                valueOf(kRecordTypeUID).value_or(QVariant()).toString(),
                valueOf(kRecordCategoryUID).value_or(QVariant()).toString()));
            if (batch.size() >= batchSize) {
                each(batch);
                batch.clear();
            }
        });
    if (read != FacadeResult::Success)
        return false;
    if (!batch.isEmpty())
        each(batch);
    return true;
}

std::optional<QList<std::shared_ptr<TSNRecord>>> recordObjects(
    TessarinDataBaseWrapper& facade, const TKIndexSet* positions)
{
    QList<std::shared_ptr<TSNRecord>> records;
    const bool read = visitRecordObjects(facade, positions, std::numeric_limits<qsizetype>::max(),
        [&records](const QList<std::shared_ptr<TSNRecord>>& batch) { records.append(batch); });
    if (!read)
        return std::nullopt;
    return records;
}

std::optional<bool> anyRecordHasAttachment(TessarinDataBaseWrapper& facade, const TKIndexSet* positions)
{
    static const RecordList::ValueKey attachment = RecordList::valueKey(kKeyAttachment);
    bool any = false;
    std::string room;
    const FacadeResult read =
        facade.visitRecordValues(positions, [&any, &room](const TessarinDataBaseWrapper::RecordValues& valueOf) {
            // Most records have no attachment value at all, told without one made.
            any = any
                || (valueOf.text(attachment, room).kind != RecordList::StoredText::Absent
                    && TSNRecord::valuesHaveAttachment(valueOf));
        });
    if (read != FacadeResult::Success)
        return std::nullopt;
    return any;
}

QList<std::shared_ptr<TSNRecord>> recordObjects(TessarinDataBaseWrapper& facade)
{
    return recordObjects(facade, nullptr).value_or(QList<std::shared_ptr<TSNRecord>>());
}

} // namespace facaderecords
