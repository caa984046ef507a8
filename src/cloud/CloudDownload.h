#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>

class BlowfishWrapper;
class TessarinDataBaseWrapper;

// The changes of a "getSyncDiff.php" answer: its rows turned into the dictionaries the facade's synchronised
// appliers take, and applied in a fixed order. Cells are read by position as CloudCells under one key; a cell that is
// no text reads as the empty text. A row that is no array, or shorter than its layout, is skipped whole, and so is a
// record row without a record id (a whole number from 1 to 2^32 - 1): nothing of a skipped row reaches the facade.
// The conversions change nothing; the application changes the facade only through its public appliers.
namespace CloudDownload {

// [UID, NAME, ICONID, MASK, FIELD1..FIELD10, fldtimeStamp, flddeleteFlag] (16 values) to {"UID", "Name",
// "IconID" (absent when it is no number), "Mask" (the text), "Field 1".."Field 10" {"Field_Name", "Mask": bit i},
// "timestamp", "IsDeleted", "isSyncedWithCloud" 0}.
std::optional<QVariantMap> createTypeFromArray(const QJsonArray& row, const BlowfishWrapper& key);
// [NAME, UID, fldtimeStamp, flddeleteFlag] (4 values; the name comes first in this direction).
std::optional<QVariantMap> createCategoryFromArray(const QJsonArray& row, const BlowfishWrapper& key);
// A record row of 19 or 20 values and its custom-field row ([ICONID, MASK, FIELD1..FIELD10], or [] for a record
// without labels of its own; a missing tenth label reads as empty). `localType` is the facade's type of the row's
// TYPEUID (searchForTypesWithUid), whose icon the record takes unless its own icon is not 0.
std::optional<QVariantMap> createRecordFromArray(const QJsonArray& row, const QJsonArray& fields,
    const std::optional<QVariantMap>& localType, const BlowfishWrapper& key);

// What one application did: rows handed to an applier that took them, and rows skipped or refused.
struct Applied {
    int applied = 0;
    int refused = 0;
    // Whether the type and category changes reached the file: all of them, or (false) none, though they stand in
    // the facade until its next save.
    bool saved = true;
};

// Applies the answer to the facade, holding it for this thread throughout (no other thread sees half a download):
// 1. each row of "types"."data": removed when deleted, else added or replacing the type with its UID (a new type
//    whose name another type has is refused);
// 2. each row of "categories"."data", the same;
// 3. the Unfiled category, put back when missing;
// 4. each row of "records"."data" with the row of "records"."fieldArray" at its position (none there: no labels of
//    its own): removed when deleted, else replacing the stored record with its id (an older one is refused), else
//    added.
// Downloaded items enter with their cloud-sync flag cleared. Steps 1 to 3 are one batch of the facade
// (TessarinDataBaseWrapper::SyncBatch), saved once when step 3 is done; the records are not saved here: the caller
// saves once. The record rows of a large download are converted on a few helper threads, which never touch the
// facade, while this thread applies them in row order.
Applied applyDownload(TessarinDataBaseWrapper& facade, const QJsonObject& answer, const QString& masterPassword);

} // namespace CloudDownload
