#include "sync/HandheldFixture.h"

#include "model/LocalizedNames.h"
#include "platform/AtomicFile.h"
#include "sync/TSNBlackBerryXMLParser.h"

#include <QElapsedTimer>
#include <QFile>

#include <functional>

namespace {

QByteArray handheldDbFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

XmlDbBuilder::Element handheldDbRecord(int unique, const QString& type, const QString& category)
{
    XmlDbBuilder::Record record;
    record.duid = QString::number(unique);
    record.typeUid = type;
    record.categoryUid = category;
    record.values[0] = QStringLiteral("record %1").arg(unique);
    return XmlDbBuilder::record(record);
}

class HandheldDataBaseTest : public HandheldFixture {
protected:
    static inline const QString kUnfiled = QStringLiteral("0000000000000000");

    // Two categories and types (the Unfiled ones among them), records in each, flags on some.
    XmlDbBuilder sample()
    {
        XmlDbBuilder file = builder();
        file.items = {
            XmlDbBuilder::with(XmlDbBuilder::category(QStringLiteral("CA"), QStringLiteral("Bank")),
                QStringLiteral("isModified"), QStringLiteral("1")),
            XmlDbBuilder::category(kUnfiled, QStringLiteral("Unfiled")),
            XmlDbBuilder::with(XmlDbBuilder::category(QStringLiteral("CD"), QStringLiteral("Old")),
                QStringLiteral("isDeleted"), QStringLiteral("1")),
            XmlDbBuilder::with(
                XmlDbBuilder::type(QStringLiteral("TA"), QStringLiteral("Card"), 5, 1, labels(QStringLiteral("l"))),
                QStringLiteral("isModified"), QStringLiteral("Y")),
            XmlDbBuilder::type(kUnfiled, QStringLiteral("Unfiled"), 24, 0, labels(QStringLiteral("u"))),
            XmlDbBuilder::with(
                XmlDbBuilder::type(QStringLiteral("TD"), QStringLiteral("Gone"), 6, 0, labels(QStringLiteral("g"))),
                QStringLiteral("isDeleted"), QStringLiteral("yes")),
            handheldDbRecord(1, QStringLiteral("TA"), QStringLiteral("CA")),
            XmlDbBuilder::with(
                handheldDbRecord(2, kUnfiled, QStringLiteral("CA")), QStringLiteral("isModified"), QStringLiteral("1")),
            XmlDbBuilder::with(
                handheldDbRecord(3, QStringLiteral("TA"), kUnfiled), QStringLiteral("isDeleted"), QStringLiteral("1")),
        };
        return file;
    }
    QVariantMap recordNumbered(int unique)
    {
        for (const QVariant& record : m_db->records())
            if (record.toMap().value(kRecordUniqueID).toInt() == unique)
                return record.toMap();
        return {};
    }
    static QStringList uidsOf(const QVariantList& items)
    {
        QStringList uids;
        for (const QVariant& item : items)
            uids.append(item.toMap().value(kItemUID).toString());
        return uids;
    }
    static QList<int> numbersOf(const QVariantList& numbers)
    {
        QList<int> all;
        for (const QVariant& number : numbers)
            all.append(number.toInt());
        return all;
    }
};

} // namespace

TEST_F(HandheldDataBaseTest, AMissingFileGivesOneAndNoContent)
{
    TSNBBDataBase db;
    EXPECT_EQ(db.initDataBaseWithPath(homePath(QStringLiteral("nowhere.xml"))), TSNBBDataBase::kNotFound);
    EXPECT_TRUE(deepEqual(db.databaseContentCopy(),
        QVariantMap{{kSyncCategories, QVariantList()}, {kSyncTypes, QVariantList()}, {kSyncRecords, QVariantList()}}));
    EXPECT_FALSE(db.isSyncPassworValid());
}

TEST_F(HandheldDataBaseTest, EditedAndDeletedListsComeFromTheFlagsTheHandheldWrote)
{
    ASSERT_EQ(open(sample()), TSNBBDataBase::kDone);
    EXPECT_EQ(m_db->readAllEditedCategoriesFromDB(), QStringList{QStringLiteral("CA")});
    EXPECT_EQ(m_db->readAllEditedTypesFromDB(), QStringList{QStringLiteral("TA")});
    EXPECT_EQ(numbersOf(m_db->readAllEditedRecordsFromDB()), QList<int>{2});
    EXPECT_EQ(m_db->readAllDeletedCategoriesFromDB(), QStringList{QStringLiteral("CD")});
    EXPECT_EQ(m_db->readAllDeletedTypesFromDB(), QStringList{QStringLiteral("TD")});
    EXPECT_EQ(numbersOf(m_db->readAllDeletedRecordsFromDB()), QList<int>{3});

    // A record the merge added carries no flag: it is neither deleted nor in the snapshot's records.
    ASSERT_EQ(m_db->addRecord(QVariantMap{{kRecordUniqueID, 9}}), TSNBBDataBase::kDone);
    EXPECT_EQ(numbersOf(m_db->readAllDeletedRecordsFromDB()), QList<int>{3});
    const QVariantMap snapshot = m_db->databaseContentCopy();
    QList<int> live;
    for (const QVariant& record : snapshot.value(kSyncRecords).toList())
        live.append(record.toMap().value(kRecordUniqueID).toInt());
    EXPECT_EQ(live, (QList<int>{1, 2}));
    EXPECT_EQ(uidsOf(snapshot.value(kSyncCategories).toList()), uidsOf(m_db->categories()));
}

TEST_F(HandheldDataBaseTest, TheSnapshotSharesCategoriesAndTypesButNotItsRecords)
{
    ASSERT_EQ(open(sample()), TSNBBDataBase::kDone);
    const TSNBBDataBase::ContentLists lists = m_db->databaseContentLists();
    lists.types->append(QVariantMap{{kItemUID, QStringLiteral("TN")}});
    lists.categories->append(QVariantMap{{kItemUID, QStringLiteral("CN")}});
    lists.records->append(QVariantMap{{kRecordUniqueID, 77}});
    EXPECT_TRUE(uidsOf(m_db->types()).contains(QStringLiteral("TN")));
    EXPECT_TRUE(uidsOf(m_db->categories()).contains(QStringLiteral("CN")));
    EXPECT_TRUE(recordNumbered(77).isEmpty());
    // The dictionary form is a copy.
    QVariantMap copy = m_db->databaseContentCopy();
    copy.insert(kSyncTypes, QVariantList());
    EXPECT_FALSE(m_db->types().isEmpty());
}

TEST_F(HandheldDataBaseTest, DeletingTypesByUIDSkipsUnknownOnesAndKeepsUnfiled)
{
    ASSERT_EQ(open(sample()), TSNBBDataBase::kDone);
    const QStringList before = uidsOf(m_db->types());
    EXPECT_EQ(m_db->deleteTypesWithUIDS({QStringLiteral("nope")}), TSNBBDataBase::kDone);
    EXPECT_EQ(uidsOf(m_db->types()), before);
    EXPECT_EQ(m_db->deleteTypesWithUIDS({kUnfiled}), TSNBBDataBase::kRefused);
    EXPECT_EQ(uidsOf(m_db->types()), before);
    // The last removal made is the answer.
    EXPECT_EQ(m_db->deleteTypesWithUIDS({kUnfiled, QStringLiteral("TD")}), TSNBBDataBase::kDone);
    EXPECT_FALSE(uidsOf(m_db->types()).contains(QStringLiteral("TD")));
    EXPECT_EQ(m_db->deleteCategoriesWithUIDS({QStringLiteral("nope")}), TSNBBDataBase::kDone);
    EXPECT_EQ(m_db->deleteCategoriesWithUIDS({QStringLiteral("CD"), kUnfiled}), TSNBBDataBase::kRefused);
    EXPECT_EQ(uidsOf(m_db->categories()), (QStringList{QStringLiteral("CA"), kUnfiled}));
}

TEST_F(HandheldDataBaseTest, ReplacingFindsTheItemByItsIdentityOrAddsNothing)
{
    ASSERT_EQ(open(sample()), TSNBBDataBase::kDone);
    const qsizetype count = m_db->records().size();
    EXPECT_EQ(m_db->replaceRecordForMobileDevice(QVariantMap{{kRecordUniqueID, 999}}), TSNBBDataBase::kNotFound);
    EXPECT_EQ(m_db->records().size(), count);
    // The number is compared as a number, whatever its type.
    EXPECT_EQ(
        m_db->replaceRecordForMobileDevice(QVariantMap{{kRecordUniqueID, 2.0}, {fieldKey(0), QStringLiteral("new")}}),
        TSNBBDataBase::kDone);
    EXPECT_EQ(recordNumbered(2).value(fieldKey(0)).toString(), QStringLiteral("new"));
    EXPECT_EQ(m_db->replaceType(QVariantMap{{kItemUID, QStringLiteral("none")}}), TSNBBDataBase::kNotFound);
    EXPECT_EQ(
        m_db->replaceCategory(QVariantMap{{kItemUID, QStringLiteral("CA")}, {kItemName, QStringLiteral("Bank 2")}}),
        TSNBBDataBase::kDone);
    EXPECT_EQ(m_db->categories().value(0).toMap().value(kItemName).toString(), QStringLiteral("Bank 2"));
    EXPECT_EQ(m_db->removeRecordWhileSync(recordNumbered(1)), TSNBBDataBase::kDone);
    EXPECT_TRUE(recordNumbered(1).isEmpty());
}

TEST_F(HandheldDataBaseTest, RemovingCategoriesAndTypesMovesTheirRecordsToUnfiled)
{
    ASSERT_EQ(open(sample()), TSNBBDataBase::kDone);
    EXPECT_EQ(m_db->removeCategory(QVariantMap()), TSNBBDataBase::kRefused);
    EXPECT_EQ(m_db->removeType(QVariantMap{{kItemUID, kUnfiled}}), TSNBBDataBase::kRefused);

    ASSERT_EQ(m_db->removeCategory(m_db->categories().value(0).toMap()), TSNBBDataBase::kDone);
    EXPECT_EQ(uidsOf(m_db->categories()), (QStringList{kUnfiled, QStringLiteral("CD")}));
    // Record 1 keeps its type; record 2, of the Unfiled type, gets that type's name, icon and mask as well.
    const QVariantMap one = recordNumbered(1);
    EXPECT_EQ(one.value(kRecordCategoryUID).toString(), kUnfiled);
    EXPECT_EQ(one.value(kRecordCategory).toString(), LocalizedNames::unfiled());
    EXPECT_EQ(one.value(kRecordTypeUID).toString(), QStringLiteral("TA"));
    EXPECT_FALSE(one.contains(kItemName));
    const QVariantMap two = recordNumbered(2);
    EXPECT_EQ(two.value(kRecordCategoryUID).toString(), kUnfiled);
    EXPECT_EQ(two.value(kItemName).toString(), LocalizedNames::unfiled());
    EXPECT_EQ(two.value(kItemIconID), QVariant(24));
    EXPECT_EQ(two.value(kFieldMask), QVariant(0));

    ASSERT_EQ(m_db->removeType(m_db->types().value(0).toMap()), TSNBBDataBase::kDone);
    EXPECT_EQ(uidsOf(m_db->types()), (QStringList{kUnfiled, QStringLiteral("TD")}));
    for (const int unique : {1, 3}) {
        const QVariantMap record = recordNumbered(unique);
        EXPECT_EQ(record.value(kRecordTypeUID).toString(), kUnfiled) << unique;
        EXPECT_EQ(record.value(kItemIconID), QVariant(24)) << unique;
        EXPECT_EQ(record.value(kItemName).toString(), LocalizedNames::unfiled()) << unique;
    }
}

TEST_F(HandheldDataBaseTest, UnfiledRecordsWithoutOwnLabelsTakeTheUnfiledIcon)
{
    XmlDbBuilder file = sample();
    XmlDbBuilder::Record custom;
    custom.duid = QStringLiteral("5");
    custom.hasCustomFields = QStringLiteral("1");
    custom.customTypeUid = QStringLiteral("X1");
    file.items.push_back(XmlDbBuilder::record(custom));
    ASSERT_EQ(open(file), TSNBBDataBase::kDone);
    EXPECT_EQ(m_db->setIconforUnfiled(), TSNBBDataBase::kDone);
    EXPECT_EQ(recordNumbered(2).value(kItemIconID), QVariant(24));
    EXPECT_FALSE(recordNumbered(5).contains(kItemName));
    EXPECT_EQ(recordNumbered(1).value(kItemIconID), QVariant(5));
}

TEST_F(HandheldDataBaseTest, AttachmentsLocalRecordsAndIdentityComeFromTheRecords)
{
    XmlDbBuilder file = builder();
    XmlDbBuilder::Record withAttachment;
    withAttachment.duid = QStringLiteral("7");
    withAttachment.attachmentName = QStringLiteral("7.tfa");
    withAttachment.attachmentKey = QStringLiteral("key");
    XmlDbBuilder::Record halfAttachment;
    halfAttachment.duid = QStringLiteral("8");
    halfAttachment.attachmentName = QStringLiteral("8.tfa");
    file.items = {XmlDbBuilder::record(withAttachment), XmlDbBuilder::record(halfAttachment)};
    ASSERT_EQ(open(file), TSNBBDataBase::kDone);
    EXPECT_EQ(numbersOf(m_db->readAllRecordsContainingAttachments()), QList<int>{7});
    EXPECT_TRUE(m_db->localRecordsUDIDArray().isEmpty());
    m_db->addRecord(QVariantMap{{kRecordUniqueID, 9}, {kRecordFlags, 0x11}});
    EXPECT_EQ(numbersOf(m_db->localRecordsUDIDArray()), QList<int>{9});
    EXPECT_EQ(m_db->iPhoneUserName(), file.userName);
    EXPECT_EQ(m_db->iPhoneUserID(), file.userId);
    m_hooks.masterPassword = QStringLiteral("master");
    EXPECT_EQ(m_db->passWordForDataBase(), QStringLiteral("master"));
}

// --- Input from the network: every reader error gives no database, through every way in ---

namespace {

struct BadInput {
    const char* name;
    std::function<QByteArray(const QByteArray& good)> make;
};

QByteArray handheldGoodFile()
{
    XmlDbBuilder file;
    file.userMailId = QStringLiteral("Somebody");
    file.items = {XmlDbBuilder::category(QStringLiteral("CA"), QStringLiteral("Bank")),
        handheldDbRecord(1, QStringLiteral("TA"), QStringLiteral("CA"))};
    return file.xml();
}

const BadInput kBadInputs[] = {
    {"truncated", [](const QByteArray& good) { return good.left(good.size() - 20); }},
    {"mismatched_tags",
        [](const QByteArray& good) {
            QByteArray bad = good;
            return bad.replace("</Tessarin6.3>", "</Tessarin>");
        }},
    {"invalid_utf8",
        [](const QByteArray& good) {
            QByteArray bad = good;
            return bad.replace("Bank", "B\xC3\x28nk");
        }},
    {"billion_laughs",
        [](const QByteArray&) {
            QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n";
            for (int level = 1; level <= 9; ++level) {
                bomb += "<!ENTITY lol" + QByteArray::number(level) + " \"";
                for (int i = 0; i < 10; ++i)
                    bomb += "&lol" + (level == 1 ? QByteArray() : QByteArray::number(level - 1)) + ";";
                bomb += "\">\n";
            }
            return bomb + "]>\n<Tessarin6.3><Category Name=\"&lol9;\" UID=\"X\"/></Tessarin6.3>\n";
        }},
    {"external_entity",
        [](const QByteArray&) {
            return QByteArray(
                "<?xml version=\"1.0\"?>\n<!DOCTYPE t [<!ENTITY secret SYSTEM \"file:///etc/hostname\">]>\n"
                "<Tessarin6.3><Category UID=\"X\">&secret;</Category></Tessarin6.3>\n");
        }},
    {"attribute_over_limit",
        [](const QByteArray& good) {
            QByteArray bad = good;
            return bad.replace("Bank", QByteArray(32'769, 'A'));
        }},
    {"file_over_limit", [](const QByteArray& good) { return good + QByteArray(100'000, ' '); }},
    {"empty", [](const QByteArray&) { return QByteArray(); }},
};

class HandheldBadInputTest : public HandheldFixture, public ::testing::WithParamInterface<BadInput> {
protected:
    static TSNBlackBerryXMLParser::Limits limitsFor(const QByteArray& good)
    {
        TSNBlackBerryXMLParser::Limits limits;
        limits.maxFileBytes = good.size() + 40'000;
        return limits;
    }
};

} // namespace

TEST_P(HandheldBadInputTest, GivesOneAndNoContentAndLeavesEverythingElseAlone)
{
    const QByteArray good = handheldGoodFile();
    const QByteArray bad = GetParam().make(good);
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bad), bad.size());
    }
    facade().setMBlackBerryUserName(QStringLiteral("before"));
    TessarinDataBaseWrapper::savePasswordForSync(QStringLiteral("kept"));

    QElapsedTimer timer;
    timer.start();
    TSNBBDataBase db;
    db.setLimits(limitsFor(good));
    EXPECT_EQ(db.initDataBaseWithPath(path()), TSNBBDataBase::kNotFound);
    // Nothing is expanded, fetched or read on after an error, so even the entity bomb ends at once.
    EXPECT_LT(timer.elapsed(), 5'000);
    EXPECT_TRUE(deepEqual(db.databaseContentCopy(),
        QVariantMap{{kSyncCategories, QVariantList()}, {kSyncTypes, QVariantList()}, {kSyncRecords, QVariantList()}}));
    EXPECT_FALSE(db.isSyncPassworValid());
    EXPECT_EQ(handheldDbFileBytes(path()), bad);
    EXPECT_EQ(facade().mBlackBerryUserName(), QStringLiteral("before"));

    TSNBlackBerryXMLParser parser;
    parser.setLimits(limitsFor(good));
    EXPECT_FALSE(parser.parseDocument(bad));
    EXPECT_FALSE(parser.ParseBBXmlFile(path()));
    EXPECT_FALSE(parser.errorString().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Inputs, HandheldBadInputTest, ::testing::ValuesIn(kBadInputs),
    [](const ::testing::TestParamInfo<BadInput>& testCase) { return std::string(testCase.param.name); });

TEST_F(HandheldDataBaseTest, InputsJustWithinTheLimitsAreRead)
{
    XmlDbBuilder file = builder();
    file.items = {XmlDbBuilder::category(QStringLiteral("CA"), QString(32'768, QLatin1Char('A')))};
    const QByteArray xml = file.xml();
    TSNBlackBerryXMLParser::Limits limits;
    limits.maxFileBytes = xml.size();
    TSNBlackBerryXMLParser parser;
    parser.setLimits(limits);
    const std::optional<QVariantMap> content = parser.parseDocument(xml);
    ASSERT_TRUE(content) << parser.errorString().toStdString();
    EXPECT_EQ(content->value(kSyncCategories).toList().size(), 1);
}

// --- Writing: every save goes through a temporary file, and a failed one leaves the old file alone ---

namespace {

struct WriteEntry {
    const char* name;
    std::function<bool(TSNBBDataBase& db, const QVariantMap& content, const QString& path)> write;
};

const WriteEntry kWriteEntries[] = {
    {"database_default_path",
        [](TSNBBDataBase& db, const QVariantMap& content, const QString&) {
            return db.writeNewDatabase(content) == TSNBBDataBase::kDone;
        }},
    {"database_with_path",
        [](TSNBBDataBase& db, const QVariantMap& content, const QString& path) {
            return db.writeNewDatabase(content, path) == TSNBBDataBase::kDone;
        }},
    {"parser",
        [](TSNBBDataBase&, const QVariantMap& content, const QString& path) {
            return TSNBlackBerryXMLParser().readPlist(content, path);
        }},
};

class HandheldWriteTest : public HandheldFixture, public ::testing::WithParamInterface<WriteEntry> {
protected:
    void TearDown() override
    {
        AtomicFile::setFaultInjectorForTesting({});
        HandheldFixture::TearDown();
    }
};

} // namespace

TEST_P(HandheldWriteTest, AFailedWriteAnswersFailureAndLeavesTheOldFileByteIdentical)
{
    XmlDbBuilder file = builder();
    file.items = {XmlDbBuilder::category(QStringLiteral("CA"), QStringLiteral("Bank"))};
    ASSERT_EQ(open(file), TSNBBDataBase::kDone);
    const QByteArray before = handheldDbFileBytes(path());
    const QVariantMap content = m_db->databaseContentCopy();

    AtomicFile::setFaultInjectorForTesting([](const QString&) { return true; });
    EXPECT_FALSE(GetParam().write(*m_db, content, path()));
    EXPECT_EQ(handheldDbFileBytes(path()), before);

    AtomicFile::setFaultInjectorForTesting({});
    EXPECT_TRUE(GetParam().write(*m_db, content, path()));
    TSNBBDataBase again;
    ASSERT_EQ(again.initDataBaseWithPath(path()), TSNBBDataBase::kDone);
    EXPECT_TRUE(deepEqual(again.categories(), m_db->categories()));
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, HandheldWriteTest, ::testing::ValuesIn(kWriteEntries),
    [](const ::testing::TestParamInfo<WriteEntry>& testCase) { return std::string(testCase.param.name); });

TEST_F(HandheldDataBaseTest, AValueTheFileCannotCarryFailsTheWrite)
{
    TSNBlackBerryXMLParser writer;
    EXPECT_FALSE(writer.readPlist(
        {{kSyncCategories, QVariantList{QVariantMap{{kItemName, QStringLiteral("bell\x07")}}}}}, path()));
    EXPECT_FALSE(QFile::exists(path()));
    // Enciphered, the same value is hexadecimal digits and is written.
    writer.setPasswordEnabled(true);
    writer.setPasswordString(QStringLiteral("p"));
    EXPECT_TRUE(writer.readPlist(
        {{kSyncCategories, QVariantList{QVariantMap{{kItemName, QStringLiteral("bell\x07")}}}}}, path()));
}
