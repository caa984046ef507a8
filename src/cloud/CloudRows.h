#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class BlowfishWrapper;

// The rows the cloud service exchanges for categories, types and records: arrays of CloudCells (texts), one per
// item, in a fixed column order, their secret cells under one key (a wrapper keyed once with the master password for a
// whole upload). Upload rows are built from the facade's non-synced dictionaries; a dictionary that lacks
// a value a row needs gives no row (the item stays flagged), with a debug-log line naming its UID.
namespace CloudRows {

// Column names, in column order.
const QStringList& categoryColumns();
const QStringList& typeColumns();
const QStringList& recordColumns();
const QStringList& customFieldColumns();

// [UID, NAME, fldtimeStamp, flddeleteFlag].
std::optional<QStringList> categoryRow(const QVariantMap& category, const BlowfishWrapper& key);
// [UID, NAME, ICONID, MASK, FIELD1..FIELD10, fldtimeStamp, flddeleteFlag].
std::optional<QStringList> typeRow(const QVariantMap& type, const BlowfishWrapper& key);

struct RecordRows {
    QStringList row;
    // [ICONID, MASK, FIELD1..FIELD10] for a record with labels or an icon of its own, else [].
    QStringList customFieldRow;
    // The record's attachment has a pass key: it goes in the attachment archive.
    bool sendsAttachment = false;
};
// The record's "UID" travels only when it is a real one: not the nil UID, not "0", not an omitted identifier.
// The icon of a record travels only in a custom-field row, which the other side reads only when "HASCUSTOMFIELD" is
// set: a record without labels of its own whose icon is not that of `recordType` (its type, or the Unfiled type when
// its own is unknown; none when neither is known) is sent with the type's labels beside its icon and mask, which the
// other side stores as no labels of the record's own.
std::optional<RecordRows> recordRows(const QVariantMap& record, const BlowfishWrapper& key,
    const QStringList& omittedRecordIDs, const QVariantMap* recordType = nullptr);

} // namespace CloudRows
