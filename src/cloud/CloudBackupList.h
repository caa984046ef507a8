#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// The cloud service's list of an account's backups as the backups screen and the dashboard read it: a dictionary
// with "lockedFileId" (the master backup's file identifier) and up to five entries under "0" to "4", each
// {"fid", "recs", "ts"}.
namespace CloudBackupList {

inline const QString kLockedFileId = QStringLiteral("lockedFileId");
inline const QString kFileId = QStringLiteral("fid");
inline const QString kRecordCount = QStringLiteral("recs");
inline const QString kTimeStamp = QStringLiteral("ts");
inline constexpr int kEntryKeys = 5;

// The list from the answer's "bkupList": a dictionary as it is; an array is read as its first five elements under
// "0" to "4" (it names no master). Anything else is none.
std::optional<QVariantMap> fromAnswer(const QVariant& bkupList);

struct Split {
    std::optional<QVariantMap> master;
    QVariantList recent;
};
// Visits the entries "0" to "4" that are dictionaries, in that order: one whose "fid" equals "lockedFileId" is the
// master (the last such wins), every other goes to the recent backups in visiting order.
Split split(const QVariantMap& list);

// "<recs> records" ("1 record" for one); empty when the entry has no "recs".
QString recordsText(const QVariantMap& entry);
// The date of "ts" (UTC, "yyyy-MM-dd H:m:s") as "MMM dd, yyyy"; empty when it cannot be read.
QString dateText(const QVariantMap& entry);

} // namespace CloudBackupList
