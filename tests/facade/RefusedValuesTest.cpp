// Values the store cannot keep as they are: a text holding U+0000 (stored texts end at a zero byte) is refused by
// every writer of records, categories and types, and the Unfiled category's name is never a second category's.

#include "TypeCategoryFixture.h"

#include "model/LocalizedNames.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kCut = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
// What the store made of such a value before it was refused.
const QString kCutShort = QStringLiteral("ab");

class RefusedValuesTest : public TypeCategoryFixture {
public:
    using TypeCategoryFixture::kInsuranceUID;
    using TypeCategoryFixture::kPersonalUID;

    // The listed record titled "Kept" as a peer would send it changed, stamped later than the stored one.
    QVariantMap keptFromPeer(const QString& key, const QString& value)
    {
        QVariantMap record = recordTitled(QStringLiteral("Kept")).value_or(QVariantMap());
        record.insert(key, value);
        record.insert(kItemTimestamp, 4.0e9);
        record.remove(kKeyAttachment);
        return record;
    }

protected:
    // Every text the lists and records hold, after the database was opened again from its file.
    QStringList everyStoredText()
    {
        reopen();
        QStringList texts;
        for (const QVariant& value : categoryList())
            texts.append(value.toMap().value(kItemName).toString());
        for (const QVariant& value : typeList()) {
            const QVariantMap type = value.toMap();
            texts.append(type.value(kItemName).toString());
            for (int i = 0; i < kFieldCount; ++i)
                texts.append(type.value(fieldKey(i)).toMap().value(kFieldName).toString());
        }
        for (const QVariant& value : wrapper().mItems()) {
            const QVariantMap record = value.toMap();
            for (int i = 0; i < kFieldCount; ++i)
                texts.append(record.value(fieldKey(i)).toString());
            texts.append(record.value(kRecordNote).toString());
            for (const QVariant& field : record.value(kRecordCustomFields).toMap())
                texts.append(field.toMap().value(kFieldName).toString());
        }
        return texts;
    }
};

struct Writer {
    const char* name;
    std::function<FacadeResult(RefusedValuesTest&, TessarinDataBaseWrapper&)> write;
};

// A record dictionary like the fixture's, with one key changed.
QVariantMap recordWith(const QString& key, const QVariant& value)
{
    QVariantMap record{{kRecordTypeUID, kUnfiledUIDText}, {kRecordCategoryUID, kUnfiledUIDText},
        {kRecordNote, QString()}, {fieldKey(0), QStringLiteral("New")}};
    record.insert(key, value);
    return record;
}

QVariantMap typeWith(const QString& name, const QString& secondLabel)
{
    QVariantMap type{{kItemName, name}, {kItemIconID, 5}};
    for (int i = 0; i < kFieldCount; ++i)
        type.insert(fieldKey(i),
            QVariantMap{
                {kFieldName, i == 1 ? secondLabel : QStringLiteral("Label %1").arg(i + 1)}, {kFieldMask, false}});
    return type;
}

QVariantMap ownLabelsWith(const QString& secondLabel)
{
    QVariantMap fields;
    for (int i = 0; i < kFieldCount; ++i)
        fields.insert(fieldKey(i),
            QVariantMap{{kFieldName, i == 1 ? secondLabel : QStringLiteral("Own %1").arg(i + 1)}, {kFieldMask, false}});
    return fields;
}

class ZeroCharacterTest : public RefusedValuesTest, public ::testing::WithParamInterface<Writer> { };

TEST_P(ZeroCharacterTest, IsRefusedAndNothingOfItIsStored)
{
    addRecord(QStringLiteral("Kept"), kWebLoginsUID, kBusinessUID);
    if (HasFatalFailure())
        return;
    const QStringList before = everyStoredText();

    EXPECT_EQ(GetParam().write(*this, wrapper()), FacadeResult::BadInput);

    const QStringList after = everyStoredText();
    EXPECT_FALSE(after.contains(kCutShort));
    EXPECT_FALSE(after.contains(kCut));
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Writers, ZeroCharacterTest,
    ::testing::Values(Writer{"addNewItemField",
                          [](RefusedValuesTest&, TessarinDataBaseWrapper& facade) {
                              return facade.addNewItem(recordWith(fieldKey(1), kCut));
                          }},
        Writer{"addNewItemNote",
            [](RefusedValuesTest&, TessarinDataBaseWrapper& facade) {
                return facade.addNewItem(recordWith(kRecordNote, kCut));
            }},
        Writer{"addNewItemOwnLabel",
            [](RefusedValuesTest&, TessarinDataBaseWrapper& facade) {
                return facade.addNewItem(recordWith(kRecordCustomFields, ownLabelsWith(kCut)));
            }},
        Writer{"replaceItem",
            [](RefusedValuesTest& test, TessarinDataBaseWrapper& facade) {
                QVariantMap record = test.keptFromPeer(fieldKey(2), kCut);
                record.remove(kItemTimestamp);
                return facade.replaceItem(record, 0);
            }},
        Writer{"addRecordWithDictionary",
            [](RefusedValuesTest&, TessarinDataBaseWrapper& facade) {
                QVariantMap record = recordWith(fieldKey(1), kCut);
                record.insert(kItemUID, QStringLiteral("00AB00CD12345678"));
                record.insert(kRecordUniqueID, 0x7777u);
                return facade.addRecordWithDictionary(record);
            }},
        Writer{"replaceRecordWithDictionary",
            [](RefusedValuesTest& test, TessarinDataBaseWrapper& facade) {
                return facade.replaceRecordWithDictionary(test.keptFromPeer(fieldKey(1), kCut));
            }},
        Writer{"addCategory",
            [](RefusedValuesTest&, TessarinDataBaseWrapper& facade) {
                QString uid;
                return facade.addCategory(kCut, &uid);
            }},
        Writer{"findOrAddCategory",
            [](RefusedValuesTest&, TessarinDataBaseWrapper& facade) {
                QString uid;
                return facade.findOrAddCategory(kCut, &uid);
            }},
        Writer{"replaceCategory",
            [](RefusedValuesTest&, TessarinDataBaseWrapper& facade) {
                return facade.replaceCategory(kCut, RefusedValuesTest::kPersonalUID);
            }},
        Writer{"addCategoryWithDictionary",
            [](RefusedValuesTest&, TessarinDataBaseWrapper& facade) {
                return facade.addCategoryWithDictionary(
                    QVariantMap{{kItemUID, QStringLiteral("00000000000000C7")}, {kItemName, kCut}});
            }},
        Writer{"addTypeName",
            [](RefusedValuesTest&, TessarinDataBaseWrapper& facade) {
                QString uid;
                return facade.addType(typeWith(kCut, QStringLiteral("Label 2")), &uid);
            }},
        Writer{"addTypeLabel",
            [](RefusedValuesTest&, TessarinDataBaseWrapper& facade) {
                QString uid;
                return facade.addType(typeWith(QStringLiteral("Labelled"), kCut), &uid);
            }},
        Writer{"replaceTypeLabel",
            [](RefusedValuesTest&, TessarinDataBaseWrapper& facade) {
                return facade.replaceType(
                    typeWith(QStringLiteral("Insurance"), kCut), RefusedValuesTest::kInsuranceUID);
            }},
        Writer{"addTypeWithDictionary",
            [](RefusedValuesTest&, TessarinDataBaseWrapper& facade) {
                QVariantMap type = typeWith(QStringLiteral("From peer"), kCut);
                type.insert(kItemUID, QStringLiteral("00000000000000C8"));
                return facade.addTypeWithDictionary(type);
            }},
        Writer{"replaceTypeWithDictionary",
            [](RefusedValuesTest&, TessarinDataBaseWrapper& facade) {
                QVariantMap type = typeWith(QStringLiteral("Insurance"), kCut);
                type.insert(kItemUID, RefusedValuesTest::kInsuranceUID);
                return facade.replaceTypeWithDictionary(type);
            }}),
    [](const ::testing::TestParamInfo<Writer>& writer) { return std::string(writer.param.name); });

TEST_F(RefusedValuesTest, AFileSyncWriteOfARecordWithAZeroCharacterFailsAndSaysSo)
{
    addRecord(QStringLiteral("Kept"), kWebLoginsUID, kBusinessUID);
    if (HasFatalFailure())
        return;
    const QStringList before = everyStoredText();
    QVariantMap cut = keptFromPeer(fieldKey(1), kCut);
    EXPECT_EQ(wrapper().storeRecordsToDB({cut}), FacadeResult::NoNewItem);
    EXPECT_EQ(everyStoredText(), before);
}

// --- The Unfiled category's name ---

// A database without the default set, as a cloud account's first start leaves it.
class WithoutDefaultSetTest : public RefusedValuesTest {
protected:
    void prepareDatabase() override { ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success); }
};

TEST_F(WithoutDefaultSetTest, NoCategoryTakesTheUnfiledNameAndFindingItGivesUnfiled)
{
    const QString unfiled = LocalizedNames::unfiled();
    QString uid = QStringLiteral("not set");
    EXPECT_EQ(wrapper().addCategory(unfiled, &uid), FacadeResult::AlreadyExists);
    EXPECT_TRUE(uid.isEmpty());
    ASSERT_EQ(wrapper().addCategory(QStringLiteral("Travel"), &uid), FacadeResult::Success);
    EXPECT_EQ(wrapper().replaceCategory(unfiled, uid), FacadeResult::AlreadyExists);
    QString found;
    EXPECT_EQ(wrapper().findOrAddCategory(unfiled, &found), FacadeResult::Success);
    EXPECT_EQ(found, kUnfiledUIDText);

    reopen();
    EXPECT_EQ(names(categoryList()).count(unfiled), 1) << names(categoryList()).join(u',').toStdString();
    EXPECT_TRUE(names(categoryList()).contains(QStringLiteral("Travel")));
}

TEST_F(RefusedValuesTest, WithTheDefaultSetTheUnfiledNameIsRefusedTheSameWay)
{
    const QString unfiled = LocalizedNames::unfiled();
    QString uid;
    EXPECT_EQ(wrapper().addCategory(unfiled, &uid), FacadeResult::AlreadyExists);
    EXPECT_EQ(wrapper().replaceCategory(unfiled, kBusinessUID), FacadeResult::AlreadyExists);
    QString found;
    EXPECT_EQ(wrapper().findOrAddCategory(unfiled, &found), FacadeResult::Success);
    EXPECT_EQ(found, kUnfiledUIDText);
}

} // namespace
