#include "RecordsFixture.h"

#include "facade/UserPreferenceKeys.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <QTimeZone>

namespace {

QDateTime listTimeAt(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}

QStringList sortedTexts(QStringList texts)
{
    texts.sort();
    return texts;
}

QList<qsizetype> entries(const QVariantList& list)
{
    QList<qsizetype> values;
    for (const QVariant& entry : list)
        values.append(entry.toLongLong());
    return values;
}

} // namespace

class SmartListsTest : public RecordsFixture {
protected:
    QList<qsizetype> mostViewed() { return entries(TessarinDataBaseWrapperTestAccess::mostViewed(wrapper())); }

    void view(qsizetype index, int times)
    {
        for (int i = 0; i < times; ++i)
            wrapper().addMostViewedRecord(std::int32_t(index), true);
    }

    QVariantMap storedList(const QString& key) { return smartListFile().value_or(QVariantMap()).value(key).toMap(); }
};

TEST_F(SmartListsTest, ViewsAreCountedAndKeptWithTheRecord)
{
    add("a");
    add("b");
    add("c");
    view(1, 1);
    EXPECT_EQ(mostViewed(), QList<qsizetype>{1}) << "entered at the first view";
    view(1, 2);
    EXPECT_EQ(wrapper().getViewCountofRecord(1), 3);
    EXPECT_EQ(item(1).value(kRecordViewedCounter).toInt(), 3);
    EXPECT_EQ(mostViewed(), QList<qsizetype>{1});
    EXPECT_EQ(wrapper().getViewCountofRecord(7), 0);
    wrapper().addMostViewedRecord(-1, true);
    wrapper().addMostViewedRecord(9, true);

    // Nothing else changed, yet the counter reaches the file.
    ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
    reopen();
    EXPECT_EQ(wrapper().getViewCountofRecord(1), 3);
    EXPECT_EQ(mostViewed(), QList<qsizetype>{1}) << "rebuilt from the counters";
}

TEST_F(SmartListsTest, MostViewedPlaceGoesToTheFirstOfTheLeastViewedAtATie)
{
    for (int i = 0; i < 12; ++i)
        add(QStringLiteral("record %1").arg(i));
    const int counts[10] = {5, 6, 5, 7, 7, 7, 7, 7, 7, 7};
    for (int i = 0; i < 10; ++i)
        view(i, counts[i]);
    EXPECT_EQ(mostViewed(), (QList<qsizetype>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    view(10, 4);
    EXPECT_EQ(mostViewed(), (QList<qsizetype>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << "a count of 4 earns no place";
    view(10, 1);
    EXPECT_EQ(mostViewed(), (QList<qsizetype>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    view(11, 5);
    EXPECT_EQ(mostViewed(), (QList<qsizetype>{1, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(SmartListsTest, RemovalRenumbersTheMostViewedList)
{
    for (int i = 0; i < 9; ++i)
        add(QStringLiteral("record %1").arg(i));
    view(3, 1);
    view(4, 1);
    view(7, 1);
    ASSERT_EQ(wrapper().removeItemAtIndex(3), FacadeResult::Success);
    EXPECT_EQ(mostViewed(), (QList<qsizetype>{3, 6}));
    EXPECT_EQ(wrapper().getViewCountofRecord(6), 1);
}

TEST_F(SmartListsTest, MostViewedOrder)
{
    add("delta");
    add("alpha", kUnfiledUIDText, kUnfiledUIDText, {{kRecordFavourite, 1}});
    add("charlie", kUnfiledUIDText, kUnfiledUIDText, {{kRecordFavourite, 1}});
    add("bravo");
    view(0, 1);
    view(2, 2);

    EXPECT_EQ(
        wrapper().mostViewedAllRecordsIndeciesFor("", QString(), QString(), true), (QList<std::uint32_t>{2, 0, 1, 3}));
    EXPECT_EQ(mostViewed(), (QList<qsizetype>{2, 0})) << "sorted by count in place";
    EXPECT_EQ(
        wrapper().mostViewedAllRecordsIndeciesFor("", QString(), QString(), false), (QList<std::uint32_t>{3, 1, 0, 2}));
    EXPECT_EQ(wrapper().mostViewedAllRecordsIndeciesFor("alpha", QString(), QString(), true), QList<std::uint32_t>{1});
    EXPECT_EQ(
        wrapper().mostViewedFavoriteRecordsIndeciesFor("", QString(), QString(), true), (QList<std::uint32_t>{2, 1}));
    EXPECT_EQ(wrapper().mostViewedAllRecordsIndecies(), (QList<std::uint32_t>{2, 0, 1, 3}));

    EXPECT_EQ(wrapper().mostViewedRecordsUIDs(), (QStringList{idText(item(2)), idText(item(0))}));
    EXPECT_EQ(wrapper().mostViewedAllRecordsUIDs(),
        (QStringList{idText(item(2)), idText(item(0)), idText(item(1)), idText(item(3))}));
}

// The file is named after the user, holds the lists that exist, and is where they come from after a reload.
TEST_F(SmartListsTest, SmartListFileSurvivesAReload)
{
    add("first");
    add("second");
    const QString first = idText(item(0));
    const QString second = idText(item(1));
    wrapper().addRecentlyViewedRecord(second);

    const QString file = Paths::preferenceStoreFolder() + "/Stand alone_SmartTypeDetails.plist";
    EXPECT_EQ(wrapper().getDefaultUser(), "Stand alone");
    ASSERT_TRUE(QFileInfo::exists(file));
    const QVariantMap stored = smartListFile().value_or(QVariantMap());
    EXPECT_EQ(stored.keys(), (QStringList{kRecentAddedTypeInformation, kRecentViewedTypeInformation}));
    EXPECT_EQ(storedList(kRecentAddedTypeInformation).keys(), sortedTexts({first, second}));
    // The user's entry has a copy.
    EXPECT_EQ(storedUsers().first().toMap().value(kRecentViewedTypeInformation).toMap().keys(), QStringList{second});

    reopen();
    EXPECT_EQ(wrapper().recentlyAddedTypes(), sortedTexts({first, second}));
    EXPECT_EQ(wrapper().recentlyViewedTypes(), QStringList{second});
    // The file holds no such list: an empty one is started.
    EXPECT_EQ(wrapper().recentlyModifiedTypes(), QStringList());
}

TEST_F(SmartListsTest, FirstAdditionWithoutAFileIsEntered)
{
    ASSERT_FALSE(smartListFile());
    FacadeResult code = kCodeNotSet;
    EXPECT_FALSE(wrapper().recentlyAddedRecordesforUser(wrapper().getDefaultUser(), &code));
    EXPECT_EQ(code, FacadeResult::NoSuchUser);
    add("first");
    EXPECT_EQ(wrapper().recentlyAddedTypes(), QStringList{idText(item(0))});
    EXPECT_EQ(storedList(kRecentAddedTypeInformation).keys(), QStringList{idText(item(0))});
}

TEST_F(SmartListsTest, EnteringAnIdAgainReplacesItsDate)
{
    add("first");
    const QString id = idText(item(0));
    ASSERT_TRUE(SmartListFile::write(wrapper().getDefaultUser(),
        {{kRecentAddedTypeInformation, QVariantMap{{id, listTimeAt(1000)}}},
            {kRecentViewedTypeInformation, QVariantMap{{id, listTimeAt(1000)}, {"12345", listTimeAt(2000)}}}}));
    wrapper().reloadData();

    wrapper().addRecentlyAddedRecord(id);
    wrapper().addRecentlyViewedRecord(id);
    const QDateTime recent = QDateTime::currentDateTimeUtc().addSecs(-60);
    EXPECT_GT(storedList(kRecentAddedTypeInformation).value(id).toDateTime(), recent);
    EXPECT_EQ(storedList(kRecentViewedTypeInformation).size(), 2);
    EXPECT_GT(storedList(kRecentViewedTypeInformation).value(id).toDateTime(), recent);
}

// A removed record leaves every list, also those that were only in the file, and no list is lost on the way.
TEST_F(SmartListsTest, RemovalForgetsTheRecordInEveryList)
{
    add("first");
    add("second");
    const QString first = idText(item(0));
    const QString second = idText(item(1));
    wrapper().addRecentlyViewedRecord(first);
    wrapper().addRecentlyViewedRecord(second);
    reopen();

    ASSERT_EQ(wrapper().removeItemAtIndex(0), FacadeResult::Success);
    EXPECT_EQ(storedList(kRecentAddedTypeInformation).keys(), QStringList{second});
    EXPECT_EQ(storedList(kRecentViewedTypeInformation).keys(), QStringList{second});
    EXPECT_EQ(wrapper().recentlyAddedTypes(), QStringList{second});
}

TEST_F(SmartListsTest, RecentlyModifiedListIsKeptOnlyOnceLoaded)
{
    add("first");
    QVariantMap record = item(0);
    record.insert(fieldKey(1), QStringLiteral("changed"));
    ASSERT_EQ(wrapper().replaceItem(record, 0), FacadeResult::Success);
    EXPECT_FALSE(smartListFile().value_or(QVariantMap()).contains(kRecentModifiedTypeInformation));

    // A list that the file holds is kept up to date.
    QVariantMap lists = smartListFile().value_or(QVariantMap());
    lists.insert(kRecentModifiedTypeInformation, QVariantMap{{"12345", listTimeAt(1000)}});
    ASSERT_TRUE(SmartListFile::write(wrapper().getDefaultUser(), lists));
    wrapper().reloadData();
    EXPECT_EQ(wrapper().recentlyModifiedTypes(), QStringList{"12345"});
    record.insert(fieldKey(1), QStringLiteral("changed again"));
    ASSERT_EQ(wrapper().replaceItem(record, 0), FacadeResult::Success);
    EXPECT_EQ(storedList(kRecentModifiedTypeInformation).keys(), sortedTexts({"12345", idText(record)}));
}

TEST_F(SmartListsTest, ReadersAndSettersOfOtherUsers)
{
    FacadeResult code = kCodeNotSet;
    EXPECT_FALSE(wrapper().recentlyViewedRecordesforUser("nobody", &code));
    EXPECT_EQ(code, FacadeResult::NoSuchUser);
    EXPECT_FALSE(wrapper().getStoredSmartTypesForUserName("../escape"));
    EXPECT_FALSE(wrapper().saveSeparteSmartDetailsForUser("a/b"));
    EXPECT_EQ(wrapper().setrecentlyAddedRecordes({{"1", listTimeAt(5)}}, "nobody"), FacadeResult::NoSuchUser);

    const QString user = wrapper().getDefaultUser();
    EXPECT_EQ(wrapper().setrecentlyAddedRecordes({{"1", listTimeAt(5)}}, user), FacadeResult::Success);
    EXPECT_EQ(storedUsers().first().toMap().value(kRecentAddedTypeInformation).toMap().keys(), QStringList{"1"});

    ASSERT_TRUE(SmartListFile::write(user, {{kRecentViewedTypeInformation, QVariantMap{{"7", listTimeAt(7)}}}}));
    const auto viewed = wrapper().recentlyViewedRecordesforUser(user, &code);
    EXPECT_EQ(code, FacadeResult::Success);
    ASSERT_TRUE(viewed);
    EXPECT_EQ(viewed->keys(), QStringList{"7"});
    EXPECT_FALSE(wrapper().recentlyAddedRecordesforUser(user, &code)) << "the file holds no such list";
    EXPECT_EQ(code, FacadeResult::Success);
}
