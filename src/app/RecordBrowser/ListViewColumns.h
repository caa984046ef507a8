#pragma once

#include "facade/PreferenceArchive.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <optional>

// The rules of the record lists' columns and sorting, as values: the list view's sort descriptors and column
// widths, the record list's sort types, and the counted titles of the filter pop-ups.
namespace ListViewColumns {

// The list view's columns "0" .. "14": icon, type, category, "Field 1" .. "Field 10", notes, attachment.
inline constexpr int kColumnCount = 15;
inline constexpr int kNotesColumn = 13;
inline constexpr int kAttachmentColumn = 14;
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

// The bits of a type's column mask and the columns they show, in the order they are applied. The icon column "0"
// has no bit: it is always shown.
struct MaskColumn {
    std::uint16_t bit;
    int column;
};
const QList<MaskColumn>& maskColumns();
// Compares two column identifiers as integers: -1 when the first is smaller, 1 when larger, 0 when equal.
int columnCompare(const QString& first, const QString& second);

// A pop-up item's title: the name, with the count in brackets when there is at least one record.
QString countedTitle(const QString& name, int count);

} // namespace ListViewColumns
