#include "facade/RecordSortColumns.h"

#include "facade/StoredItemKeys.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <algorithm>

namespace RecordSortColumns {

namespace {

// "yyyy-MM-dd HH:mm:ss +hhmm"
constexpr qsizetype kRecordDateLength = 25;

QString lowerText(const QVariantMap& record, const QString& key)
{
    return record.value(key).toString().toLower();
}

class DictionarySource : public SortSource {
public:
    explicit DictionarySource(const QVariantMap& record)
        : m_record(record)
    {
    }
    QString lowerField(int index) const override { return lowerText(m_record, fieldKey(index)); }
    QString lowerNote() const override { return lowerText(m_record, kRecordNote); }
    QString dateText() const override { return m_record.value(fieldKey(kFieldCount - 1)).toString(); }
    int iconID() const override { return m_record.value(kItemIconID).toInt(); }
    QString typeUID() const override { return m_record.value(kRecordTypeUID).toString(); }
    QString categoryUID() const override { return m_record.value(kRecordCategoryUID).toString(); }
    QString lowerAttachmentName() const override
    {
        return m_record.value(kKeyAttachment).toMap().value(kAttachmentName).toString().toLower();
    }
    std::uint32_t uniqueID() const override { return m_record.value(kRecordUniqueID).toUInt(); }

private:
    const QVariantMap& m_record;
};

// The list's date for the record as whole seconds since 1970, in text; "0" when the record is not in the list.
QString recentDateText(const QVariantMap* list, const SortSource& record)
{
    if (list) {
        const auto found = list->constFind(QString::number(record.uniqueID()));
        if (found != list->constEnd()) {
            const QDateTime date = found.value().toDateTime();
            if (date.isValid())
                return QString::number(date.toSecsSinceEpoch());
        }
    }
    return QStringLiteral("0");
}

bool readNumber(const QString& text, qsizetype from, qsizetype digits, int* value)
{
    int number = 0;
    for (qsizetype i = from; i < from + digits; ++i) {
        const QChar c = text.at(i);
        if (c < u'0' || c > u'9')
            return false;
        number = number * 10 + (c.unicode() - u'0');
    }
    *value = number;
    return true;
}

int compareValues(const SortValue& a, const SortValue& b)
{
    if (a.isTime && b.isTime)
        return a.time < b.time ? -1 : (a.time > b.time ? 1 : 0);
    // Never mixed in one query; should it happen, times come first.
    if (a.isTime != b.isTime)
        return a.isTime ? -1 : 1;
    return QString::compare(a.text, b.text, Qt::CaseSensitive);
}

// A small copy of what decides most comparisons, so that sorting many records rarely reaches for the texts
// themselves: the first code units of the value (or its time) and of the tie-break text.
struct SortKey {
    std::uint64_t value[3] = {0, 0, 0};
    std::uint64_t secondary[3] = {0, 0, 0};
    std::uint32_t entry = 0;
    std::uint8_t valueLength = 0;
    std::uint8_t secondaryLength = 0;
    bool isTime : 1 = false;
    // The value's prefix orders as the text does (no surrogate code units in it).
    bool valuePrefix : 1 = false;
    // The tie-break prefix is plain ASCII, lower-cased, so it orders as the text does ignoring case.
    bool secondaryPrefix : 1 = false;
};
// Small enough that the keys of a large list sort mostly within the processor's caches.
static_assert(sizeof(SortKey) <= 56);

constexpr int kValuePrefixUnits = 12;
constexpr int kSecondaryPrefixUnits = 12;

SortKey sortKey(const SortEntry& entry, std::uint32_t position)
{
    SortKey key;
    key.entry = position;
    key.isTime = entry.value.isTime;
    if (key.isTime) {
        key.value[0] = std::uint64_t(entry.value.time) ^ (std::uint64_t(1) << 63);
    } else {
        const QString& text = entry.value.text;
        key.valueLength = std::uint8_t(std::min<qsizetype>(text.size(), 0xFF));
        key.valuePrefix = true;
        for (int i = 0; i < kValuePrefixUnits; ++i) {
            const char16_t unit = i < text.size() ? text.at(i).unicode() : 0;
            if (unit >= 0xD800 && unit < 0xE000)
                key.valuePrefix = false;
            key.value[i / 4] = (key.value[i / 4] << 16) | unit;
        }
    }
    const QString& secondary = entry.secondary;
    key.secondaryLength = std::uint8_t(std::min<qsizetype>(secondary.size(), 0xFF));
    key.secondaryPrefix = true;
    for (int i = 0; i < kSecondaryPrefixUnits; ++i) {
        char16_t unit = i < secondary.size() ? secondary.at(i).unicode() : 0;
        if (unit >= 0x80)
            key.secondaryPrefix = false;
        else if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit - u'A' + u'a');
        key.secondary[i / 4] = (key.secondary[i / 4] << 16) | unit;
    }
    return key;
}

int compareKeys(const SortKey& a, const SortKey& b, const std::vector<SortEntry>& entries)
{
    const SortEntry& entryA = entries[a.entry];
    const SortEntry& entryB = entries[b.entry];
    if (a.isTime != b.isTime || (!a.isTime && !(a.valuePrefix && b.valuePrefix)))
        return compare(entryA, entryB);
    for (int i = 0; i < 3; ++i) {
        if (a.value[i] != b.value[i])
            return a.value[i] < b.value[i] ? -1 : 1;
    }
    // Equal prefixes: the values are equal when they are no longer than the prefix and equally long.
    const bool sameValue = a.isTime || (a.valueLength == b.valueLength && a.valueLength <= kValuePrefixUnits);
    if (!sameValue) {
        if (const int byValue = compareValues(entryA.value, entryB.value); byValue != 0)
            return byValue;
    }
    if (a.secondaryPrefix && b.secondaryPrefix) {
        for (int i = 0; i < 3; ++i) {
            if (a.secondary[i] != b.secondary[i])
                return a.secondary[i] < b.secondary[i] ? -1 : 1;
        }
        if (a.secondaryLength == b.secondaryLength && a.secondaryLength <= kSecondaryPrefixUnits)
            return 0;
    }
    return QString::compare(entryA.secondary, entryB.secondary, Qt::CaseInsensitive);
}

} // namespace

std::optional<qint64> recordDateTime(const QString& text)
{
    if (text.size() != kRecordDateLength || text.at(4) != u'-' || text.at(7) != u'-' || text.at(10) != u' '
        || text.at(13) != u':' || text.at(16) != u':' || text.at(19) != u' '
        || (text.at(20) != u'+' && text.at(20) != u'-'))
        return std::nullopt;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, offsetHours = 0, offsetMinutes = 0;
    if (!readNumber(text, 0, 4, &year) || !readNumber(text, 5, 2, &month) || !readNumber(text, 8, 2, &day)
        || !readNumber(text, 11, 2, &hour) || !readNumber(text, 14, 2, &minute) || !readNumber(text, 17, 2, &second)
        || !readNumber(text, 21, 2, &offsetHours) || !readNumber(text, 23, 2, &offsetMinutes))
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid() || offsetHours > 23 || offsetMinutes > 59)
        return std::nullopt;
    const int offset = (offsetHours * 60 + offsetMinutes) * 60 * (text.at(20) == u'-' ? -1 : 1);
    return QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch() - qint64(offset) * 1000;
}

SortEntry sortEntry(const SortSource& record, std::uint32_t itemIndex, int column, const Lookups& lookups)
{
    SortEntry entry;
    entry.itemIndex = itemIndex;
    if (column == kRecentlyAddedColumn || column == kRecentlyViewedColumn) {
        entry.value.text =
            recentDateText(column == kRecentlyAddedColumn ? lookups.recentlyAdded : lookups.recentlyViewed, record);
        entry.secondary = entry.value.text;
        return entry;
    }

    entry.secondary = record.lowerField(0);
    if (column == kIconColumn) {
        entry.value.text = QString::number(record.iconID());
    } else if (column == kTypeColumn) {
        if (lookups.typeName)
            entry.value.text = lookups.typeName(record.typeUID()).toLower();
    } else if (column == kCategoryColumn) {
        if (lookups.categoryName)
            entry.value.text = lookups.categoryName(record.categoryUID()).toLower();
    } else if (column == kFirstFieldColumn) {
        entry.value.text = entry.secondary;
    } else if (column > kFirstFieldColumn && column <= kLastFieldColumn) {
        entry.value.text = record.lowerField(column - kFirstFieldColumn);
    } else if (column == kDateModifiedColumn) {
        entry.value.isTime = true;
        entry.value.time = recordDateTime(record.dateText()).value_or(lookups.now);
    } else if (column == kNoteColumn) {
        entry.value.text = record.lowerNote();
    } else if (column == kAttachmentColumn) {
        entry.value.text = record.lowerAttachmentName();
    }
    return entry;
}

SortEntry sortEntry(const QVariantMap& record, std::uint32_t itemIndex, int column, const Lookups& lookups)
{
    return sortEntry(DictionarySource(record), itemIndex, column, lookups);
}

int compare(const SortEntry& a, const SortEntry& b)
{
    if (const int byValue = compareValues(a.value, b.value); byValue != 0)
        return byValue;
    return QString::compare(a.secondary, b.secondary, Qt::CaseInsensitive);
}

bool invertsAscending(int column)
{
    return column == kDateModifiedColumn || column == kRecentlyAddedColumn || column == kRecentlyViewedColumn;
}

QList<std::uint32_t> sortedItemIndexes(std::vector<SortEntry>& entries, bool ascending)
{
    std::vector<SortKey> keys;
    keys.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        keys.push_back(sortKey(entries[i], std::uint32_t(i)));
    // Entries equal in both keys keep their order: the position decides last.
    std::sort(keys.begin(), keys.end(), [&entries](const SortKey& a, const SortKey& b) {
        const int order = compareKeys(a, b, entries);
        return order != 0 ? order < 0 : a.entry < b.entry;
    });

    QList<std::uint32_t> indexes;
    indexes.reserve(qsizetype(keys.size()));
    if (ascending) {
        for (const SortKey& key : keys)
            indexes.append(entries[key.entry].itemIndex);
    } else {
        for (auto it = keys.rbegin(); it != keys.rend(); ++it)
            indexes.append(entries[it->entry].itemIndex);
    }
    return indexes;
}

QVariantMap toDictionary(const SortEntry& entry)
{
    const QVariant value = entry.value.isTime
        ? QVariant(QDateTime::fromMSecsSinceEpoch(entry.value.time, QTimeZone::utc()))
        : QVariant(entry.value.text);
    return {{kSortString, value}, {kItemIndex, entry.itemIndex}, {kSecondarySorting, entry.secondary}};
}

SortEntry fromDictionary(const QVariantMap& dictionary)
{
    SortEntry entry;
    const QVariant value = dictionary.value(kSortString);
    if (value.typeId() == QMetaType::QDateTime) {
        entry.value.isTime = true;
        entry.value.time = value.toDateTime().toMSecsSinceEpoch();
    } else {
        entry.value.text = value.toString();
    }
    entry.secondary = dictionary.value(kSecondarySorting).toString();
    entry.itemIndex = dictionary.value(kItemIndex).toUInt();
    return entry;
}

} // namespace RecordSortColumns
