#include "facade/SmartListEntries.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QDateTime entryTimeAt(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}

QVariantList indexes(std::initializer_list<qsizetype> values)
{
    QVariantList list;
    for (const qsizetype value : values)
        list.append(QVariant::fromValue(value));
    return list;
}

} // namespace

TEST(SmartListEntries, EnteringReplacesTheIdsEarlierDate)
{
    QVariantMap list{{"1", entryTimeAt(100)}, {"2", entryTimeAt(200)}};
    SmartListEntries::enter(list, "1", entryTimeAt(300));
    EXPECT_EQ(list, (QVariantMap{{"1", entryTimeAt(300)}, {"2", entryTimeAt(200)}}));
    // No capacity: the list grows.
    SmartListEntries::enter(list, "3", entryTimeAt(400));
    EXPECT_EQ(SmartListEntries::ids(list), (QStringList{"1", "2", "3"}));
}

TEST(SmartListEntries, AFullListGivesUpItsEarliestEntry)
{
    QVariantMap list{{"1", entryTimeAt(300)}, {"2", entryTimeAt(100)}, {"3", entryTimeAt(200)}};
    SmartListEntries::enter(list, "4", entryTimeAt(400), 3);
    EXPECT_EQ(SmartListEntries::ids(list), (QStringList{"1", "3", "4"}));

    // Among equal dates the first in key order goes.
    QVariantMap ties{{"a", entryTimeAt(100)}, {"b", entryTimeAt(100)}, {"c", entryTimeAt(50)}};
    SmartListEntries::enter(ties, "d", entryTimeAt(500), 3);
    EXPECT_EQ(SmartListEntries::ids(ties), (QStringList{"a", "b", "d"}));
    SmartListEntries::enter(ties, "e", entryTimeAt(600), 3);
    EXPECT_EQ(SmartListEntries::ids(ties), (QStringList{"b", "d", "e"}));

    // An id already present makes its own room.
    SmartListEntries::enter(ties, "b", entryTimeAt(700), 3);
    EXPECT_EQ(SmartListEntries::ids(ties), (QStringList{"b", "d", "e"}));
    EXPECT_EQ(ties.value("b").toDateTime(), entryTimeAt(700));
}

TEST(SmartListEntries, StoredListsKeepOnlyDates)
{
    EXPECT_FALSE(SmartListEntries::fromStored(QVariant()));
    EXPECT_FALSE(SmartListEntries::fromStored(QVariantList{entryTimeAt(1)}));
    EXPECT_FALSE(SmartListEntries::fromStored(QStringLiteral("text")));
    const auto list =
        SmartListEntries::fromStored(QVariantMap{{"1", entryTimeAt(10)}, {"2", QStringLiteral("yesterday")}, {"3", 5}});
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, (QVariantMap{{"1", entryTimeAt(10)}}));
}

TEST(SmartListEntries, ForgettingAnIndexRenumbersTheLaterOnes)
{
    QVariantList mostViewed = indexes({4, 3, 7, 1});
    SmartListEntries::forgetItemIndex(mostViewed, 3);
    EXPECT_EQ(mostViewed, indexes({3, 6, 1}));
    SmartListEntries::forgetItemIndex(mostViewed, 9);
    EXPECT_EQ(mostViewed, indexes({3, 6, 1}));
    SmartListEntries::forgetItemIndex(mostViewed, 0);
    EXPECT_EQ(mostViewed, indexes({2, 5, 0}));
}
