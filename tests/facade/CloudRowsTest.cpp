#include "RecordsFixture.h"

#include "portable/CTessarinDatabase.h"

#include <gtest/gtest.h>

namespace {

// A database whose default set is settled (flag 0), so each case sees only what it flags itself.
class CloudRowsTest : public RecordsFixture {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        ASSERT_EQ(Access::database(wrapper())->clearCloudSyncFlag(), DatabaseStatus::NoError);
    }

    QVariantList records() { return wrapper().readAllNonSyncRecordsFromDB(); }
    QVariantList categories() { return wrapper().readAllNonSyncCategoriesFromDB(); }
    QVariantList types() { return wrapper().readAllNonSyncTypesFromDB(); }
};

TEST_F(CloudRowsTest, NothingFlaggedReadsNothing)
{
    EXPECT_TRUE(records().isEmpty());
    EXPECT_TRUE(categories().isEmpty());
    EXPECT_TRUE(types().isEmpty());
}

TEST_F(CloudRowsTest, RenamedCategoryIsTheOnlyItemRead)
{
    ASSERT_EQ(wrapper().replaceCategory(QStringLiteral("Work"), kBusinessUID), FacadeResult::Success);
    const QVariantList read = categories();
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].toMap().value(kItemUID).toString(), kBusinessUID);
    EXPECT_EQ(read[0].toMap().value(kItemName).toString(), QStringLiteral("Work"));
    EXPECT_EQ(read[0].toMap().value(kItemCloudIsDeleted).toString(), QStringLiteral("0"));
    EXPECT_TRUE(types().isEmpty());
    EXPECT_TRUE(records().isEmpty());
}

TEST_F(CloudRowsTest, TypeLabelsFallBackToTheirKeysAndTheTenthIsTheDate)
{
    QVariantMap type = typeDictionary(QStringLiteral("Bank"), 7, {1, 3});
    type.insert(fieldKey(2), QVariantMap{{kFieldName, QString()}, {kFieldMask, true}});
    type.insert(fieldKey(9), QVariantMap{{kFieldName, QStringLiteral("Stored tenth")}, {kFieldMask, false}});
    ASSERT_NE(Access::createNewTypeFromDict(wrapper(), type, false), nullptr);
    const QVariantList read = types();
    ASSERT_EQ(read.size(), 1);
    const QVariantMap dictionary = read[0].toMap();
    EXPECT_EQ(dictionary.value(fieldKey(2)).toMap().value(kFieldName).toString(), QStringLiteral("Field 3"));
    EXPECT_EQ(dictionary.value(fieldKey(9)).toMap().value(kFieldName).toString(), kDateModLabel);
    EXPECT_EQ(dictionary.value(kFieldMask).toUInt(), 0b101u);
    EXPECT_EQ(dictionary.value(kItemIconID).toInt(), 7);
    EXPECT_EQ(dictionary.value(kItemCloudIsDeleted).toString(), QStringLiteral("0"));
}

TEST_F(CloudRowsTest, RecordReadsWithLineFeedNotesOwnMaskAndDeletedMark)
{
    add(QStringLiteral("Mail"), kUnfiledUIDText, kUnfiledUIDText, {{kRecordNote, QStringLiteral("a\rb")}});
    const QVariantList read = records();
    ASSERT_EQ(read.size(), 1);
    const QVariantMap record = read[0].toMap();
    EXPECT_EQ(record.value(fieldKey(0)).toString(), QStringLiteral("Mail"));
    EXPECT_EQ(record.value(kRecordNote).toString(), QStringLiteral("a\nb"));
    EXPECT_TRUE(record.contains(kFieldMask));
    EXPECT_NE(record.value(kRecordUniqueID).toUInt(), 0u);
    EXPECT_EQ(record.value(kItemCloudIsDeleted).toString(), QStringLiteral("0"));
    EXPECT_FALSE(record.contains(kKeyAttachment));

    ASSERT_EQ(wrapper().removeItemAtIndex(0), FacadeResult::Success);
    const QVariantList afterRemoval = records();
    ASSERT_EQ(afterRemoval.size(), 1);
    EXPECT_EQ(afterRemoval[0].toMap().value(kItemCloudIsDeleted).toString(), QStringLiteral("1"));
}

TEST_F(CloudRowsTest, LocalOnlyRecordTravelsOnceAsADeletion)
{
    add(QStringLiteral("Here only"), kUnfiledUIDText, kUnfiledUIDText, {{kRecordIsLocalOnly, true}});
    DBRecord* item = Access::storedRecordAtIndex(wrapper(), 0);
    ASSERT_EQ(item->kind, kDBKindLocalOnlyRecord);
    if (item->cloudSync != 1)
        Access::database(wrapper())->MakeRecordChangeable(item)->cloudSync = 1;
    const QVariantList first = records();
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].toMap().value(kItemCloudIsDeleted).toString(), QStringLiteral("1"));
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(wrapper().mItems().size(), 1);
}

TEST_F(CloudRowsTest, RecordNumberedZeroGetsANumberInTheReadAndTheStore)
{
    add(QStringLiteral("Numberless"));
    CTessarinDatabase* database = Access::database(wrapper());
    DBRecord* item = database->MakeRecordChangeable(Access::storedRecordAtIndex(wrapper(), 0));
    ASSERT_NE(item, nullptr);
    item->recordNumber = 0;
    const QVariantList read = records();
    ASSERT_EQ(read.size(), 1);
    const std::uint32_t number = read[0].toMap().value(kRecordUniqueID).toUInt();
    EXPECT_NE(number, 0u);
    EXPECT_EQ(Access::storedRecordAtIndex(wrapper(), 0)->recordNumber, number);
}

} // namespace

namespace {

TEST_F(CloudRowsTest, TypeSearchMatchesTheUIDTextExactly)
{
    const QVariantList types = wrapper().types();
    ASSERT_FALSE(types.isEmpty());
    const QString uid = types.first().toMap().value(kItemUID).toString();
    const std::optional<QVariantMap> found = wrapper().searchForTypesWithUid(uid);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->value(kItemName), types.first().toMap().value(kItemName));
    EXPECT_TRUE(found->contains(fieldKey(0))) << "the whole list entry";
    EXPECT_FALSE(wrapper().searchForTypesWithUid(uid.toLower() == uid ? uid + QLatin1Char('0') : uid.toLower()));
    EXPECT_FALSE(wrapper().searchForTypesWithUid(QString()));
    EXPECT_FALSE(wrapper().searchForTypesWithUid(QStringLiteral("00000000000000FF")));
}

} // namespace
