#include "facade/HandheldNumbering.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"

namespace {

using HandheldNumbering::Row;

// The first row whose UID in the `from` column is the UID.
template <typename Rows> const Row* rowFrom(const Rows& rows, const QString& uid, bool fromDesktop)
{
    for (const Row& row : rows) {
        if ((fromDesktop ? row.desktopUID : row.handheldUID) == uid)
            return &row;
    }
    return nullptr;
}

// The record with its category and type UIDs converted by the first matching rows; `withTypeName` also gives it the
// table's type name.
QVariantMap convertedRecord(QVariantMap record, bool fromDesktop, bool withTypeName)
{
    if (const Row* row =
            rowFrom(HandheldNumbering::kCategories, record.value(kRecordCategoryUID).toString(), fromDesktop))
        record.insert(kRecordCategoryUID, fromDesktop ? row->handheldUID : row->desktopUID);
    if (const Row* row = rowFrom(HandheldNumbering::kTypes, record.value(kRecordTypeUID).toString(), fromDesktop)) {
        record.insert(kRecordTypeUID, fromDesktop ? row->handheldUID : row->desktopUID);
        if (withTypeName)
            record.insert(kRecordType, row->name);
    }
    return record;
}

} // namespace

void TessarinDataBaseWrapper::convertCategoriesAndTypeUID()
{
    const Guard hold = lockFacade();
    for (const Row& row : HandheldNumbering::kCategories) {
        const qsizetype position = searchForDuplicateInCatgoryWithUID(row.name, row.desktopUID);
        if (position < 0)
            continue;
        QVariantMap category = m_categories.at(position).toMap();
        category.insert(kItemUID, row.handheldUID);
        m_categories[position] = category;
    }
    // Each type once, by the first row with its UID: a type given a handheld UID of 0000000000000010 ..
    // 0000000000000012 must not be found again by the later rows that have it as their desktop UID.
    for (QVariant& value : m_types) {
        QVariantMap type = value.toMap();
        if (const Row* row = rowFrom(HandheldNumbering::kTypes, type.value(kItemUID).toString(), true)) {
            type.insert(kItemUID, row->handheldUID);
            value = type;
        }
    }
    // Every record, in list order; each UID is converted once, by the first row that has it.
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const QVariantMap record = m_items.dictionary(i);
        const QVariantMap converted = convertedRecord(record, true, false);
        if (converted != record)
            m_items.replace(i, converted);
    }
}

QVariantMap TessarinDataBaseWrapper::convertCategoriesAndTypeUIDFromBBtoIphone(QVariantMap& content)
{
    QVariantList categories = content.value(kSyncCategories).toList();
    for (QVariant& value : categories) {
        QVariantMap category = value.toMap();
        if (const Row* row = rowFrom(HandheldNumbering::kCategories, category.value(kItemUID).toString(), false)) {
            category.insert(kItemUID, row->desktopUID);
            value = category;
        }
    }
    QVariantList types = content.value(kSyncTypes).toList();
    for (QVariant& value : types) {
        QVariantMap type = value.toMap();
        if (const Row* row = rowFrom(HandheldNumbering::kTypes, type.value(kItemUID).toString(), false)) {
            type.insert(kItemUID, row->desktopUID);
            type.insert(kItemName, row->name);
            value = type;
        }
    }
    QVariantList records = content.value(kSyncRecords).toList();
    for (QVariant& value : records)
        value = convertedRecord(value.toMap(), false, true);

    if (content.contains(kSyncCategories))
        content.insert(kSyncCategories, categories);
    if (content.contains(kSyncTypes))
        content.insert(kSyncTypes, types);
    if (content.contains(kSyncRecords))
        content.insert(kSyncRecords, records);
    return content;
}
