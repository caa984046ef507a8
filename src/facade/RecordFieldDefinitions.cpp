#include "facade/RecordFieldDefinitions.h"

#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"

QVariantMap recordFieldDefinitions(const QVariantMap& record)
{
    if (record.contains(kRecordCustomFields))
        return record.value(kRecordCustomFields).toMap();
    QVariantMap type;
    if (TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().propertiesForType(
            record.value(kRecordTypeUID).toString(), &type)
        != FacadeResult::Success)
        return {};
    return type;
}
