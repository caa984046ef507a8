#include "exchange/FacadeRecordObjects.h"

#include "facade/StoredItemKeys.h"

#include <QHash>

namespace facaderecords {

QList<std::shared_ptr<TSNRecord>> recordObjects(TessarinDataBaseWrapper& facade, const QVariantList& dictionaries)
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

QList<std::shared_ptr<TSNRecord>> recordObjects(TessarinDataBaseWrapper& facade)
{
    return recordObjects(facade, facade.mItems());
}

} // namespace facaderecords
