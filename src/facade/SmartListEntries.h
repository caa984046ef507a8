#pragma once

#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// The bookkeeping of the smart lists, apart from where they are kept. A recent list maps a record's
// "RecordUniqueID", written as decimal text, to a date (of the view, change or addition). The most-viewed list holds
// item indexes.
namespace SmartListEntries {

// The ids of a recent list, in key order.
QStringList ids(const QVariantMap& list);

// Enters the id with the date, replacing the id's earlier entry. With a capacity above 0, a full list first gives up
// the entry with the earliest date (the first in key order when several share it).
void enter(QVariantMap& list, const QString& id, const QDateTime& date, qsizetype capacity = 0);

// A recent list as stored: its entries whose value is a date. None when the value is not a dictionary.
std::optional<QVariantMap> fromStored(const QVariant& value);

// Before the record at the item index leaves the record list: its entries go, and later indexes move down by one.
void forgetItemIndex(QVariantList& mostViewed, qsizetype index);

} // namespace SmartListEntries
