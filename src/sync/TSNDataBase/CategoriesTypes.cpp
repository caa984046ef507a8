#include "sync/TSNDataBase.h"

namespace {

// A number the model may lack; a missing one stays unbound, so the statement fails as the layer says.
QVariant itemsNumber(const std::optional<qint64>& number)
{
    return number ? QVariant(*number) : QVariant();
}

} // namespace

int TSNDataBase::addCategory(const std::shared_ptr<TSNCategory>& category)
{
    if (!category)
        return kNoItem;
    const bool stored = m_sql.update(
        QStringLiteral("insert or ignore into CATAGORIESTABLE (UID, NAME,DATESTAMP) values (?, ?, ?)"),
        {category->mCategoryUID(), encipheredText(category->mCategoryName()), category->timeStamp()});
    if (stored)
        m_categories.insert(category->mCategoryUID(), category);
    if (!category->mIsFromServer())
        updateDatabaseBackUpTableWithItem(*category, kOpAdded);
    return stored ? kDone : kStatementFailed;
}

int TSNDataBase::addType(const std::shared_ptr<TSNType>& type)
{
    if (!type)
        return kNoItem;
    QVariantList binds{type->mTypeUID(), encipheredText(type->mTypeName()), itemsNumber(type->mTypeIconID()),
        itemsNumber(type->mTypeMask())};
    for (int i = 1; i <= TSNType::kFieldCount; ++i)
        binds.append(encipheredText(type->field(i)));
    binds.append(type->timeStamp());
    const bool stored = m_sql.update(
        QStringLiteral("insert or ignore into TYPESTABLE (UID, NAME, ICONID, MASK, FIELD1, FIELD2, FIELD3, FIELD4, "
                       "FIELD5, FIELD6, FIELD7, FIELD8, FIELD9, FIELD10,DATESTAMP) values (?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?,?)"),
        binds);
    if (stored)
        m_types.insert(type->mTypeUID(), type);
    if (!type->mIsFromServer())
        updateDatabaseBackUpTableWithItem(*type, kOpAdded);
    return stored ? kDone : kStatementFailed;
}
