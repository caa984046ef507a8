#include "model/TSNCategory.h"

#include "model/LocalizedNames.h"
#include "model/MobileDatabaseClock.h"
#include "model/ObjectTexts.h"
#include "model/TSNUID.h"

using namespace ObjectTexts;

std::shared_ptr<TSNCategory> TSNCategory::createCategory()
{
    auto category = std::make_shared<TSNCategory>();
    category->m_uid = TSNUID::giveMeNewUID();
    category->m_name = QStringLiteral("");
    category->m_timeStamp = currentTimestamp();
    return category;
}

std::shared_ptr<TSNCategory> TSNCategory::createCategoryFromDefaultDictionary(const QVariantMap& dictionary)
{
    auto category = std::make_shared<TSNCategory>();
    category->m_uid = trimmedOfSpacesAndTabs(textOrNull(dictionary, QStringLiteral("UID")));
    category->m_name = trimmedOfSpacesAndTabs(textOrNull(dictionary, QStringLiteral("Name")));
    category->m_isFromServer = true;
    if (dictionary.contains(QStringLiteral("timestamp")))
        category->m_timeStamp = dictionary.value(QStringLiteral("timestamp")).toDouble();
    return category;
}

std::shared_ptr<TSNCategory> TSNCategory::UnfiledCategory()
{
    static const std::shared_ptr<TSNCategory> unfiled = [] {
        auto category = std::make_shared<TSNCategory>();
        category->m_uid = TSNUID::giveMeUnfilledUID();
        category->m_name = LocalizedNames::unfiled();
        category->m_timeStamp = currentTimestamp();
        return category;
    }();
    return unfiled;
}

std::shared_ptr<TSNCategory> TSNCategory::dummyCategory()
{
    static const std::shared_ptr<TSNCategory> dummy = [] {
        auto category = std::make_shared<TSNCategory>();
        category->m_uid = TSNUID::giveMeUnfilledUID();
        category->m_name = QStringLiteral("");
        category->m_timeStamp = ObjectTexts::systemTimestamp();
        return category;
    }();
    return dummy;
}
