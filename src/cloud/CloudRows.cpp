#include "cloud/CloudRows.h"

#include "cloud/CloudCells.h"
#include "facade/StoredItemKeys.h"
#include "model/BlowfishWrapper.h"
#include "model/DebugLogWriter.h"

namespace {

QStringList cloudRowsNumbered(const QString& prefix)
{
    QStringList names;
    for (int i = 1; i <= kFieldCount; ++i)
        names.append(prefix + QString::number(i));
    return names;
}

bool cloudRowsHasAll(const QVariantMap& item, const QStringList& keys, const char* kind)
{
    for (const QString& key : keys) {
        if (!item.contains(key)) {
            DebugLogWriter::sharedWriter().writeObject(
                QStringLiteral("cloud rows: %1 %2 lacks %3")
                    .arg(QString::fromLatin1(kind), item.value(kItemUID).toString(), key));
            return false;
        }
    }
    return true;
}

QString cloudRowsDeletedFlag(const QVariantMap& item)
{
    return CloudCells::flag(item.value(kItemCloudIsDeleted).toInt() != 0);
}

const QStringList& cloudRowsFieldKeys()
{
    static const QStringList keys = [] {
        QStringList all;
        for (int i = 0; i < kFieldCount; ++i)
            all.append(fieldKey(i));
        return all;
    }();
    return keys;
}

// The ten labels of a type dictionary or of "CustomFields", enciphered.
void cloudRowsAppendLabels(QStringList& row, const QVariantMap& fields, const BlowfishWrapper& key)
{
    for (int i = 0; i < kFieldCount; ++i)
        row.append(CloudCells::enciphered(fields.value(fieldKey(i)).toMap().value(kFieldName).toString(), key));
}

// A record's icon that is neither none nor its type's.
bool cloudRowsHasIconOfItsOwn(const QVariantMap& record, const QVariantMap* type)
{
    const int icon = record.value(kItemIconID).toInt();
    return type && icon != 0 && icon != type->value(kItemIconID).toInt();
}

bool cloudRowsSendsUID(const QString& uid, const QStringList& omitted)
{
    return !uid.isEmpty() && uid != kUnfiledUIDText && uid != QStringLiteral("0") && !omitted.contains(uid);
}

} // namespace

const QStringList& CloudRows::categoryColumns()
{
    static const QStringList columns{
        QStringLiteral("UID"), QStringLiteral("NAME"), QStringLiteral("fldtimeStamp"), QStringLiteral("flddeleteFlag")};
    return columns;
}

const QStringList& CloudRows::typeColumns()
{
    static const QStringList columns =
        QStringList{QStringLiteral("UID"), QStringLiteral("NAME"), QStringLiteral("ICONID"), QStringLiteral("MASK")}
        + cloudRowsNumbered(QStringLiteral("FIELD"))
        + QStringList{QStringLiteral("fldtimeStamp"), QStringLiteral("flddeleteFlag")};
    return columns;
}

const QStringList& CloudRows::recordColumns()
{
    static const QStringList columns = QStringList{QStringLiteral("UID"), QStringLiteral("DUID"),
                                           QStringLiteral("CATEGORYUID"), QStringLiteral("TYPEUID")}
        + cloudRowsNumbered(QStringLiteral("VALUE"))
        + QStringList{QStringLiteral("NOTES"), QStringLiteral("HASATTACHMENT"), QStringLiteral("HASCUSTOMFIELD"),
            QStringLiteral("fldtimeStamp"), QStringLiteral("flddeleteFlag"), QStringLiteral("favourite")};
    return columns;
}

const QStringList& CloudRows::customFieldColumns()
{
    static const QStringList columns =
        QStringList{QStringLiteral("ICONID"), QStringLiteral("MASK")} + cloudRowsNumbered(QStringLiteral("FIELD"));
    return columns;
}

std::optional<QStringList> CloudRows::categoryRow(const QVariantMap& category, const BlowfishWrapper& key)
{
    if (!cloudRowsHasAll(category, {kItemUID, kItemName}, "category"))
        return std::nullopt;
    return QStringList{CloudCells::plain(category.value(kItemUID).toString()),
        CloudCells::enciphered(category.value(kItemName).toString(), key),
        CloudCells::timeStamp(category.value(kItemTimestamp).toDouble()), cloudRowsDeletedFlag(category)};
}

std::optional<QStringList> CloudRows::typeRow(const QVariantMap& type, const BlowfishWrapper& key)
{
    static const QStringList required =
        QStringList{kItemUID, kItemName, kItemIconID, kFieldMask} + cloudRowsFieldKeys();
    if (!cloudRowsHasAll(type, required, "type"))
        return std::nullopt;
    QStringList row{CloudCells::plain(type.value(kItemUID).toString()),
        CloudCells::enciphered(type.value(kItemName).toString(), key),
        CloudCells::number(type.value(kItemIconID).toLongLong()),
        CloudCells::number(type.value(kFieldMask).toLongLong())};
    cloudRowsAppendLabels(row, type, key);
    row.append(CloudCells::timeStamp(type.value(kItemTimestamp).toDouble()));
    row.append(cloudRowsDeletedFlag(type));
    return row;
}

std::optional<CloudRows::RecordRows> CloudRows::recordRows(const QVariantMap& record, const BlowfishWrapper& key,
    const QStringList& omittedRecordIDs, const QVariantMap* recordType)
{
    static const QStringList required =
        QStringList{kRecordUniqueID, kRecordCategoryUID, kRecordTypeUID, kRecordNote} + cloudRowsFieldKeys();
    const bool ownIcon = !record.contains(kRecordCustomFields) && cloudRowsHasIconOfItsOwn(record, recordType);
    const QVariantMap labels = ownIcon ? *recordType : record.value(kRecordCustomFields).toMap();
    const bool sendsFieldRow = ownIcon || record.contains(kRecordCustomFields);
    if (!cloudRowsHasAll(record, required, "record")
        || (sendsFieldRow && !cloudRowsHasAll(labels, cloudRowsFieldKeys(), "record labels")))
        return std::nullopt;
    const QString uid = record.value(kItemUID).toString();
    RecordRows rows;
    rows.row.reserve(recordColumns().size());
    rows.row.append(CloudCells::plain(cloudRowsSendsUID(uid, omittedRecordIDs) ? uid : QString()));
    rows.row.append(CloudCells::number(record.value(kRecordUniqueID).toLongLong()));
    rows.row.append(CloudCells::plain(record.value(kRecordCategoryUID).toString()));
    rows.row.append(CloudCells::plain(record.value(kRecordTypeUID).toString()));
    for (int i = 0; i < kFieldCount; ++i)
        rows.row.append(CloudCells::enciphered(record.value(fieldKey(i)).toString(), key));
    rows.row.append(CloudCells::enciphered(record.value(kRecordNote).toString(), key));
    rows.sendsAttachment = record.value(kKeyAttachment).toMap().contains(kAttachmentPasskey);
    rows.row.append(CloudCells::flag(rows.sendsAttachment));
    rows.row.append(CloudCells::flag(sendsFieldRow));
    rows.row.append(CloudCells::timeStamp(record.value(kItemTimestamp).toDouble()));
    rows.row.append(cloudRowsDeletedFlag(record));
    rows.row.append(CloudCells::plain(
        record.contains(kRecordFavourite) ? record.value(kRecordFavourite).toString() : QStringLiteral("0")));
    if (sendsFieldRow) {
        rows.customFieldRow.append(CloudCells::number(record.value(kItemIconID).toLongLong()));
        rows.customFieldRow.append(CloudCells::number(record.value(kFieldMask).toLongLong()));
        cloudRowsAppendLabels(rows.customFieldRow, labels, key);
    }
    return rows;
}
