#pragma once

// Record objects made from the facade's record dictionaries, with their category and type objects, as the export
// operations hand them to the writers. Shared by the exchange tests and the benchmarks.

#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TSNCategory.h"
#include "model/TSNRecord.h"
#include "model/TSNType.h"

#include <QHash>
#include <QList>
#include <QVariantList>

#include <memory>

namespace testsupport {

inline QList<std::shared_ptr<TSNRecord>> recordObjects(
    TessarinDataBaseWrapper& facade, const QVariantList& dictionaries)
{
    QHash<QString, std::shared_ptr<TSNCategory>> categories;
    QHash<QString, std::shared_ptr<TSNType>> types;
    QList<std::shared_ptr<TSNRecord>> records;
    for (const QVariant& value : dictionaries) {
        const QVariantMap info = value.toMap();
        std::shared_ptr<TSNRecord> record = TSNRecord::recordFromInfo(info);
        const QString categoryUID = info.value(kRecordCategoryUID).toString();
        if (!categories.contains(categoryUID)) {
            const std::optional<QVariantMap> category = facade.getCategoryWithUID(categoryUID);
            categories.insert(
                categoryUID, category ? TSNCategory::createCategoryFromDefaultDictionary(*category) : nullptr);
        }
        const QString typeUID = info.value(kRecordTypeUID).toString();
        if (!types.contains(typeUID)) {
            QVariantMap type;
            types.insert(typeUID,
                facade.propertiesForType(typeUID, &type) == FacadeResult::Success
                    ? TSNType::createTypeFromDefaultDictionary(type)
                    : nullptr);
        }
        record->setMCategory(categories.value(categoryUID));
        record->setMType(types.value(typeUID));
        records.append(record);
    }
    return records;
}

} // namespace testsupport
