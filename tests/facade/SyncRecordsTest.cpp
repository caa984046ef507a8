#include "TypeCategoryFixture.h"

#include "portable/TessarinDatabaseFormat.h"

namespace {

class SyncRecordsTest : public TypeCategoryFixture {
protected:
    std::uint32_t idOf(const QString& title) { return recordTitled(title)->value(kRecordUniqueID).toUInt(); }
};

} // namespace

TEST_F(SyncRecordsTest, MatchingByRecordIDReachesDeletedRecordsButNeverLocalOnlyOnes)
{
    addRecord(QStringLiteral("Bank"), kInsuranceUID, kBusinessUID);
    addRecord(QStringLiteral("Mail"), kWebLoginsUID, kBusinessUID);
    addRecord(QStringLiteral("Here only"), kWebLoginsUID, kBusinessUID,
        {{kRecordIsLocalOnly, 1}, {kRecordFlags, int(kDBAttrLocalOnly)}});
    const std::uint32_t bank = idOf(QStringLiteral("Bank"));
    const std::uint32_t mail = idOf(QStringLiteral("Mail"));
    const std::uint32_t localOnly = idOf(QStringLiteral("Here only"));

    EXPECT_EQ(wrapper().seacrchIndexFroRecordWithDuid(mail), 1u);
    EXPECT_TRUE(wrapper().doesRecordExistWithDUID(bank));
    EXPECT_TRUE(wrapper().doesRecordExist(QVariantMap{{kRecordUniqueID, QString::number(mail)}}));
    // The list finds a local-only record; the stored records a peer can match never do.
    EXPECT_EQ(wrapper().seacrchIndexFroRecordWithDuid(localOnly), 2u);
    EXPECT_FALSE(wrapper().doesRecordExistWithDUID(localOnly));
    EXPECT_FALSE(wrapper().doesRecordExist(QVariantMap{{kRecordUniqueID, localOnly}}));
    // No id, or one that is no number, is not found.
    EXPECT_FALSE(wrapper().doesRecordExist(QVariantMap{{kItemUID, QStringLiteral("00AB00CD12345678")}}));
    EXPECT_FALSE(wrapper().doesRecordExist(QVariantMap{{kRecordUniqueID, QStringLiteral("twelve")}}));

    // A record removed here stays matchable, but leaves the list.
    ASSERT_EQ(wrapper().removeItemAtIndex(0, false), FacadeResult::Success);
    EXPECT_TRUE(wrapper().doesRecordExistWithDUID(bank));
    EXPECT_EQ(wrapper().seacrchIndexFroRecordWithDuid(bank), TessarinDataBaseWrapper::kNoRecordIndex);
    EXPECT_EQ(wrapper().seacrchIndexFroRecordWithDuid(mail), 0u);
}

TEST_F(SyncRecordsTest, ALiveRecordIsPreferredToADeletedOneWithTheSameID)
{
    addRecord(QStringLiteral("Bank"), kInsuranceUID, kBusinessUID);
    const std::uint32_t bank = idOf(QStringLiteral("Bank"));
    ASSERT_EQ(wrapper().removeItemAtIndex(0, false), FacadeResult::Success);
    // The peer sends the record back: a live copy after the deleted one in the table.
    QVariantMap again = recordDictionary(QStringLiteral("Bank again"), kInsuranceUID, kBusinessUID);
    again.insert(kRecordUniqueID, bank);
    again.insert(kItemUID, QStringLiteral("00AB00CD12345678"));
    ASSERT_NE(Access::createNewRecord(wrapper(), again), nullptr);
    ASSERT_EQ(again.value(kRecordUniqueID).toUInt(), bank);

    const DBRecord* matched = Access::recordWithUDID(wrapper(), bank);
    ASSERT_NE(matched, nullptr);
    EXPECT_EQ(matched->attributes & kDBAttrDeleted, 0);
}
