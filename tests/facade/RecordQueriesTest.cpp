#include "RecordsFixture.h"

#include "facade/RecordSortColumns.h"
#include "facade/UserPreferenceKeys.h"
#include "portable/CTessarinDatabase.h"

#include <QTimeZone>

namespace {

QList<std::uint32_t> values(const TKIndexSet& set)
{
    return set.indeces();
}

QDateTime at(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}

const QVariantMap kFavourite{{kRecordFlags, int(kDBAttrFavourite)}};
const QVariantMap kLocalOnly{{kRecordIsLocalOnly, 1}, {kRecordFlags, int(kDBAttrLocalOnly)}};

QVariantMap with(QVariantMap a, const QVariantMap& b)
{
    a.insert(b);
    return a;
}

} // namespace

class RecordQueriesTest : public RecordsFixture {
protected:
    // Stores the record and reads the list again, so its dictionary is the one the file gives.
    void store(const QString& title, const QString& typeUID, const QString& categoryUID, const QVariantMap& extra = {})
    {
        add(title, typeUID, categoryUID, extra);
        wrapper().reloadRecordsFromDB();
    }

    QList<std::uint32_t> query(const QString& categoryUID, const QString& typeUID, const QString& search = "")
    {
        TKIndexSet set;
        EXPECT_EQ(wrapper().itemsOfCategory(categoryUID, typeUID, search, &set), FacadeResult::Success);
        return values(set);
    }

    QStringList sorted(int column, bool ascending)
    {
        TKIndexSet set;
        EXPECT_EQ(wrapper().itemsOfCategory(QString(), QString(), "", column, ascending, &set), FacadeResult::Success);
        return titlesAt(set);
    }

    QStringList sortedFavourites(int column, bool ascending)
    {
        TKIndexSet set;
        EXPECT_EQ(wrapper().favoriteItemsOfCategory(QString(), QString(), "", column, ascending, &set),
            FacadeResult::Success);
        return titlesAt(set);
    }

    // Replaces the smart-list file and makes the facade read it again.
    void useSmartLists(const QVariantMap& lists)
    {
        ASSERT_TRUE(SmartListFile::write(wrapper().getDefaultUser(), lists));
        wrapper().reloadData();
    }

    QVariantMap datesOf(std::initializer_list<std::pair<qsizetype, qint64>> entries)
    {
        QVariantMap list;
        for (const auto& [index, seconds] : entries)
            list.insert(idText(item(index)), at(seconds));
        return list;
    }
};

TEST_F(RecordQueriesTest, CategoryTypeAndSearchSelectRecords)
{
    store("Bank Login", kWebLoginsUID, kBusinessUID, {{fieldKey(1), "alice"}});
    store("Mail", kWebLoginsUID, kPersonalUID);
    store("Car policy", kInsuranceUID, kBusinessUID);

    EXPECT_EQ(query(QString(), QString()), (QList<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(query(kBusinessUID, QString()), (QList<std::uint32_t>{0, 2}));
    EXPECT_EQ(query(QString(), kWebLoginsUID), (QList<std::uint32_t>{0, 1}));
    EXPECT_EQ(query(kBusinessUID, kWebLoginsUID), (QList<std::uint32_t>{0}));
    EXPECT_TRUE(query(kUnknownUID, QString()).isEmpty());

    // Every word must stand in one text of the record.
    EXPECT_EQ(query(QString(), QString(), "bank login"), (QList<std::uint32_t>{0}));
    EXPECT_EQ(query(QString(), QString(), "LOGIN  bank"), (QList<std::uint32_t>{0}));
    EXPECT_TRUE(query(QString(), QString(), "bank alice").isEmpty());
    EXPECT_EQ(query(QString(), QString(), "alice"), (QList<std::uint32_t>{0}));
    EXPECT_EQ(query(QString(), QString(), "   "), (QList<std::uint32_t>{0, 1, 2}));

    TKIndexSet set;
    EXPECT_EQ(wrapper().itemsOfType(kInsuranceUID, &set), FacadeResult::Success);
    EXPECT_EQ(values(set), QList<std::uint32_t>{2});
    EXPECT_EQ(wrapper().itemsOfType(QString(), &set), FacadeResult::BadInput);
    EXPECT_TRUE(values(set).isEmpty());
}

TEST_F(RecordQueriesTest, LocalOnlyRuleBindsTheMainQueriesOnly)
{
    store("Shared", kWebLoginsUID, kBusinessUID, kFavourite);
    store("Here only", kWebLoginsUID, kBusinessUID,
        with(kLocalOnly, {{kRecordFlags, int(kDBAttrFavourite | kDBAttrLocalOnly)}}));
    wrapper().setIsLocalOnlySelected(true);

    EXPECT_EQ(query(QString(), QString()), QList<std::uint32_t>{1});
    EXPECT_EQ(sorted(RecordSortColumns::kFirstFieldColumn, true), QStringList{"Here only"});
    EXPECT_EQ(sortedFavourites(RecordSortColumns::kFirstFieldColumn, true), QStringList{"Here only"});
    TKIndexSet set;
    ASSERT_EQ(wrapper().itemsOfCategorySearchString(kBusinessUID, "", &set), FacadeResult::Success);
    EXPECT_EQ(values(set), (QList<std::uint32_t>{0, 1}));
    ASSERT_EQ(wrapper().favoriteItemsType(QString(), "", &set), FacadeResult::Success);
    EXPECT_EQ(values(set), (QList<std::uint32_t>{0, 1}));

    wrapper().setIsLocalOnlySelected(false);
    EXPECT_EQ(query(QString(), QString()), (QList<std::uint32_t>{0, 1}));
}

TEST_F(RecordQueriesTest, FavouritesAndRecordIds)
{
    store("Plain", kWebLoginsUID, kBusinessUID);
    store("Starred", kWebLoginsUID, kBusinessUID, kFavourite);
    store("Starred too", kInsuranceUID, kPersonalUID, kFavourite);

    TKIndexSet set;
    ASSERT_EQ(wrapper().favoriteItemsType(QString(), "", &set), FacadeResult::Success);
    EXPECT_EQ(values(set), (QList<std::uint32_t>{1, 2}));
    ASSERT_EQ(wrapper().favoriteItemsType(kInsuranceUID, "", &set), FacadeResult::Success);
    EXPECT_EQ(values(set), QList<std::uint32_t>{2});

    const QStringList ids{idText(item(0)), idText(item(2))};
    ASSERT_EQ(wrapper().itemsOfCategorySearchStringInUIDs(QString(), "", ids, &set), FacadeResult::Success);
    EXPECT_EQ(values(set), (QList<std::uint32_t>{0, 2}));
    ASSERT_EQ(wrapper().itemsOfCategorySearchStringInUIDs(QString(), "", ids, &set, true), FacadeResult::Success);
    EXPECT_EQ(values(set), QList<std::uint32_t>{2});
    ASSERT_EQ(wrapper().itemsOfCategorySearchStringInUIDs(kBusinessUID, "", ids, &set), FacadeResult::Success);
    EXPECT_EQ(values(set), QList<std::uint32_t>{0});
}

TEST_F(RecordQueriesTest, IconColumnSortsIconNumbersAsText)
{
    store("nine", kWebLoginsUID, kBusinessUID, {{kItemIconID, 9}});
    store("ten", kWebLoginsUID, kBusinessUID, {{kItemIconID, 10}});
    store("twenty-four", kWebLoginsUID, kBusinessUID, {{kItemIconID, 24}});
    EXPECT_EQ(sorted(RecordSortColumns::kIconColumn, true), (QStringList{"ten", "twenty-four", "nine"}));
    EXPECT_EQ(sorted(RecordSortColumns::kIconColumn, false), (QStringList{"nine", "twenty-four", "ten"}));
}

TEST_F(RecordQueriesTest, EqualValuesAreOrderedByFirstFieldIgnoringCase)
{
    for (const char* title : {"beta", "Alpha", "GAMMA", "delta"})
        store(title, kWebLoginsUID, kBusinessUID, {{fieldKey(1), QString("same")}});
    EXPECT_EQ(sorted(4, true), (QStringList{"Alpha", "beta", "delta", "GAMMA"}));
    EXPECT_EQ(sorted(4, false), (QStringList{"GAMMA", "delta", "beta", "Alpha"}));
    // Names of types and categories, lower-cased.
    store("zulu", kInsuranceUID, kPersonalUID);
    EXPECT_EQ(sorted(RecordSortColumns::kTypeColumn, true), (QStringList{"zulu", "Alpha", "beta", "delta", "GAMMA"}));
    EXPECT_EQ(sorted(RecordSortColumns::kCategoryColumn, false).first(), "zulu");
}

// The full query lists the dates newest first when asked for ascending order; the favourites query does not.
TEST_F(RecordQueriesTest, DateColumnOrder)
{
    store("2004", kWebLoginsUID, kBusinessUID, with(kFavourite, {{fieldKey(9), "2004-03-05 10:00:00 +0100"}}));
    store("2010", kWebLoginsUID, kBusinessUID, with(kFavourite, {{fieldKey(9), "2010-01-01 00:00:00 +0000"}}));
    store("2007", kWebLoginsUID, kBusinessUID, with(kFavourite, {{fieldKey(9), "2007-06-01 00:00:00 -0500"}}));
    EXPECT_EQ(sorted(RecordSortColumns::kDateModifiedColumn, true), (QStringList{"2010", "2007", "2004"}));
    EXPECT_EQ(sorted(RecordSortColumns::kDateModifiedColumn, false), (QStringList{"2004", "2007", "2010"}));
    EXPECT_EQ(sortedFavourites(RecordSortColumns::kDateModifiedColumn, true), (QStringList{"2004", "2007", "2010"}));
}

TEST_F(RecordQueriesTest, RecentlyViewedAndAddedColumns)
{
    for (const char* title : {"never", "long ago", "lately"})
        store(title, kWebLoginsUID, kBusinessUID, kFavourite);
    useSmartLists({{kRecentViewedTypeInformation, datesOf({{1, 1'500'000'000}, {2, 1'700'000'000}})},
        {kRecentAddedTypeInformation, datesOf({{0, 1'700'000'000}, {1, 1'600'000'000}, {2, 1'650'000'000}})}});

    EXPECT_EQ(sorted(RecordSortColumns::kRecentlyViewedColumn, true), (QStringList{"lately", "long ago", "never"}));
    EXPECT_EQ(sorted(RecordSortColumns::kRecentlyViewedColumn, false), (QStringList{"never", "long ago", "lately"}));
    EXPECT_EQ(
        sortedFavourites(RecordSortColumns::kRecentlyViewedColumn, true), (QStringList{"never", "long ago", "lately"}));
    EXPECT_EQ(sorted(RecordSortColumns::kRecentlyAddedColumn, true), (QStringList{"never", "lately", "long ago"}));
    EXPECT_EQ(
        sortedFavourites(RecordSortColumns::kRecentlyAddedColumn, true), (QStringList{"long ago", "lately", "never"}));
}

TEST_F(RecordQueriesTest, SortEntriesOneByOne)
{
    store("Beta", kWebLoginsUID, kBusinessUID);
    store("alpha", kWebLoginsUID, kBusinessUID, kLocalOnly);
    QVariantList entries;
    wrapper().addSearchItemWithIndex(0, entries, RecordSortColumns::kFirstFieldColumn);
    wrapper().addSearchItemWithIndex(1, entries, RecordSortColumns::kFirstFieldColumn);
    wrapper().addSearchItemWithIndex(2, entries, RecordSortColumns::kFirstFieldColumn);
    wrapper().addSearchItemWithIndex(-1, entries, RecordSortColumns::kFirstFieldColumn);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).toMap().value(RecordSortColumns::kSortString).toString(), "beta");
    EXPECT_EQ(entries.at(1).toMap().value(RecordSortColumns::kItemIndex).toUInt(), 1u);
    EXPECT_GT(TessarinDataBaseWrapper::sortItemArray(entries.at(0).toMap(), entries.at(1).toMap()), 0);

    wrapper().setIsLocalOnlySelected(true);
    entries.clear();
    wrapper().addSearchItemWithIndex(0, entries, RecordSortColumns::kFirstFieldColumn);
    EXPECT_TRUE(entries.isEmpty());
}
