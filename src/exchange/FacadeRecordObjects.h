#pragma once

// The facade's records as record objects with their type and category objects set, as the object exporters take
// them.

#include "facade/TessarinDataBaseWrapper.h"
#include "model/TSNRecord.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace facaderecords {

// Gives records their type and category objects, each made once from the facade's full type or category.
class RecordObjectsLinker {
public:
    explicit RecordObjectsLinker(TessarinDataBaseWrapper& facade);

    std::shared_ptr<TSNType> type(const QString& typeUID);
    std::shared_ptr<TSNCategory> category(const QString& categoryUID);
    std::shared_ptr<TSNRecord> linked(
        std::shared_ptr<TSNRecord> record, const QString& typeUID, const QString& categoryUID);

private:
    TessarinDataBaseWrapper& m_facade;
    QHash<QString, std::shared_ptr<TSNType>> m_types;
    QHash<QString, std::shared_ptr<TSNCategory>> m_categories;
};

// The given record dictionaries (a selection, or records changed on their way out) as record objects; each type and
// category object is made once.
QList<std::shared_ptr<TSNRecord>> recordObjects(TessarinDataBaseWrapper& facade, const QVariantList& dictionaries);
// The records at the positions (every record without any), read from the facade's list with no dictionary made;
// none for a position past the list.
std::optional<QList<std::shared_ptr<TSNRecord>>> recordObjects(
    TessarinDataBaseWrapper& facade, const TKIndexSet* positions);
// The same handed to `each` at most `batchSize` at a time, in order, under the facade's lock: the objects of one
// batch go before the next is made. False, with nothing handed over, for a position past the list.
bool visitRecordObjects(TessarinDataBaseWrapper& facade, const TKIndexSet* positions, qsizetype batchSize,
    const std::function<void(const QList<std::shared_ptr<TSNRecord>>& batch)>& each);
// Whether a record at the positions (any record without them) has an attachment; none for a position past the list.
std::optional<bool> anyRecordHasAttachment(TessarinDataBaseWrapper& facade, const TKIndexSet* positions);
// Every record of the facade's list.
QList<std::shared_ptr<TSNRecord>> recordObjects(TessarinDataBaseWrapper& facade);

} // namespace facaderecords
