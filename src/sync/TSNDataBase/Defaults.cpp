#include "sync/TSNDataBase.h"

#include "facade/DefaultSet.h"

int TSNDataBase::addDefaultCatagories()
{
    const QVariantList categories = DefaultSet::read().value(QLatin1String(DefaultSet::kCategories)).toList();
    for (const QVariant& entry : categories) {
        // Added as from another database, so the defaults leave no change-log row; a later removal is logged.
        const auto category = createCategoryFromDefaultDictionary(entry.toMap());
        const int result = addCategory(category);
        category->setMIsFromServer(false);
        if (result != kDone)
            return result;
    }
    return kDone;
}

int TSNDataBase::addDefaultTypes()
{
    const QVariantList types = DefaultSet::read().value(QLatin1String(DefaultSet::kTypes)).toList();
    for (const QVariant& entry : types) {
        const auto type = createTypeFromDefaultDictionary(entry.toMap());
        addType(type);
        type->setMIsFromServer(false);
    }
    return kDone;
}
