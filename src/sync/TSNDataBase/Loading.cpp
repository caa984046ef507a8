#include "sync/TSNDataBase.h"

#include <QHash>

#include <array>

namespace {

// The records table's columns by index in one query's rows (-1 for a column the file lacks).
struct LoadingRecordColumns {
    explicit LoadingRecordColumns(const MobileSql::Rows& rows)
        : uid(rows.columnIndex(QStringLiteral("UID")))
        , duid(rows.columnIndex(QStringLiteral("DUID")))
        , palmUid(rows.columnIndex(QStringLiteral("PALMUID")))
        , categoryUid(rows.columnIndex(QStringLiteral("CATEGORYUID")))
        , typeUid(rows.columnIndex(QStringLiteral("TYPEUID")))
        , notes(rows.columnIndex(QStringLiteral("NOTES")))
        , hasCustomField(rows.columnIndex(QStringLiteral("HASCUSTOMFIELD")))
        , customTypeUid(rows.columnIndex(QStringLiteral("CUSTOMTYPEUID")))
        , flags(rows.columnIndex(QStringLiteral("FLAGS")))
        , attachmentName(rows.columnIndex(QStringLiteral("ATTACHMENTNAME")))
        , attachmentPassKey(rows.columnIndex(QStringLiteral("ATTACHMENTNPASSKEY")))
        , viewCounter(rows.columnIndex(QStringLiteral("VIEWCOUNTER")))
        , dateStamp(rows.columnIndex(QStringLiteral("DATESTAMP")))
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = rows.columnIndex(QStringLiteral("VALUE%1").arg(i + 1));
    }
    int uid;
    int duid;
    int palmUid;
    int categoryUid;
    int typeUid;
    int notes;
    int hasCustomField;
    int customTypeUid;
    int flags;
    int attachmentName;
    int attachmentPassKey;
    int viewCounter;
    int dateStamp;
    std::array<int, TSNRecord::kValueCount> values{};
};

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
    std::optional<MobileSql::Rows> rows =
        m_sql.query(QStringLiteral("select * from CATAGORIESTABLE order by NAME ASC"));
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
    if (!rows)
        return kDone;
    // The columns are found once: a lookup by name passes over every column of the row.
    const LoadingRecordColumns at(*rows);
    try {
        while (rows->next()) {
            auto record = std::make_shared<TSNRecord>();
            record->setMRecordUID(rows->value(at.uid).toString());
            record->setValue(1, decipheredText(rows->value(at.values[0])));
            record->setMDUID(static_cast<std::uint32_t>(rows->value(at.duid).toULongLong()));
            const auto category = m_categories.value(rows->value(at.categoryUid).toString());
            record->setMCategory(category ? category : TSNCategory::UnfiledCategory());
            const auto type = m_types.value(rows->value(at.typeUid).toString());
            record->setMType(type ? type : TSNType::UnfiledType());
            for (int i = 2; i <= TSNRecord::kValueCount; ++i)
                record->setValue(i, decipheredText(rows->value(at.values[std::size_t(i - 1)])));
            record->setMAttachmentName(decipheredText(rows->value(at.attachmentName)));
            record->setMAttachmentPassKey(decipheredText(rows->value(at.attachmentPassKey)));
            record->setMPalmUID(rows->value(at.palmUid).toLongLong());
            record->setMNotes(decipheredText(rows->value(at.notes)));
            record->setIsCustomised(rows->value(at.hasCustomField).toBool());
            if (record->misCustomized() && record->mRecordCustomType())
                record->mRecordCustomType()->setMTypeUID(rows->value(at.customTypeUid).toString());
            record->setMFlags(rows->value(at.flags).toLongLong());
            record->setMViewCounter(rows->value(at.viewCounter).toLongLong());
            record->setTimeStamp(rows->value(at.dateStamp).toDouble());
            m_records.insert(record->mRecordUID(), record);
        }
    } catch (const SqlFault&) {
        return kStatementFailed;
    }
    return readCustomTypes();
}

int TSNDataBase::readCustomTypes()
{
    // The customised records' own types by UID; one pass over the custom table fills each from the first row of
    // its UID, as a query per record would.
    QHash<QString, QList<TSNType*>> wanted;
    for (const auto& record : std::as_const(m_records))
        if (record->misCustomized() && record->mRecordCustomType())
            wanted[record->mRecordCustomType()->mTypeUID()].append(record->mRecordCustomType().get());
    if (wanted.isEmpty())
        return kDone;
    std::optional<MobileSql::Rows> rows = m_sql.query(QStringLiteral("select * from CUSTOMTYPESTABLE"));
    try {
        while (rows && !wanted.isEmpty() && rows->next()) {
            const QString uid = rows->value(QStringLiteral("UID")).toString();
            const auto found = wanted.constFind(uid);
            if (found == wanted.cend())
                continue;
            for (TSNType* custom : *found) {
                custom->setMTypeUID(uid);
                custom->setMTypeName(decipheredText(rows->value(QStringLiteral("NAME"))));
                fillTypeColumns(*custom, *rows);
            }
            wanted.erase(found);
        }
    } catch (const SqlFault&) {
        return kStatementFailed;
    }
    return kDone;
}

void TSNDataBase::fillTypeColumns(TSNType& type, const MobileSql::Rows& row) const
{
    static const QString field = QStringLiteral("FIELD%1");
    type.setMTypeIconID(row.value(QStringLiteral("ICONID")).toLongLong());
    type.setMTypeMask(row.value(QStringLiteral("MASK")).toLongLong());
    for (int i = 1; i <= TSNType::kFieldCount; ++i)
        type.setField(i, decipheredText(row.value(field.arg(i))));
}
