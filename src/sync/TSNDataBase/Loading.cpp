#include "sync/TSNDataBase.h"

namespace {

const QString kLoadingValueColumn = QStringLiteral("VALUE%1");

} // namespace

int TSNDataBase::loadDataBase()
{
    if (m_readRecords)
        return kDone;
    int result = readCategories();
    if (result == kDone)
        result = readTypes();
    if (result == kDone)
        result = readRecords();
    m_readRecords = true;
    return result;
}

int TSNDataBase::readCategories()
{
    const auto unfiled = TSNCategory::UnfiledCategory();
    m_categories.insert(unfiled->mCategoryUID(), unfiled);
    std::optional<MobileSql::Rows> rows = m_sql.query(QStringLiteral("select * from CATAGORIESTABLE order by NAME ASC"));
    try {
        while (rows && rows->next()) {
            auto category = std::make_shared<TSNCategory>();
            category->setMCategoryUID(rows->value(QStringLiteral("UID")).toString());
            category->setMCategoryName(decipheredText(rows->value(QStringLiteral("NAME"))));
            category->setTimeStamp(rows->value(QStringLiteral("DATESTAMP")).toDouble());
            m_categories.insert(category->mCategoryUID(), category);
        }
    } catch (const SqlFault&) {
        return kStatementFailed;
    }
    return kDone;
}

int TSNDataBase::readTypes()
{
    const auto unfiled = TSNType::UnfiledType();
    m_types.insert(unfiled->mTypeUID(), unfiled);
    std::optional<MobileSql::Rows> rows = m_sql.query(QStringLiteral("select * from TYPESTABLE"));
    try {
        while (rows && rows->next()) {
            auto type = std::make_shared<TSNType>();
            type->setMTypeName(decipheredText(rows->value(QStringLiteral("NAME"))));
            type->setMTypeUID(rows->value(QStringLiteral("UID")).toString());
            fillTypeColumns(*type, *rows);
            type->setTimeStamp(rows->value(QStringLiteral("DATESTAMP")).toDouble());
            m_types.insert(type->mTypeUID(), type);
        }
    } catch (const SqlFault&) {
        return kStatementFailed;
    }
    return kDone;
}

int TSNDataBase::readRecords()
{
    std::optional<MobileSql::Rows> rows = m_sql.query(QStringLiteral("select * from RECORDSTABLE"));
    try {
        while (rows && rows->next()) {
            auto record = std::make_shared<TSNRecord>();
            record->setMRecordUID(rows->value(QStringLiteral("UID")).toString());
            record->setValue(1, decipheredText(rows->value(kLoadingValueColumn.arg(1))));
            record->setMDUID(static_cast<std::uint32_t>(rows->value(QStringLiteral("DUID")).toULongLong()));
            const auto category = m_categories.value(rows->value(QStringLiteral("CATEGORYUID")).toString());
            record->setMCategory(category ? category : TSNCategory::UnfiledCategory());
            const auto type = m_types.value(rows->value(QStringLiteral("TYPEUID")).toString());
            record->setMType(type ? type : TSNType::UnfiledType());
            for (int i = 2; i <= TSNRecord::kValueCount; ++i)
                record->setValue(i, decipheredText(rows->value(kLoadingValueColumn.arg(i))));
            record->setMAttachmentName(decipheredText(rows->value(QStringLiteral("ATTACHMENTNAME"))));
            record->setMAttachmentPassKey(decipheredText(rows->value(QStringLiteral("ATTACHMENTNPASSKEY"))));
            record->setMPalmUID(rows->value(QStringLiteral("PALMUID")).toLongLong());
            record->setMNotes(decipheredText(rows->value(QStringLiteral("NOTES"))));
            record->setIsCustomised(rows->value(QStringLiteral("HASCUSTOMFIELD")).toBool());
            if (record->misCustomized() && record->mRecordCustomType())
                record->mRecordCustomType()->setMTypeUID(rows->value(QStringLiteral("CUSTOMTYPEUID")).toString());
            record->setMFlags(rows->value(QStringLiteral("FLAGS")).toLongLong());
            record->setMViewCounter(rows->value(QStringLiteral("VIEWCOUNTER")).toLongLong());
            record->setTimeStamp(rows->value(QStringLiteral("DATESTAMP")).toDouble());
            m_records.insert(record->mRecordUID(), record);
        }
    } catch (const SqlFault&) {
        return kStatementFailed;
    }
    int result = kDone;
    for (const auto& record : std::as_const(m_records)) {
        if (!record->misCustomized() || !record->mRecordCustomType())
            continue;
        try {
            readCustomType(*record);
        } catch (const SqlFault&) {
            result = kStatementFailed;
        }
    }
    return result;
}

void TSNDataBase::readCustomType(TSNRecord& record)
{
    TSNType& custom = *record.mRecordCustomType();
    std::optional<MobileSql::Rows> rows =
        m_sql.query(QStringLiteral("select * from CUSTOMTYPESTABLE where UID = ?"), {custom.mTypeUID()});
    if (!rows || !rows->next())
        return;
    custom.setMTypeUID(rows->value(QStringLiteral("UID")).toString());
    custom.setMTypeName(decipheredText(rows->value(QStringLiteral("NAME"))));
    fillTypeColumns(custom, *rows);
}

void TSNDataBase::fillTypeColumns(TSNType& type, const MobileSql::Rows& row) const
{
    static const QString field = QStringLiteral("FIELD%1");
    type.setMTypeIconID(row.value(QStringLiteral("ICONID")).toLongLong());
    type.setMTypeMask(row.value(QStringLiteral("MASK")).toLongLong());
    for (int i = 1; i <= TSNType::kFieldCount; ++i)
        type.setField(i, decipheredText(row.value(field.arg(i))));
}
