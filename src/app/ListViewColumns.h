#pragma once

#include "facade/PreferenceArchive.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

// The rules of the record lists' columns and sorting, as values: the list view's sort descriptors and column
// widths, the record list's sort types, and the counted titles of the filter pop-ups.
namespace ListViewColumns {

// The list view's columns "0" .. "14": icon, type, category, "Field 1" .. "Field 10", notes, attachment.
inline constexpr int kColumnCount = 15;
// Columns "0" .. "13" keep their widths in the user entry; the attachment column keeps the window's.
inline constexpr int kStoredWidthCount = 14;
inline constexpr double kDefaultWidth = 70;

QString identifier(int column);
// The column of an identifier; none for a text that names no column.
std::optional<int> columnOfIdentifier(const QString& identifier);

// The stored descriptor first, then an ascending one for every other column in order.
QList<SortDescriptor> sortDescriptors(const SortDescriptor& primary);

// The widths of columns "0" .. "13" from the stored list: a number not above 0, or a missing one, gives 70. None
// without a stored list (the window's widths stay).
std::optional<QList<double>> restoredWidths(const std::optional<QVariantList>& stored);

// The record list's sort types and the facade's sort column each asks for; "most viewed" has its own queries.
inline constexpr int kSortMostViewed = 3;
int facadeSortColumn(int sortType);

// A pop-up item's title: the name, with the count in brackets when there is at least one record.
QString countedTitle(const QString& name, int count);

} // namespace ListViewColumns
