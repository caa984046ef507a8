#include "facade/RecordSortColumns.h"
#include "facade/StoredItemKeys.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace RecordSortColumns;

namespace {

constexpr qint64 kNow = 1'700'000'000'000;

QVariantMap sampleRecord()
{
    QVariantMap record{{kItemIconID, 24}, {kRecordTypeUID, QStringLiteral("00000000000000AA")},
        {kRecordCategoryUID, QStringLiteral("00000000000000BB")}, {kRecordNote, QStringLiteral("Some NOTE")},
        {kRecordUniqueID, 77u}, {kKeyAttachment, QVariantMap{{kAttachmentName, QStringLiteral("Scan.PDF")}}}};
    for (int i = 0; i < kFieldCount; ++i)
        record.insert(fieldKey(i), QStringLiteral("Value %1").arg(i + 1));
    record.insert(fieldKey(0), QStringLiteral("Bank Login"));
    record.insert(fieldKey(9), QStringLiteral("2004-03-05 10:00:00 +0100"));
    return record;
}

Lookups sampleLookups(const QVariantMap* added, const QVariantMap* viewed)
{
    Lookups lookups;
    lookups.typeName = [](const QString& uid) { return uid == "00000000000000AA" ? QString("Web Logins") : QString(); };
    lookups.categoryName = [](const QString& uid) {
        return uid == "00000000000000BB" ? QString("Personal") : QString();
    };
    lookups.recentlyAdded = added;
    lookups.recentlyViewed = viewed;
    lookups.now = kNow;
    return lookups;
}

SortEntry textEntry(const QString& text, const QString& secondary, std::uint32_t index)
{
    return SortEntry{SortValue{text}, secondary, index};
}

} // namespace

// The sort value and tie-break text of every column, for one record.
TEST(RecordSortColumns, EveryColumnTakesItsValue)
{
    const QVariantMap added{
        {QStringLiteral("77"), QDateTime::fromMSecsSinceEpoch(1'600'000'000'900, QTimeZone::utc())}};
    const QVariantMap viewed{{QStringLiteral("78"), QDateTime::fromMSecsSinceEpoch(1'600'000'000'000)}};
    const Lookups lookups = sampleLookups(&added, &viewed);
    const QVariantMap record = sampleRecord();

    struct Row {
        int column;
        QString text;
        QString secondary;
    };
    const Row rows[] = {
        {kIconColumn, "24", "bank login"},
        {kTypeColumn, "web logins", "bank login"},
        {kCategoryColumn, "personal", "bank login"},
        {kFirstFieldColumn, "bank login", "bank login"},
        {4, "value 2", "bank login"},
        {kLastFieldColumn, "value 9", "bank login"},
        {kNoteColumn, "some note", "bank login"},
        {kAttachmentColumn, "scan.pdf", "bank login"},
        // Fractions of a second are dropped; the date's text is its own tie-break.
        {kRecentlyAddedColumn, "1600000000", "1600000000"},
        // Not in the list.
        {kRecentlyViewedColumn, "0", "0"},
        // No such column: nothing to sort by but "Field 1".
        {17, "", "bank login"},
        {-1, "", "bank login"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.column);
        const SortEntry entry = sortEntry(record, 5, row.column, lookups);
        EXPECT_FALSE(entry.value.isTime);
        EXPECT_EQ(entry.value.text, row.text);
        EXPECT_EQ(entry.secondary, row.secondary);
        EXPECT_EQ(entry.itemIndex, 5u);
    }
}

TEST(RecordSortColumns, ModificationDateSortsAsTimeOrAsNowWhenUnreadable)
{
    const Lookups lookups = sampleLookups(nullptr, nullptr);
    QVariantMap record = sampleRecord();
    SortEntry entry = sortEntry(record, 0, kDateModifiedColumn, lookups);
    ASSERT_TRUE(entry.value.isTime);
    EXPECT_EQ(entry.value.time, QDateTime(QDate(2004, 3, 5), QTime(9, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    EXPECT_EQ(entry.secondary, "bank login");

    record.insert(fieldKey(9), QStringLiteral("March 5, 2004"));
    entry = sortEntry(record, 0, kDateModifiedColumn, lookups);
    ASSERT_TRUE(entry.value.isTime);
    EXPECT_EQ(entry.value.time, kNow);
}

TEST(RecordSortColumns, RecordDateTextIsReadStrictly)
{
    const qint64 utcNine = QDateTime(QDate(2004, 3, 5), QTime(9, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    EXPECT_EQ(recordDateTime("2004-03-05 10:00:00 +0100"), utcNine);
    EXPECT_EQ(recordDateTime("2004-03-05 04:30:00 -0430"), utcNine);
    EXPECT_EQ(recordDateTime("2004-03-05 09:00:00 +0000"), utcNine);
    for (const char* text : {"", "2004-03-05 10:00:00", "2004-03-05 10:00:00 +01:00", "2004-02-30 10:00:00 +0100",
             "2004-03-05 24:00:00 +0100", "2004-03-05T10:00:00 +0100", "2004-03-05 10:00:00 *0100",
             "2004-03-05 10:00:00 +0160", "20a4-03-05 10:00:00 +0100", "2004-03-05 10:00:00 +0100 "}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(recordDateTime(QString::fromUtf8(text)));
    }
}

// Text is compared as text (case-sensitive, "10" before "9"); equal values fall back to the tie-break text, letter
// case ignored; times compare in time.
TEST(RecordSortColumns, ComparisonRules)
{
    EXPECT_LT(compare(textEntry("10", "x", 0), textEntry("9", "a", 1)), 0);
    EXPECT_LT(compare(textEntry("B", "z", 0), textEntry("a", "a", 1)), 0);
    EXPECT_LT(compare(textEntry("same", "Alpha", 0), textEntry("same", "beta", 1)), 0);
    EXPECT_EQ(compare(textEntry("same", "ALPHA", 0), textEntry("same", "alpha", 1)), 0);
    EXPECT_GT(compare(textEntry("same", "gamma", 0), textEntry("same", "Beta", 1)), 0);

    SortEntry early{SortValue{QString(), 1000, true}, "z", 0};
    SortEntry late{SortValue{QString(), 2000, true}, "a", 1};
    EXPECT_LT(compare(early, late), 0);
    late.value.time = 1000;
    EXPECT_GT(compare(early, late), 0);
}

TEST(RecordSortColumns, OnlyTheDateColumnsInvertTheDirection)
{
    for (int column = 0; column < kColumnCount; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(invertsAscending(column), column == 12 || column == 15 || column == 16);
    }
}

TEST(RecordSortColumns, SortedIndexesRunFromFirstOrLastEntry)
{
    std::vector<SortEntry> entries{
        textEntry("b", "b", 0), textEntry("a", "a", 1), textEntry("c", "c", 2), textEntry("a", "a", 3)};
    EXPECT_EQ(sortedItemIndexes(entries, true), (QList<std::uint32_t>{1, 3, 0, 2}));
    EXPECT_EQ(sortedItemIndexes(entries, false), (QList<std::uint32_t>{2, 0, 3, 1}));
    std::vector<SortEntry> none;
    EXPECT_TRUE(sortedItemIndexes(none, true).isEmpty());
}

TEST(RecordSortColumns, DictionaryFormKeepsTextsAndTimes)
{
    const SortEntry text = textEntry("value", "tie", 9);
    const QVariantMap dictionary = toDictionary(text);
    EXPECT_EQ(dictionary.value(kSortString).toString(), "value");
    EXPECT_EQ(dictionary.value(kSecondarySorting).toString(), "tie");
    EXPECT_EQ(dictionary.value(kItemIndex).toUInt(), 9u);
    EXPECT_EQ(compare(fromDictionary(dictionary), text), 0);

    const SortEntry time{SortValue{QString(), 1'234'000, true}, "tie", 4};
    const QVariantMap timeDictionary = toDictionary(time);
    EXPECT_EQ(timeDictionary.value(kSortString).typeId(), QMetaType::QDateTime);
    const SortEntry back = fromDictionary(timeDictionary);
    EXPECT_TRUE(back.value.isTime);
    EXPECT_EQ(back.value.time, 1'234'000);
    EXPECT_EQ(back.itemIndex, 4u);
}

// However the entries are sorted inside, the order is that of the comparison rules, with equal entries in their
// original order: texts with long common prefixes, equal texts of different lengths, letters outside ASCII and
// surrogate pairs, and times.
TEST(RecordSortColumns, SortedOrderFollowsTheComparisonRules)
{
    std::mt19937 random(20240305);
    const QStringList pieces{"a", "A", "b", "0", "9", "10", "https://www.", "\u00e9", "\u00c9", "\U0001F600", "\uFB01",
        "\u212A", "k", "K", QString(QChar(0))};
    const auto text = [&](int maxPieces) {
        QString value;
        const int count = std::uniform_int_distribution<int>(0, maxPieces)(random);
        for (int i = 0; i < count; ++i)
            value += pieces.at(std::uniform_int_distribution<int>(0, int(pieces.size()) - 1)(random));
        return value;
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const bool times = round % 5 == 0;
        std::vector<SortEntry> entries;
        for (std::uint32_t i = 0; i < 300; ++i) {
            SortEntry entry;
            entry.itemIndex = i;
            if (times) {
                entry.value.isTime = true;
                entry.value.time = std::uniform_int_distribution<qint64>(-3, 3)(random) * 1000;
            } else {
                entry.value.text = text(round % 2 ? 3 : 8);
            }
            entry.secondary = text(round % 3 ? 2 : 7);
            entries.push_back(entry);
        }
        std::vector<SortEntry> expected = entries;
        std::stable_sort(
            expected.begin(), expected.end(), [](const SortEntry& a, const SortEntry& b) { return compare(a, b) < 0; });
        QList<std::uint32_t> order;
        for (const SortEntry& entry : expected)
            order.append(entry.itemIndex);
        EXPECT_EQ(sortedItemIndexes(entries, true), order);
        std::reverse(order.begin(), order.end());
        EXPECT_EQ(sortedItemIndexes(entries, false), order);
    }
}
