#include "facade/StoredItemDictionaries.h"
#include "facade/TessarinDataBaseWrapper.h"

#include "model/LocalizedNames.h"

using namespace StoredItemDictionaries;

namespace {

// The icon of the Unfiled type.
constexpr int kUnfiledTypeIcon = 24;

} // namespace

QVariantMap TessarinDataBaseWrapper::getUnfiledType()
{
    QVariantMap type{
        {kItemName, LocalizedNames::unfiled()}, {kItemUID, kUnfiledUIDText}, {kItemIconID, kUnfiledTypeIcon}};
    for (int i = 0; i < kFieldCount - 1; ++i)
        type.insert(fieldKey(i), fieldDescriptor(LocalizedNames::fieldLabel(i + 1), false));
    type.insert(fieldKey(kFieldCount - 1), fieldDescriptor(kDateModLabel, false));
    return type;
}

void TessarinDataBaseWrapper::addUnfiledCategory()
{
    const Guard hold = lockFacade();
    const QString name = LocalizedNames::unfiled();
    for (const QVariant& entry : mcategories) {
        const QVariantMap category = entry.toMap();
        if (category.value(kItemUID).toString() == kUnfiledUIDText && category.value(kItemName).toString() == name)
            return;
    }
    mcategories.append(QVariantMap{{kItemUID, kUnfiledUIDText}, {kItemName, name}});
}

void TessarinDataBaseWrapper::addUnfiledType()
{
    const Guard hold = lockFacade();
    mtypes.append(getUnfiledType());
}
