#include "sync/TSNDataBase.h"

#include <QSet>

#include <algorithm>

namespace {

// A record is written as customised only when its own type differs from its type.
void recordsPrepareCustomType(TSNRecord& record)
{
    const auto& custom = record.mRecordCustomType();
    if (custom && record.mType() && custom->isEqualToType(*record.mType()))
        record.setIsCustomised(false);
    if (!record.misCustomized())
        record.releaseCustomtype();
}

bool recordsContainsLower(const QString& haystack, const QString& lowerNeedle)
{
    return haystack.toLower().contains(lowerNeedle);
}

} // namespace

QVariantList TSNDataBase::recordColumnBinds(const TSNRecord& record) const
{
    const auto& category = record.mCategory();
    const auto& type = record.mType();
    const auto& custom = record.mRecordCustomType();
    QVariantList binds{optionalNumber(record.mPalmUID()), category ? QVariant(category->mCategoryUID()) : QVariant(),
        type ? QVariant(type->mTypeUID()) : QVariant()};
    for (int i = 1; i <= TSNRecord::kValueCount; ++i)
        binds.append(encipheredText(record.value(i)));
    binds << encipheredText(record.mNotes()) << (record.misCustomized() ? 1 : 0)
          << (record.misCustomized() && custom ? custom->mTypeUID() : QStringLiteral(""))
          << optionalNumber(record.mFlags()) << encipheredText(record.mAttachmentName())
          << encipheredText(record.mAttachmentPassKey()) << optionalNumber(record.mViewCounter()) << record.timeStamp();
    return binds;
}

bool TSNDataBase::insertCustomType(const TSNRecord& record)
{
    const auto& custom = record.mRecordCustomType();
    if (!record.misCustomized() || !custom)
        return true;
    QVariantList binds{custom->mTypeUID()};
    binds << typeColumnBinds(*custom);
    return m_sql.update(QStringLiteral("insert or ignore into CUSTOMTYPESTABLE (UID, NAME, ICONID, MASK, FIELD1, "
                                       "FIELD2, FIELD3, FIELD4, FIELD5, FIELD6, FIELD7, FIELD8, FIELD9, FIELD10) "
                                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        binds);
}

int TSNDataBase::addRecord(const std::shared_ptr<TSNRecord>& record)
{
    if (!record)
        return kNoItem;
    recordsPrepareCustomType(*record);
    const QVariant unique = record->mDUID() ? QVariant(qint64(*record->mDUID())) : QVariant();
    QVariantList binds{record->mRecordUID(), unique};
    binds << recordColumnBinds(*record);
    bool stored = m_sql.update(
        QStringLiteral("insert or ignore into RECORDSTABLE (UID, DUID, PALMUID, CATEGORYUID, TYPEUID, VALUE1, VALUE2, "
                       "VALUE3, VALUE4, VALUE5, VALUE6, VALUE7, VALUE8, VALUE9, VALUE10, NOTES, HASCUSTOMFIELD, "
                       "CUSTOMTYPEUID, FLAGS, ATTACHMENTNAME, ATTACHMENTNPASSKEY, VIEWCOUNTER,DATESTAMP) values (?, "
                       "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,?)"),
        binds);
    if (stored)
        stored = insertCustomType(*record);
    if (stored)
        m_records.insert(record->mRecordUID(), record);
    if (!record->mIsFromServer())
        updateDatabaseBackUpTableWithItem(*record, kOpAdded);
    return stored ? kDone : kStatementFailed;
}

int TSNDataBase::replaceRecordForMobileDevice(const std::shared_ptr<TSNRecord>& record)
{
    if (!record)
        return kNoItem;
    if (const auto& custom = record->mRecordCustomType()) {
        m_sql.update(QStringLiteral("delete from CUSTOMTYPESTABLE where UID = ?"), {custom->mTypeUID()});
        recordsPrepareCustomType(*record);
    }
    QVariantList binds{record->mRecordUID()};
    binds << recordColumnBinds(*record) << (record->mDUID() ? QVariant(qint64(*record->mDUID())) : QVariant());
    bool stored = false;
    {
        std::optional<MobileSql::Transaction> transaction;
        if (m_readRecords)
            transaction.emplace(m_sql);
        stored = m_sql.update(
            QStringLiteral("update or ignore RECORDSTABLE set UID = ?, PALMUID = ?, CATEGORYUID = ?, TYPEUID = ?, "
                           "VALUE1 = ?, VALUE2 = ?, VALUE3 = ?, VALUE4 = ?, VALUE5 = ?, VALUE6 = ?, VALUE7 = ?, "
                           "VALUE8 = ?, VALUE9 = ?, VALUE10 = ?, NOTES = ?, HASCUSTOMFIELD = ?, CUSTOMTYPEUID = ?, "
                           "FLAGS = ?, ATTACHMENTNAME = ?, ATTACHMENTNPASSKEY = ?, VIEWCOUNTER = ?, DATESTAMP = ? "
                           "where DUID = ?"),
            binds);
        if (stored)
            stored = insertCustomType(*record);
    }
    if (!stored)
        return kStatementFailed;
    return m_readRecords ? addEditedItem(*record) : kDone;
}

int TSNDataBase::removeRemoteRecordWhileSync(const std::shared_ptr<TSNRecord>& record)
{
    if (!record)
        return kNoItem;
    int result = kDone;
    {
        const MobileSql::Transaction transaction(m_sql);
        if (!m_sql.update(QStringLiteral("delete from RECORDSTABLE where DUID = ?"),
                {record->mDUID() ? QVariant(qint64(*record->mDUID())) : QVariant()}))
            return kStatementFailed;
        const auto& custom = record->mRecordCustomType();
        if (record->misCustomized() && custom
            && !m_sql.update(QStringLiteral("delete from CUSTOMTYPESTABLE where UID = ?"), {custom->mTypeUID()}))
            result = kStatementFailed;
    }
    // The merge calls this for records the desktop keeps too, so no desktop file is touched; the device learns of
    // the attachment's removal from the rows the merge writes for it.
    if (record->hasAttachment())
        record->forgetAttachment();
    m_records.remove(record->mRecordUID());
    return result;
}

QVariantList TSNDataBase::attachmentModifiedRecordDUIDs()
{
    QVariantList numbers;
    QSet<quint64> listed;
    for (const QString& sql : {QStringLiteral("select DUID from RECORDSTABLE where (4 == FLAGS & 4)"),
             QStringLiteral("select DUID from EDITEDRECORDSTABLE")}) {
        std::optional<MobileSql::Rows> rows = m_sql.query(sql);
        while (rows && rows->next()) {
            const quint64 number = rows->value(QStringLiteral("DUID")).toULongLong();
            if (!listed.contains(number)) {
                listed.insert(number);
                numbers.append(QVariant::fromValue(number));
            }
        }
    }
    return numbers;
}

QList<std::shared_ptr<TSNRecord>> TSNDataBase::recordsForCategory(
    const TSNCategory* category, const TSNType* type, const QString& searchString) const
{
    const bool searching = !searchString.isEmpty();
    QList<std::shared_ptr<TSNRecord>> found;
    for (const auto& record : m_records) {
        if (category && (!record->mCategory() || record->mCategory()->mCategoryUID() != category->mCategoryUID()))
            continue;
        if (type && (!record->mType() || record->mType()->mTypeUID() != type->mTypeUID()))
            continue;
        found.append(record);
    }
    std::stable_sort(found.begin(), found.end(),
        [](const auto& a, const auto& b) { return a->value(1).compare(b->value(1), Qt::CaseInsensitive) < 0; });
    if (searching)
        found.removeIf([&](const auto& record) { return !containsString(searchString, *record); });
    return found;
}

bool TSNDataBase::containsString(const QString& text, const TSNRecord& record) const
{
    const QString needle = text.toLower();
    for (int i = 1; i < TSNRecord::kValueCount; ++i)
        if (recordsContainsLower(record.value(i), needle))
            return true;
    return recordsContainsLower(record.mValue10ForDisaply(), needle) || recordsContainsLower(record.mNotes(), needle);
}
