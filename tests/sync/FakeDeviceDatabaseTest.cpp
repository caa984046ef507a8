#include "support/FakeDeviceDatabase.h"

#include <gtest/gtest.h>

// The merge engine's tests see a device database only through the interface: the fake must record each call with
// the items' identities and answer in order from its table, then with the empty answer.
TEST(FakeDeviceDatabaseTest, RecordsCallsAndAnswersFromItsTable)
{
    FakeDeviceDatabase fake;
    fake.answers.insert(QStringLiteral("addRecord"), {DeviceDatabase::kStatementFailed});
    fake.answers.insert(QStringLiteral("readAllEditedCategoriesFromDB"), {QStringList{QStringLiteral("A")}});
    const auto category = std::make_shared<TSNCategory>();
    category->setMCategoryUID(QStringLiteral("A"));
    fake.categories.insert(QStringLiteral("A"), category);
    DeviceDatabase& db = fake;
    auto record = std::make_shared<TSNRecord>();
    record->setMDUID(77);
    EXPECT_EQ(db.addRecord(record), DeviceDatabase::kStatementFailed);
    EXPECT_EQ(db.addRecord(nullptr), DeviceDatabase::kDone);
    EXPECT_EQ(db.readAllEditedCategoriesFromDB(), QStringList{QStringLiteral("A")});
    EXPECT_TRUE(db.readAllEditedCategoriesFromDB().isEmpty());
    EXPECT_EQ(db.categoryWithUID(QStringLiteral("A")), category);
    db.updateTimeStampInDeletedTypes(5.5, QStringLiteral("T"));
    const auto made = db.createRecordFromDefaultDictionary({{kRecordCategoryUID, QStringLiteral("A")}});
    EXPECT_EQ(made->mCategory(), category);
    EXPECT_EQ(made->mType(), TSNType::UnfiledType());
    EXPECT_EQ(fake.operations(),
        (QStringList{"addRecord", "addRecord", "readAllEditedCategoriesFromDB", "readAllEditedCategoriesFromDB",
            "categoryWithUID", "updateTimeStampInDeletedTypes", "createRecordFromDefaultDictionary"}));
    EXPECT_EQ(fake.callsOf(QStringLiteral("addRecord")), (std::vector<QVariantList>{{qint64(77)}, {QVariant()}}));
    EXPECT_EQ(fake.callsOf(QStringLiteral("updateTimeStampInDeletedTypes")),
        (std::vector<QVariantList>{{5.5, QStringLiteral("T")}}));
}
