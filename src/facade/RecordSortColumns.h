#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The seventeen columns by which the record list can be sorted, and the order of their sort entries. Each matching
// record gets one entry: its sort value for the column, a tie-break text and its item index. Entries are compared
// by value (text character by character, case-sensitively and without reading numbers, so "10" sorts before "9";
// times in time order), then by tie-break text ignoring letter case.
namespace RecordSortColumns {

inline constexpr int kIconColumn = 0;
inline constexpr int kTypeColumn = 1;
inline constexpr int kCategoryColumn = 2;
// "Field 1" .. "Field 9" are columns 3 .. 11.
inline constexpr int kFirstFieldColumn = 3;
inline constexpr int kLastFieldColumn = 11;
// "Field 10", the modification date, sorted as a time.
inline constexpr int kDateModifiedColumn = 12;
inline constexpr int kNoteColumn = 13;
inline constexpr int kAttachmentColumn = 14;
// When the record was added / last viewed, from the smart lists.
inline constexpr int kRecentlyAddedColumn = 15;
inline constexpr int kRecentlyViewedColumn = 16;
inline constexpr int kColumnCount = 17;

// Keys of a sort entry in its dictionary form.
inline const QString kSortString = QStringLiteral("SortString");
inline const QString kItemIndex = QStringLiteral("ItemIndex");
inline const QString kSecondarySorting = QStringLiteral("SecondarySorting");

// A text, or (the modification-date column) a time in milliseconds since 1970.
struct SortValue {
    QString text;
    qint64 time = 0;
    bool isTime = false;
};

struct SortEntry {
    SortValue value;
    QString secondary;
    std::uint32_t itemIndex = 0;
};

// What the column rules need besides the record itself.
struct Lookups {
    // The names shown for a type / category UID (the record list's look-ups).
    std::function<QString(const QString& uid)> typeName;
    std::function<QString(const QString& uid)> categoryName;
    // The recently added and recently viewed lists: record id text -> date. None counts as empty.
    const QVariantMap* recentlyAdded = nullptr;
    const QVariantMap* recentlyViewed = nullptr;
    // What a modification date that cannot be read sorts as: the time of the query.
    qint64 now = 0;
};

// What the column rules read of a record, so that records kept in other forms than a dictionary sort alike.
class SortSource {
public:
    virtual ~SortSource() = default;
    // "Field 1" .. "Field 10" (index 0 .. 9) and the note, lower-cased.
    virtual QString lowerField(int index) const = 0;
    virtual QString lowerNote() const = 0;
    // "Field 10", the modification date, as stored.
    virtual QString dateText() const = 0;
    virtual int iconID() const = 0;
    virtual QString typeUID() const = 0;
    virtual QString categoryUID() const = 0;
    // The attachment's name, lower-cased; empty for none.
    virtual QString lowerAttachmentName() const = 0;
    // "RecordUniqueID".
    virtual std::uint32_t uniqueID() const = 0;
};

// The record's entry for the column. A column outside 0 .. 16 gives the empty text, so such a sort orders by
// "Field 1" alone.
SortEntry sortEntry(const SortSource& record, std::uint32_t itemIndex, int column, const Lookups& lookups);
// The same for a record dictionary.
SortEntry sortEntry(const QVariantMap& record, std::uint32_t itemIndex, int column, const Lookups& lookups);

// < 0, 0 or > 0 as a sorts before, with or after b.
int compare(const SortEntry& a, const SortEntry& b);

// The full query lists the date columns (12, 15, 16) newest first when asked for ascending order.
bool invertsAscending(int column);

// Sorts the entries (entries equal in both keys keep their order) and answers their item indexes, from the first
// entry when ascending, from the last one otherwise.
QList<std::uint32_t> sortedItemIndexes(std::vector<SortEntry>& entries, bool ascending);

// The dictionary form {"SortString", "ItemIndex", "SecondarySorting"}; a time is a QDateTime in UTC.
QVariantMap toDictionary(const SortEntry& entry);
SortEntry fromDictionary(const QVariantMap& dictionary);

// A modification date as records store it, "yyyy-MM-dd HH:mm:ss +hhmm" (local date and time and the offset from
// UTC), in milliseconds since 1970; none for any other text.
std::optional<qint64> recordDateTime(const QString& text);

} // namespace RecordSortColumns
