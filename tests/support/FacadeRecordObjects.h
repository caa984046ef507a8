#pragma once

// The facade's records as record objects with their type and category objects set, as the export command hands
// them to the object exporters. Header only: for the tests and benchmarks that link the facade.

#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TSNRecord.h"

#include <QHash>
#include <QList>

#include <memory>

namespace facaderecords {

// The given record dictionaries (a selection, or records changed on their way out) as record objects.
inline QList<std::shared_ptr<TSNRecord>> recordObjects(
    TessarinDataBaseWrapper& facade, const QVariantList& dictionaries)
{
    QHash<QString, std::shared_ptr<TSNType>> types;
    QHash<QString, std::shared_ptr<TSNCategory>> categories;
    QList<std::shared_ptr<TSNRecord>> records;
    for (const QVariant& item : dictionaries) {
        const QVariantMap dictionary = item.toMap();
        std::shared_ptr<TSNRecord> record = TSNRecord::recordFromInfo(dictionary);
        const QString typeUID = dictionary.value(kRecordTypeUID).toString();
        const QString categoryUID = dictionary.value(kRecordCategoryUID).toString();
        std::shared_ptr<TSNType>& type = types[typeUID];
        if (!type) {
            type = TSNType::createTypeFromDefaultDictionary(facade.getFullTypeForUID(typeUID).value_or(QVariantMap{}));
            type->setMTypeUID(typeUID);
        }
        std::shared_ptr<TSNCategory>& category = categories[categoryUID];
        if (!category) {
            category = TSNCategory::createCategoryFromDefaultDictionary(
                facade.getFullCategoryForUID(categoryUID).value_or(QVariantMap{}));
            category->setMCategoryUID(categoryUID);
        }
        record->setMType(type);
        record->setMCategory(category);
        records.append(record);
    }
    return records;
}

inline QList<std::shared_ptr<TSNRecord>> recordObjects(TessarinDataBaseWrapper& facade)
{
    return recordObjects(facade, facade.mItems());
}

} // namespace facaderecords
