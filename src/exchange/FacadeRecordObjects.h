#pragma once

// The facade's records as record objects with their type and category objects set, as the object exporters take
// them.

#include "facade/TessarinDataBaseWrapper.h"
#include "model/TSNRecord.h"

#include <QList>
#include <QVariantList>

#include <memory>

namespace facaderecords {

// The given record dictionaries (a selection, or records changed on their way out) as record objects; each type and
// category object is made once.
QList<std::shared_ptr<TSNRecord>> recordObjects(TessarinDataBaseWrapper& facade, const QVariantList& dictionaries);
// Every record of the facade's list.
QList<std::shared_ptr<TSNRecord>> recordObjects(TessarinDataBaseWrapper& facade);

} // namespace facaderecords
