// A record shows labels of its own only where they differ from its type's ten field descriptors, whatever else the
// type's entry carries: a type applied from the cloud service keeps its row's deleted mark, mask text and times.
#include "TypeCategoryFixture.h"

namespace {

class RecordOwnLabelsTest : public TypeCategoryFixture {
protected:
    static inline const QString kBoatsUID = QStringLiteral("00AB00CD9ABCDEF0");

    // The type as a download hands it over.
    void addDownloadedType()
    {
        QVariantMap type = typeDictionary(QStringLiteral("Boats"), 12, {3});
        type.insert(kItemUID, kBoatsUID);
        type.insert(kItemCloudIsDeleted, 0);
        type.insert(kFieldMask, QStringLiteral("4"));
        type.insert(kItemTimestamp, 1700000000.0);
        type.insert(kItemIsSyncedWithCloud, 0);
        ASSERT_EQ(wrapper().addTypeWithDictionary(type), FacadeResult::Success);
    }
};

} // namespace

TEST_F(RecordOwnLabelsTest, ARecordOfADownloadedTypeHasOnlyTheLabelsThatDifferAsItsOwn)
{
    addDownloadedType();
    QVariantMap labels = typeDictionary(QStringLiteral("Boats"), 12, {3});
    labels.remove(kItemName);
    labels.remove(kItemIconID);
    labels.insert(fieldKey(1), QVariantMap{{kFieldName, QStringLiteral("Hull number")}, {kFieldMask, false}});
    addRecord(QStringLiteral("Plain"), kBoatsUID, kUnfiledUIDText);
    addRecord(QStringLiteral("Own"), kBoatsUID, kUnfiledUIDText, {{kRecordCustomFields, labels}});

    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(recordTitled(QStringLiteral("Plain")));
        EXPECT_FALSE(recordTitled(QStringLiteral("Plain"))->contains(kRecordCustomFields)) << pass;
        const QVariantList items = wrapper().mItems();
        for (std::uint32_t index = 0; index < std::uint32_t(items.size()); ++index) {
            QVariantMap stored;
            ASSERT_EQ(wrapper().propertiesofItem(index, &stored), FacadeResult::Success);
            if (stored.value(fieldKey(0)) == QStringLiteral("Plain")) {
                EXPECT_FALSE(stored.contains(kRecordCustomFields)) << pass;
            }
        }
        const QVariantMap own = recordTitled(QStringLiteral("Own"))->value(kRecordCustomFields).toMap();
        EXPECT_EQ(own.value(fieldKey(1)).toMap().value(kFieldName).toString(), QStringLiteral("Hull number")) << pass;
        EXPECT_TRUE(own.value(fieldKey(2)).toMap().value(kFieldMask).toBool()) << pass;
        // The same once the file is read again.
        reopen();
    }
}
