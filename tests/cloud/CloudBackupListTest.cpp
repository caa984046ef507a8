// Reading the service's backup list: which entry is the master, which are recent, and in what order.
#include "cloud/CloudBackupList.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <string>

namespace {

struct SplitCase {
    const char* name;
    QByteArray list; // the "bkupList" value as JSON
    QString master; // the master's "fid"; empty: none
    QStringList recent; // the recent backups' "fid", in order
};

class BackupListSplitTest : public ::testing::TestWithParam<SplitCase> { };

TEST_P(BackupListSplitTest, TheLockedEntryIsTheMasterAndTheOthersAreRecentInKeyOrder)
{
    const QVariant value = QJsonDocument::fromJson("[" + GetParam().list + "]").toVariant().toList().value(0);
    const std::optional<QVariantMap> list = CloudBackupList::fromAnswer(value);
    ASSERT_TRUE(list);
    const CloudBackupList::Split split = CloudBackupList::split(*list);
    EXPECT_EQ(split.master ? split.master->value("fid").toString() : QString(), GetParam().master);
    QStringList recent;
    for (const QVariant& entry : split.recent)
        recent.append(entry.toMap().value("fid").toString());
    EXPECT_EQ(recent, GetParam().recent);
}

INSTANTIATE_TEST_SUITE_P(Lists, BackupListSplitTest,
    ::testing::Values(SplitCase{"NoLockedId", R"({"0":{"fid":"A"},"1":{"fid":"B"}})", "", {"A", "B"}},
        SplitCase{"LockedIdMatchesNothing", R"({"lockedFileId":"Z","0":{"fid":"A"},"1":{"fid":"B"}})", "", {"A", "B"}},
        SplitCase{
            "Matching", R"({"lockedFileId":"B","0":{"fid":"A"},"1":{"fid":"B"},"2":{"fid":"C"}})", "B", {"A", "C"}},
        SplitCase{"MatchingTwiceTheLastWins",
            R"({"lockedFileId":"B","0":{"fid":"B","recs":"1"},"1":{"fid":"A"},"2":{"fid":"B","recs":"2"}})", "B",
            {"A"}},
        SplitCase{"KeysZeroTwoFour", R"({"0":{"fid":"A"},"2":{"fid":"C"},"4":{"fid":"E"},"5":{"fid":"F"}})", "",
            {"A", "C", "E"}},
        SplitCase{"NonEntriesSkipped", R"({"0":"text","1":[1],"2":{"fid":"C"},"lockedFileId":null})", "", {"C"}},
        SplitCase{"AnArrayNamesNoMaster",
            R"([{"fid":"A"},{"fid":"B"},{"fid":"C"},{"fid":"D"},{"fid":"E"},{"fid":"F"}])", "",
            {"A", "B", "C", "D", "E"}},
        SplitCase{"Empty", R"({})", "", {}}),
    [](const ::testing::TestParamInfo<SplitCase>& testCase) { return std::string(testCase.param.name); });

TEST(BackupListTexts, RecordsAndDatesOfAnEntry)
{
    EXPECT_EQ(CloudBackupList::recordsText({{"recs", "12"}}), QStringLiteral("12 records"));
    // One backup of one record reads in the singular; a count that is no number keeps the plural.
    EXPECT_EQ(CloudBackupList::recordsText({{"recs", 1}}), QStringLiteral("1 record"));
    EXPECT_EQ(CloudBackupList::recordsText({{"recs", "1"}}), QStringLiteral("1 record"));
    EXPECT_EQ(CloudBackupList::recordsText({{"recs", "0"}}), QStringLiteral("0 records"));
    EXPECT_EQ(CloudBackupList::recordsText({{"recs", "x"}}), QStringLiteral("x records"));
    EXPECT_EQ(CloudBackupList::recordsText({}), QString());
    EXPECT_EQ(CloudBackupList::dateText({{"ts", "2020-01-05 8:3:9"}}), QStringLiteral("Jan 05, 2020"));
    EXPECT_EQ(CloudBackupList::dateText({{"ts", "2020-01-05T8:3:9"}}), QString());
    EXPECT_EQ(CloudBackupList::dateText({}), QString());
    EXPECT_FALSE(CloudBackupList::fromAnswer(QVariant(QStringLiteral("list"))));
    EXPECT_FALSE(CloudBackupList::fromAnswer(QVariant()));
}

} // namespace
