#include "sync/MobileDbFixture.h"

#include "facade/DefaultSet.h"
#include "platform/PropertyList.h"

#include <QLocale>

namespace {

class ConversionsFixedClock : public MobileDatabaseClock {
public:
    double getCurrentTimestamp() override { return 4242.5; }
};

// Captures the warning lines written while it lives.
class ConversionsLogCapture {
public:
    ConversionsLogCapture() { m_previous = qInstallMessageHandler(&ConversionsLogCapture::handle); }
    ~ConversionsLogCapture() { qInstallMessageHandler(m_previous); }
    static QStringList& lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text) { lines().append(text); }
    QtMessageHandler m_previous = nullptr;
};

} // namespace

class MobileConversionsTest : public MobileDbFixture {
protected:
    void SetUp() override
    {
        MobileDbFixture::SetUp();
        ASSERT_TRUE(sample().write(path()));
        ASSERT_EQ(m_db.initDataBase(), TSNDataBase::kDone);
    }
    void TearDown() override
    {
        setMobileDatabaseClock(nullptr);
        QLocale::setDefault(QLocale::c());
        DefaultSet::setPathForTesting(QString());
        MobileDbFixture::TearDown();
    }

    TSNDataBase m_db;
};

TEST_F(MobileConversionsTest, RecordRoundTripKeepsEverything)
{
    for (const char* uid : {"D4D4D4D4D4D4D4D4", "E5E5E5E5E5E5E5E5"}) {
        SCOPED_TRACE(uid);
        const auto original = m_db.mRecords().value(QLatin1String(uid));
        original->setValue(10, QStringLiteral("2004-03-05 00:00:00 +0000"));
        const QVariantMap dictionary = m_db.dictionaryFromRecord(*original);
        const auto copy = m_db.createRecordFromDefaultDictionary(dictionary);
        for (int i = 1; i <= 10; ++i)
            EXPECT_EQ(copy->value(i), original->value(i)) << i;
        EXPECT_EQ(copy->mNotes(), original->mNotes());
        EXPECT_EQ(copy->mCategory(), original->mCategory());
        EXPECT_EQ(copy->mType(), original->mType());
        EXPECT_EQ(copy->mAttachmentName(), original->mAttachmentName());
        EXPECT_EQ(copy->mAttachmentPassKey(), original->mAttachmentPassKey());
        EXPECT_EQ(copy->mFlags(), original->mFlags());
        EXPECT_EQ(copy->mViewCounter(), original->mViewCounter());
        EXPECT_EQ(copy->mDUID(), original->mDUID());
        EXPECT_EQ(copy->mPalmUID(), original->mPalmUID());
        EXPECT_EQ(copy->timeStamp(), original->timeStamp());
        EXPECT_FALSE(copy->mIsFromServer());
        ASSERT_EQ(copy->misCustomized(), original->misCustomized());
        EXPECT_EQ(dictionary.contains(QStringLiteral("Attachment")), original->hasAttachment());
        if (original->misCustomized()) {
            for (int i = 1; i <= 10; ++i)
                EXPECT_EQ(copy->mRecordCustomType()->field(i), original->mRecordCustomType()->field(i));
            EXPECT_EQ(copy->mRecordCustomType()->mTypeMask(), original->mRecordCustomType()->mTypeMask());
            EXPECT_EQ(copy->mRecordCustomType()->mTypeIconID(), original->mRecordCustomType()->mTypeIconID());
            EXPECT_FALSE(dictionary.value(QStringLiteral("CustomFields")).toMap().contains(QStringLiteral("Name")));
        } else {
            EXPECT_FALSE(dictionary.contains(QStringLiteral("CustomFields")));
            EXPECT_EQ(dictionary.value(QStringLiteral("IconID")), qint64(7));
        }
    }
}

TEST_F(MobileConversionsTest, TypeAndCategoryDictionaries)
{
    const auto type = m_db.mTypes().value(QString::fromLatin1(kTypeUID));
    ASSERT_EQ(type->mTypeMask(), 5);
    const QVariantMap dictionary = m_db.dictionaryFromType(*type);
    for (int i = 1; i <= 10; ++i) {
        const QVariantMap field = dictionary.value(QStringLiteral("Field %1").arg(i)).toMap();
        EXPECT_EQ(field.value(QStringLiteral("Mask")).toBool(), i == 1 || i == 3) << i;
        EXPECT_EQ(field.value(QStringLiteral("Field_Name")), QStringLiteral("Label %1").arg(i));
    }
    const auto back = m_db.createTypeFromDefaultDictionary(dictionary);
    EXPECT_TRUE(back->isEqualToType(*type));
    EXPECT_TRUE(back->mIsFromServer());
    const auto category = m_db.mCategories().value(QString::fromLatin1(kCategoryUID));
    const auto copy = m_db.createCategoryFromDefaultDictionary(m_db.dictionaryFromCategory(*category));
    EXPECT_EQ(copy->mCategoryUID(), category->mCategoryUID());
    EXPECT_EQ(copy->mCategoryName(), category->mCategoryName());
    EXPECT_EQ(copy->timeStamp(), category->timeStamp());
    EXPECT_TRUE(copy->mIsFromServer());
}

TEST_F(MobileConversionsTest, LongDatesBecomeTheStoredFormInAnyLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("March 05, 2004"), QStringLiteral("2004-03-05 00:00:00 +0000")},
        {QStringLiteral("free text"), QStringLiteral("free text")},
        {QStringLiteral("März 05, 2004"), QStringLiteral("März 05, 2004")},
    };
    for (const auto& [given, stored] : cases) {
        const auto record = m_db.createRecordFromDefaultDictionary({{QStringLiteral("Field 10"), given}});
        EXPECT_EQ(record->value(10), stored);
    }
}

TEST_F(MobileConversionsTest, StoredDatesAreWrittenOutInFullWithTheirZone)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("2004-3-5 1:2:3 +0100"), QStringLiteral("2004-03-05 01:02:03 +0100")},
        {QStringLiteral("2004-03-05 23:59:59 -0930"), QStringLiteral("2004-03-05 23:59:59 -0930")},
        {QStringLiteral("2004-02-30 00:00:00 +0000"), QStringLiteral("2004-02-30 00:00:00 +0000")},
        {QStringLiteral("2004-03-05 24:00:00 +0000"), QStringLiteral("2004-03-05 24:00:00 +0000")},
        {QStringLiteral("2004-003-05 00:00:00 +0000"), QStringLiteral("2004-003-05 00:00:00 +0000")},
        {QStringLiteral("2004-03-05 00:00:00"), QStringLiteral("2004-03-05 00:00:00")},
        {QStringLiteral("2004-03-05 00:00:00 0100"), QStringLiteral("2004-03-05 00:00:00 0100")},
        {QStringLiteral("2004-03-05 00:00:00 +01000"), QStringLiteral("2004-03-05 00:00:00 +01000")},
        {QStringLiteral(" 2004-3-5 1:2:3 +0100"), QStringLiteral(" 2004-3-5 1:2:3 +0100")},
        {QStringLiteral("March 05, 2004"), QStringLiteral("March 05, 2004")},
        {QString(), QString()},
    };
    const auto record = m_db.mRecords().value(QStringLiteral("D4D4D4D4D4D4D4D4"));
    ASSERT_TRUE(record);
    for (const auto& [stored, written] : cases) {
        SCOPED_TRACE(stored.toStdString());
        record->setValue(10, stored);
        EXPECT_EQ(m_db.dictionaryFromRecord(*record).value(QStringLiteral("Field 10")).toString(), written);
    }
}

TEST_F(MobileConversionsTest, MissingKeysKeepTheFactoryValues)
{
    ConversionsFixedClock clock;
    setMobileDatabaseClock(&clock);
    ConversionsLogCapture capture;
    ConversionsLogCapture::lines().clear();
    const auto record =
        m_db.createRecordFromDefaultDictionary({{QStringLiteral("CategoryUID"), QStringLiteral("9999999999999999")},
            {QStringLiteral("Attachment"), QVariantMap{}}});
    EXPECT_EQ(record->timeStamp(), 4242.5);
    EXPECT_EQ(record->mCategory(), TSNCategory::UnfiledCategory());
    EXPECT_EQ(record->mType(), TSNType::UnfiledType());
    EXPECT_FALSE(m_db.dictionaryFromRecord(*record).contains(QStringLiteral("Attachment")));
    const auto category = m_db.createCategoryFromDefaultDictionary({{QStringLiteral("UID"), QStringLiteral("X")}});
    EXPECT_EQ(category->timeStamp(), 4242.5);
    const auto type = m_db.createTypeFromDefaultDictionary({{QStringLiteral("UID"), QStringLiteral("Y")}});
    EXPECT_EQ(type->timeStamp(), 4242.5);
    EXPECT_EQ(ConversionsLogCapture::lines().count(QStringLiteral("there is an error : No timestamp found \n")), 3);
}

TEST_F(MobileConversionsTest, DefaultsStopOrGoOnAtAFailedStore)
{
    auto defaultCount = [](const char* key) { return DefaultSet::read().value(QLatin1String(key)).toList().size(); };
    const qsizetype categories = defaultCount(DefaultSet::kCategories);
    const qsizetype types = defaultCount(DefaultSet::kTypes);
    ASSERT_GE(categories, 2);
    ASSERT_GE(types, 3);
    const qsizetype before = m_db.mCategories().size();
    m_db.sql().failStatementForTesting(2);
    EXPECT_EQ(m_db.addDefaultCatagories(), TSNDataBase::kStatementFailed);
    EXPECT_EQ(m_db.mCategories().size(), before + 1);
    const qsizetype typesBefore = m_db.mTypes().size();
    m_db.sql().failStatementForTesting(2);
    EXPECT_EQ(m_db.addDefaultTypes(), TSNDataBase::kDone);
    EXPECT_EQ(m_db.mTypes().size(), typesBefore + types - 1);
    // Added as from the other database, so no log rows; the mark is cleared afterwards.
    EXPECT_TRUE(rows(QStringLiteral("select * from DATABASEBACKUPTABLE")).empty());
    for (const auto& type : m_db.mTypes())
        EXPECT_FALSE(type->mIsFromServer());

    DefaultSet::setPathForTesting(homePath(QStringLiteral("missing.plist")));
    EXPECT_EQ(m_db.addDefaultCatagories(), TSNDataBase::kDone);
    EXPECT_EQ(m_db.addDefaultTypes(), TSNDataBase::kDone);
}

TEST_F(MobileConversionsTest, InstalledClockStampsObjectsMadeOutsideASyncAndTouchesNoFile)
{
    QFile::remove(path());
    const QStringList listing = homeListing();
    TSNDataBase::installClock();
    const double before = static_cast<double>(TSNDataBase::getCurrentTimestamp().toSecsSinceEpoch()) - 1.0;
    EXPECT_GE(TSNCategory::createCategory()->timeStamp(), before);
    EXPECT_GE(TSNType::createType()->timeStamp(), before);
    EXPECT_GE(TSNRecord::createRecord()->timeStamp(), before);
    EXPECT_EQ(homeListing(), listing);
}
