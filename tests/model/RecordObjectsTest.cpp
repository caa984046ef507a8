#include "model/AttachmentPathHook.h"
#include "model/MobileDatabaseClock.h"
#include "model/TSNCategory.h"
#include "model/TSNRecord.h"
#include "model/TSNType.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

QVariantMap fieldDescriptor(const QString& name, bool mask)
{
    return {{QStringLiteral("Field_Name"), name}, {QStringLiteral("Mask"), mask}};
}

// A fixed clock, so the objects stamped with the mobile database's time can be told apart from the system's.
class FixedClock : public MobileDatabaseClock {
public:
    double getCurrentTimestamp() override { return 1234.5; }
};

TEST(RecordObjectFactories, CategoryFromDictionaryTrimsAndComesFromServer)
{
    const auto category =
        TSNCategory::createCategoryFromDefaultDictionary({{QStringLiteral("UID"), QStringLiteral(" 00000000000000AB ")},
            {QStringLiteral("Name"), QStringLiteral("\tName ")}});
    EXPECT_EQ(category->mCategoryUID(), QStringLiteral("00000000000000AB"));
    EXPECT_EQ(category->mCategoryName(), QStringLiteral("Name"));
    EXPECT_TRUE(category->mIsFromServer());
    EXPECT_FALSE(category->mIsDeleted());
    EXPECT_EQ(category->timeStamp(), 0.0);

    const auto bare = TSNCategory::createCategoryFromDefaultDictionary({{QStringLiteral("timestamp"), 77.25}});
    EXPECT_TRUE(bare->mCategoryUID().isNull());
    EXPECT_TRUE(bare->mCategoryName().isNull());
    EXPECT_EQ(bare->timeStamp(), 77.25);
}

TEST(RecordObjectFactories, CreateCategoryUsesTheMobileDatabaseClock)
{
    FixedClock clock;
    MobileDatabaseClock* previous = setMobileDatabaseClock(&clock);
    const auto category = TSNCategory::createCategory();
    setMobileDatabaseClock(previous);
    EXPECT_EQ(category->timeStamp(), 1234.5);
    EXPECT_EQ(category->mCategoryUID().size(), 16);
    EXPECT_EQ(category->mCategoryName(), QStringLiteral(""));
    EXPECT_FALSE(category->mCategoryName().isNull());
}

TEST(RecordObjectFactories, TypeFromDictionaryKeepsUIDTrimsNameAndLabels)
{
    QVariantMap dictionary{{QStringLiteral("UID"), QStringLiteral(" 0000000000000012 ")},
        {QStringLiteral("Name"), QStringLiteral(" \tLogins\t ")}, {QStringLiteral("IconID"), 7}};
    for (int i = 1; i <= 9; ++i)
        dictionary.insert(
            QStringLiteral("Field %1").arg(i), fieldDescriptor(QStringLiteral(" Label %1\t").arg(i), i == 3));
    const double before = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    const auto type = TSNType::createTypeFromDefaultDictionary(dictionary);
    const double after = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;

    EXPECT_EQ(type->mTypeUID(), QStringLiteral(" 0000000000000012 "));
    EXPECT_EQ(type->mTypeName(), QStringLiteral("Logins"));
    EXPECT_EQ(type->field(1), QStringLiteral("Label 1"));
    EXPECT_EQ(type->field(9), QStringLiteral("Label 9"));
    EXPECT_TRUE(type->field(10).isNull()) << "a missing field gives a null label";
    EXPECT_EQ(type->mTypeMask(), 4);
    EXPECT_EQ(type->mTypeIconID(), 7);
    EXPECT_TRUE(type->mIsFromServer());
    EXPECT_GE(type->timeStamp(), before);
    EXPECT_LE(type->timeStamp(), after);

    dictionary.insert(QStringLiteral("timestamp"), 42.0);
    dictionary.remove(QStringLiteral("IconID"));
    const auto stamped = TSNType::createTypeFromDefaultDictionary(dictionary);
    EXPECT_EQ(stamped->timeStamp(), 42.0);
    EXPECT_FALSE(stamped->mTypeIconID().has_value());
}

TEST(RecordObjectFactories, SharedObjectsAreOneObjectEach)
{
    EXPECT_EQ(TSNCategory::UnfiledCategory().get(), TSNCategory::UnfiledCategory().get());
    EXPECT_EQ(TSNType::UnfiledType().get(), TSNType::UnfiledType().get());
    EXPECT_EQ(TSNType::dummyType().get(), TSNType::dummyType().get());
    EXPECT_EQ(TSNCategory::dummyCategory().get(), TSNCategory::dummyCategory().get());
    EXPECT_EQ(TSNRecord::dummyRecord().get(), TSNRecord::dummyRecord().get());

    const auto unfiledType = TSNType::UnfiledType();
    EXPECT_EQ(unfiledType->mTypeIconID(), 24);
    EXPECT_EQ(unfiledType->mTypeMask(), 0);
    EXPECT_EQ(unfiledType->mTypeUID(), QStringLiteral("0000000000000000"));
    EXPECT_EQ(unfiledType->mTypeName(), QStringLiteral("Unfiled"));
    EXPECT_EQ(unfiledType->field(10), QStringLiteral("Field 10"));
    EXPECT_EQ(TSNCategory::UnfiledCategory()->mCategoryUID(), QStringLiteral("0000000000000000"));
    EXPECT_EQ(TSNType::dummyType()->mTypeUID(), QStringLiteral("000000000"));
    EXPECT_EQ(TSNType::dummyType()->field(4), QStringLiteral(""));
}

TEST(RecordObjectFactories, FunctionsArraysNameTheTenPositions)
{
    EXPECT_EQ(TSNType::setFunctionsArray().size(), 10);
    EXPECT_EQ(TSNType::setFunctionsArray().at(9), QStringLiteral("setMField10:"));
    EXPECT_EQ(TSNType::getFunctionsArray().at(0), QStringLiteral("mField1"));
    EXPECT_EQ(TSNRecord::setFunctionsArray().at(2), QStringLiteral("setMValue3:"));
    EXPECT_EQ(TSNRecord::getFunctionsArray().at(9), QStringLiteral("mValue10"));
    TSNRecord record;
    record.setValue(11, QStringLiteral("x"));
    EXPECT_TRUE(record.value(11).isNull());
    EXPECT_TRUE(record.value(0).isNull());
}

struct RecordInfoCase {
    const char* name;
    QVariantMap info;
    std::function<void(const TSNRecord&)> check;
};

class RecordFromInfo : public testing::TestWithParam<RecordInfoCase> { };

TEST_P(RecordFromInfo, BuildsTheRecord)
{
    const auto record = TSNRecord::recordFromInfo(GetParam().info);
    GetParam().check(*record);
}

const QVariantMap kCustomFields = [] {
    QVariantMap fields;
    for (int i = 1; i <= 10; ++i)
        fields.insert(
            QStringLiteral("Field %1").arg(i), fieldDescriptor(QStringLiteral(" Own %1").arg(i), i == 1 || i == 10));
    return fields;
}();

INSTANTIATE_TEST_SUITE_P(Table, RecordFromInfo,
    testing::Values(
        RecordInfoCase{"LongDate", {{QStringLiteral("Field 10"), QStringLiteral("January 02, 2015")}},
            [](const TSNRecord& r) { EXPECT_EQ(r.value(10), QStringLiteral("2015-01-02 00:00:00 +0000")); }},
        RecordInfoCase{"ShortDateUnchanged", {{QStringLiteral("Field 10"), QStringLiteral("2015-01-02")}},
            [](const TSNRecord& r) { EXPECT_EQ(r.value(10), QStringLiteral("2015-01-02")); }},
        RecordInfoCase{"ImpossibleDateUnchanged", {{QStringLiteral("Field 10"), QStringLiteral("February 30, 2015")}},
            [](const TSNRecord& r) { EXPECT_EQ(r.value(10), QStringLiteral("February 30, 2015")); }},
        RecordInfoCase{"FavouriteFlag", {{QStringLiteral("FLAGS"), 0x21}},
            [](const TSNRecord& r) {
                EXPECT_EQ(r.favorite(), 1);
                EXPECT_EQ(r.mFlags(), 0x21);
            }},
        RecordInfoCase{"NoFlags", {{QStringLiteral("Field 1"), QStringLiteral("a")}},
            [](const TSNRecord& r) {
                EXPECT_EQ(r.favorite(), 0);
                EXPECT_FALSE(r.mFlags().has_value());
                EXPECT_FALSE(r.hasAttachment());
                EXPECT_EQ(r.value(1), QStringLiteral("a"));
                EXPECT_TRUE(r.value(2).isNull()) << "a missing field is null";
                EXPECT_TRUE(r.mNotes().isNull());
                EXPECT_FALSE(r.mType());
                EXPECT_FALSE(r.mCategory());
                EXPECT_TRUE(r.mRecordUID().isNull());
            }},
        RecordInfoCase{"Attachment",
            {{QStringLiteral("Attachment"),
                QVariantMap{{QStringLiteral("AttacmentName"), QStringLiteral("a.pdf")},
                    {QStringLiteral("Passkey"), QStringLiteral("k")}}}},
            [](const TSNRecord& r) {
                EXPECT_TRUE(r.hasAttachment());
                EXPECT_EQ(r.mAttachmentPassKey(), QStringLiteral("k"));
            }},
        RecordInfoCase{"CustomFields",
            {{QStringLiteral("CustomFields"), kCustomFields}, {QStringLiteral("IconID"), 31}},
            [](const TSNRecord& r) {
                ASSERT_TRUE(r.misCustomized());
                ASSERT_TRUE(r.mRecordCustomType());
                EXPECT_EQ(r.mRecordCustomType()->field(1), QStringLiteral(" Own 1")) << "labels as given";
                EXPECT_EQ(r.mRecordCustomType()->field(10), QStringLiteral(" Own 10"));
                EXPECT_EQ(r.mRecordCustomType()->mTypeMask(), 0x201);
                EXPECT_EQ(r.mRecordCustomType()->mTypeIconID(), 31);
            }},
        RecordInfoCase{"ViewedCounterKeyIsNotRead",
            {{QStringLiteral("RecordViewedCounter"), 5}, {QStringLiteral("RecordUniqueID"), 0x1234},
                {QStringLiteral("UID"), QStringLiteral("00000000000000FF")}, {QStringLiteral("PalmUID"), 9},
                {QStringLiteral("timestamp"), 12.5}, {QStringLiteral("NoteColumn"), QStringLiteral("n")}},
            [](const TSNRecord& r) {
                EXPECT_FALSE(r.mViewCounter().has_value());
                EXPECT_EQ(r.mDUID(), 0x1234u);
                EXPECT_EQ(r.mRecordUID(), QStringLiteral("00000000000000FF"));
                EXPECT_EQ(r.mPalmUID(), 9);
                EXPECT_EQ(r.timeStamp(), 12.5);
                EXPECT_EQ(r.mNotes(), QStringLiteral("n"));
            }},
        RecordInfoCase{"ViewCounter", {{QStringLiteral("View Counter"), 5}},
            [](const TSNRecord& r) { EXPECT_EQ(r.mViewCounter(), 5); }}),
    [](const testing::TestParamInfo<RecordInfoCase>& param) { return std::string(param.param.name); });

std::shared_ptr<TSNType> sampleType()
{
    auto type = TSNType::createType();
    type->setMTypeName(QStringLiteral("Bank"));
    type->setMTypeIconID(5);
    type->setMTypeMask(3);
    type->setField(2, QStringLiteral("PIN"));
    type->setTimeStamp(100.0);
    return type;
}

TEST(RecordCustomType, YesTwiceMakesOneTypeAndYesAfterNoAFreshOne)
{
    TSNRecord record;
    record.setMType(sampleType());
    record.setIsCustomised(true);
    const auto first = record.mRecordCustomType();
    ASSERT_TRUE(first);
    EXPECT_NE(first.get(), record.mType().get());
    EXPECT_NE(first->mTypeUID(), record.mType()->mTypeUID());
    EXPECT_TRUE(first->isEqualToType(*record.mType())) << "a copy of the current type";
    record.setIsCustomised(true);
    EXPECT_EQ(record.mRecordCustomType().get(), first.get());

    record.setIsCustomised(false);
    EXPECT_EQ(record.mRecordCustomType().get(), first.get()) << "NO keeps the custom type";
    record.setIsCustomised(true);
    ASSERT_TRUE(record.mRecordCustomType());
    EXPECT_NE(record.mRecordCustomType()->mTypeUID(), first->mTypeUID());
    record.releaseCustomtype();
    EXPECT_FALSE(record.mRecordCustomType());
}

TEST(RecordCustomType, WithoutTypeCopiesNulls)
{
    TSNRecord record;
    record.setIsCustomised(true);
    const auto custom = record.mRecordCustomType();
    ASSERT_TRUE(custom);
    EXPECT_TRUE(custom->mTypeName().isNull());
    EXPECT_TRUE(custom->field(1).isNull());
    EXPECT_FALSE(custom->mTypeIconID().has_value());
    EXPECT_FALSE(custom->mTypeMask().has_value());
    EXPECT_EQ(custom->timeStamp(), 0.0);
}

TEST(RecordCustomType, FromMacCopiesIntoTheExistingType)
{
    TSNRecord record;
    record.setIsCustomised(true);
    const auto custom = record.mRecordCustomType();
    record.setIsCustomised(false);
    record.setMType(sampleType());
    record.setIsCustomisedFromMAC(true);
    EXPECT_EQ(record.mRecordCustomType().get(), custom.get());
    EXPECT_EQ(custom->mTypeName(), QStringLiteral("Bank"));
}

TEST(TypeEquality, ComparesEverythingButTheUID)
{
    const auto a = sampleType();
    auto b = std::make_shared<TSNType>(*a);
    b->setMTypeUID(QStringLiteral("00000000000000AA"));
    EXPECT_TRUE(a->isEqualToType(*b));

    b->setTimeStamp(100.0 + 1e-6);
    EXPECT_FALSE(a->isEqualToType(*b)) << "any time difference";
    b->setTimeStamp(100.0);

    b->setField(4, QString());
    EXPECT_FALSE(a->isEqualToType(*b));
    auto c = std::make_shared<TSNType>(*b);
    EXPECT_FALSE(b->isEqualToType(*c)) << "a null label never equals, not even a null";

    auto d = std::make_shared<TSNType>(*a);
    d->setMTypeMask(2);
    EXPECT_FALSE(a->isEqualToType(*d));
}

// Answers files in a temporary folder named after the id it is given.
class FolderAttachmentPaths : public AttachmentPathHook {
public:
    explicit FolderAttachmentPaths(QString folder)
        : m_folder(std::move(folder))
    {
    }
    QString completePathToAttachmentsWithRecordUID(const QString& id) override
    {
        asked.push_back(id);
        return m_folder + QLatin1Char('/') + id;
    }
    std::vector<QString> asked;

private:
    QString m_folder;
};

class DeleteAttachment : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_previous = setAttachmentPathHook(&m_paths);
    }
    void TearDown() override { setAttachmentPathHook(m_previous); }
    QString writeFile(const QString& name)
    {
        QFile file(m_folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("cipher");
        return file.fileName();
    }

    QTemporaryDir m_folder;
    FolderAttachmentPaths m_paths{m_folder.path()};
    AttachmentPathHook* m_previous = nullptr;
};

TEST_F(DeleteAttachment, RemovesTheFileOfTheHexadecimalIdAndSetsTheFlag)
{
    const QString file = writeFile(QStringLiteral("1ab2"));
    const QString other = writeFile(QStringLiteral("0"));
    TSNRecord record;
    record.setMDUID(0x1AB2);
    record.setMFlags(0x20);
    record.setMAttachmentName(QStringLiteral("a.pdf"));
    record.setMAttachmentPassKey(QStringLiteral("key"));
    record.deleteAttachmentAndSave();
    EXPECT_EQ(record.mFlags(), 0x28);
    EXPECT_FALSE(record.hasAttachment());
    EXPECT_EQ(record.mAttachmentPassKey(), QStringLiteral(""));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(other));

    // Again: the file is gone already, which is no error.
    record.deleteAttachmentAndSave();
    EXPECT_EQ(record.mFlags(), 0x28);
}

TEST_F(DeleteAttachment, WithoutRecordIdDeletesNoFile)
{
    const QString file = writeFile(QStringLiteral("0"));
    TSNRecord record;
    record.setMAttachmentName(QStringLiteral("a.pdf"));
    record.deleteAttachmentAndSave();
    EXPECT_TRUE(m_paths.asked.empty());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(record.mFlags(), 0x08);
}

TEST(CreateRecord, ManyWithinOneSecondGetDistinctIds)
{
    std::set<std::uint32_t> ids;
    constexpr int kCount = 500;
    const auto first = TSNRecord::createRecord();
    ids.insert(*first->mDUID());
    for (int i = 1; i < kCount; ++i)
        ids.insert(*TSNRecord::createRecord()->mDUID());
    EXPECT_EQ(ids.size(), std::size_t(kCount));
    // Seconds since 2001 of now: the first id is not ahead of the clock (no earlier test made hundreds).
    const double sinceEpoch = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - 978307200.0;
    EXPECT_LE(*first->mDUID(), std::uint32_t(sinceEpoch) + 1000);
    EXPECT_EQ(first->mCategory().get(), TSNCategory::UnfiledCategory().get());
    EXPECT_EQ(first->mType().get(), TSNType::UnfiledType().get());
    EXPECT_EQ(first->timeStamp(), first->creationTimeStamp());
    EXPECT_EQ(first->mFlags(), 0);
    EXPECT_EQ(first->mViewCounter(), 0);
}

TEST(DuplicateRecord, CopiesValuesAndOwnsItsLabels)
{
    auto record = TSNRecord::createRecord();
    record->setValue(1, QStringLiteral("Bank"));
    record->setValue(9, QStringLiteral("nine"));
    record->setMFlags(0x20);
    record->setFavorite(1);
    record->setIsCustomised(true);
    const auto copy = TSNRecord::duplicateRecord(*record);
    EXPECT_EQ(copy->value(1), QStringLiteral("Bank Copy"));
    EXPECT_EQ(copy->value(9), QStringLiteral("nine"));
    EXPECT_EQ(copy->favorite(), 1);
    EXPECT_NE(copy->mDUID(), record->mDUID());
    ASSERT_TRUE(copy->mRecordCustomType());
    EXPECT_NE(copy->mRecordCustomType().get(), record->mRecordCustomType().get());

    EXPECT_TRUE(TSNRecord::isEqualRecord(*record, *record));
    auto same = std::make_shared<TSNRecord>(*record);
    same->setValue(10, QStringLiteral("other date"));
    EXPECT_TRUE(TSNRecord::isEqualRecord(*record, *same)) << "value 10 is not compared";
    same->setValue(9, QStringLiteral("x"));
    EXPECT_FALSE(TSNRecord::isEqualRecord(*record, *same));
}

} // namespace
