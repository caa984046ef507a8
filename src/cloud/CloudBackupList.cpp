#include "cloud/CloudBackupList.h"

#include "model/CountedText.h"
#include "model/DateAdditions.h"

namespace CloudBackupList {

std::optional<QVariantMap> fromAnswer(const QVariant& bkupList)
{
    if (bkupList.typeId() == QMetaType::QVariantMap)
        return bkupList.toMap();
    if (bkupList.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QVariantMap list;
    const QVariantList entries = bkupList.toList();
    for (qsizetype i = 0; i < entries.size() && i < kEntryKeys; ++i)
        list.insert(QString::number(i), entries.at(i));
    return list;
}

Split split(const QVariantMap& list)
{
    Split result;
    const QVariant locked = list.value(kLockedFileId);
    for (int key = 0; key < kEntryKeys; ++key) {
        const QVariant value = list.value(QString::number(key));
        if (value.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap entry = value.toMap();
        if (locked.isValid() && !locked.isNull() && entry.contains(kFileId)
            && entry.value(kFileId).toString() == locked.toString())
            result.master = entry;
        else
            result.recent.append(entry);
    }
    return result;
}

QString recordsText(const QVariantMap& entry)
{
    if (!entry.contains(kRecordCount))
        return {};
    return CountedText::counted(
        entry.value(kRecordCount).toString(), QStringLiteral("record"), QStringLiteral("records"));
}

QString dateText(const QVariantMap& entry)
{
    const QDateTime date = DateAdditions::dateFromUTCString(entry.value(kTimeStamp).toString());
    return date.isValid() ? DateAdditions::monthDateYearPresentationString(date) : QString();
}

} // namespace CloudBackupList
