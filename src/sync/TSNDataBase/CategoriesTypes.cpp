#include "sync/TSNDataBase.h"

#include "facade/StoredItemKeys.h"

namespace {

// Whether another object of the map has the name; the object itself is skipped by identity, so a new object for a
// stored UID is compared with the stored one.
template <class Map, class Item, class Name> bool itemsDuplicateName(const Map& map, const Item& item, Name name)
{
    for (const auto& entry : map)
        if (entry.get() != &item && name(*entry) == name(item))
            return true;
    return false;
}

} // namespace

std::shared_ptr<TSNCategory> TSNDataBase::categoryWithUID(const QString& uid) const
{
    return m_categories.value(uid);
}

std::shared_ptr<TSNType> TSNDataBase::typeWithUID(const QString& uid) const
{
    return m_types.value(uid);
}

bool TSNDataBase::dulicateCategoryFound(const TSNCategory& category) const
{
    return itemsDuplicateName(m_categories, category, [](const TSNCategory& c) { return c.mCategoryName(); });
}

bool TSNDataBase::dulicateTypeFound(const TSNType& type) const
{
    return itemsDuplicateName(m_types, type, [](const TSNType& t) { return t.mTypeName(); });
}

int TSNDataBase::addCategory(const std::shared_ptr<TSNCategory>& category)
{
    if (!category)
        return kNoItem;
    const bool stored =
        m_sql.update(QStringLiteral("insert or ignore into CATAGORIESTABLE (UID, NAME,DATESTAMP) values (?, ?, ?)"),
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
    QVariantList binds{type->mTypeUID()};
    binds << typeColumnBinds(*type) << type->timeStamp();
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

int TSNDataBase::replaceCategory(const std::shared_ptr<TSNCategory>& category)
{
    if (!category)
        return kNoItem;
    if (dulicateCategoryFound(*category)) {
        resetCategory(category);
        return kDuplicateName;
    }
    bool stored = false;
    {
        std::optional<MobileSql::Transaction> transaction;
        if (m_readRecords)
            transaction.emplace(m_sql);
        stored =
            m_sql.update(QStringLiteral("update or ignore CATAGORIESTABLE set NAME = ? , DATESTAMP = ? where UID = ?"),
                {encipheredText(category->mCategoryName()), category->timeStamp(), category->mCategoryUID()});
    }
    if (!stored)
        return kStatementFailed;
    return m_readRecords ? addEditedItem(*category) : kDone;
}

int TSNDataBase::replaceType(const std::shared_ptr<TSNType>& type)
{
    if (!type)
        return kNoItem;
    if (dulicateTypeFound(*type)) {
        resetType(type);
        return kDuplicateName;
    }
    QVariantList binds = typeColumnBinds(*type);
    binds << type->timeStamp() << type->mTypeUID();
    bool stored = false;
    {
        std::optional<MobileSql::Transaction> transaction;
        if (m_readRecords)
            transaction.emplace(m_sql);
        stored =
            m_sql.update(QStringLiteral("update or ignore TYPESTABLE set NAME = ?, ICONID = ?, MASK = ?, FIELD1 = ?, "
                                        "FIELD2 = ?, FIELD3 = ?, FIELD4 = ?, FIELD5 = ?, FIELD6 = ?, FIELD7 = ?, "
                                        "FIELD8 = ?, FIELD9 = ?, FIELD10 = ?, DATESTAMP = ? where UID = ?"),
                binds);
    }
    if (!stored)
        return kStatementFailed;
    return m_readRecords ? addEditedItem(*type) : kDone;
}

std::optional<MobileSql::Rows> TSNDataBase::itemRow(const QString& sql, const QString& uid)
{
    std::optional<MobileSql::Rows> rows = m_sql.query(sql, {uid});
    if (!rows || !rows->next())
        return std::nullopt;
    return rows;
}

int TSNDataBase::resetCategory(const std::shared_ptr<TSNCategory>& category)
{
    if (!category)
        return kNoItem;
    const std::optional<MobileSql::Rows> row =
        itemRow(QStringLiteral("select * from CATAGORIESTABLE where UID = ?"), category->mCategoryUID());
    if (row) {
        category->setMCategoryUID(row->value(QStringLiteral("UID")).toString());
        category->setMCategoryName(decipheredText(row->value(QStringLiteral("NAME"))));
        category->setTimeStamp(row->value(QStringLiteral("DATESTAMP")).toDouble());
    }
    return kDone;
}

int TSNDataBase::resetType(const std::shared_ptr<TSNType>& type)
{
    if (!type)
        return kNoItem;
    const std::optional<MobileSql::Rows> row =
        itemRow(QStringLiteral("select * from TYPESTABLE where UID = ?"), type->mTypeUID());
    if (row) {
        type->setMTypeUID(row->value(QStringLiteral("UID")).toString());
        type->setMTypeName(decipheredText(row->value(QStringLiteral("NAME"))));
        fillTypeColumns(*type, *row);
        type->setTimeStamp(row->value(QStringLiteral("DATESTAMP")).toDouble());
    }
    return kDone;
}

std::optional<int> TSNDataBase::removeItemRows(const QString& uid, const std::function<bool(TSNRecord&)>& moveToUnfiled,
    const QString& recordUpdate, const QString& rowDelete)
{
    // A failed statement is followed by a commit, never a rollback: what ran before it stays.
    const MobileSql::Transaction transaction(m_sql);
    int result = kDone;
    for (const auto& record : std::as_const(m_records)) {
        if (!moveToUnfiled(*record))
            continue;
        if (!m_sql.update(recordUpdate, {kUnfiledUIDText, record->mRecordUID()}))
            result = kStatementFailed;
    }
    if (result == kDone && !m_sql.update(rowDelete, {uid}))
        return std::nullopt;
    return result;
}

int TSNDataBase::removeCategory(const std::shared_ptr<TSNCategory>& category)
{
    if (!category || category->mCategoryUID() == kUnfiledUIDText)
        return kNoItem;
    const QString uid = category->mCategoryUID();
    if (!category->mIsFromServer())
        updateDatabaseBackUpTableWithItem(*category, kOpDeleted);
    const std::optional<int> result = removeItemRows(
        uid,
        [&uid](TSNRecord& record) {
            if (!record.mCategory() || record.mCategory()->mCategoryUID() != uid)
                return false;
            record.setMCategory(TSNCategory::UnfiledCategory());
            return true;
        },
        QStringLiteral("update RECORDSTABLE set CATEGORYUID = ? where UID = ?"),
        QStringLiteral("delete from CATAGORIESTABLE where UID = ?"));
    if (!result)
        return kStatementFailed;
    addDeletedItem(*category);
    m_categories.remove(uid);
    return *result;
}

int TSNDataBase::removeType(const std::shared_ptr<TSNType>& type)
{
    if (!type || type->mTypeUID() == kUnfiledUIDText)
        return kNoItem;
    const QString uid = type->mTypeUID();
    if (!type->mIsFromServer())
        updateDatabaseBackUpTableWithItem(*type, kOpDeleted);
    const std::optional<int> result = removeItemRows(
        uid,
        [&uid](TSNRecord& record) {
            if (!record.mType() || record.mType()->mTypeUID() != uid)
                return false;
            record.setMType(TSNType::UnfiledType());
            return true;
        },
        QStringLiteral("update RECORDSTABLE set TYPEUID = ? where UID = ?"),
        QStringLiteral("delete from TYPESTABLE where UID = ?"));
    if (!result)
        return kStatementFailed;
    addDeletedItem(*type);
    m_types.remove(uid);
    return *result;
}

QVariantList TSNDataBase::typeColumnBinds(const TSNType& type) const
{
    QVariantList binds{
        encipheredText(type.mTypeName()), optionalNumber(type.mTypeIconID()), optionalNumber(type.mTypeMask())};
    for (int i = 1; i <= TSNType::kFieldCount; ++i)
        binds.append(encipheredText(type.field(i)));
    return binds;
}
