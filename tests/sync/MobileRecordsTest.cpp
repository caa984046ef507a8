#include "sync/MobileDbFixture.h"

#include "facade/StoredItemKeys.h"
#include "model/AttachmentPathHook.h"

#include <QFile>

namespace {

constexpr char kFirstUID[] = "D4D4D4D4D4D4D4D4";
constexpr char kSecondUID[] = "E5E5E5E5E5E5E5E5";

// The desktop's attachment folder as the facade would name its files.
class RecordsDesktopFolder : public AttachmentPathHook {
public:
    explicit RecordsDesktopFolder(QString folder)
        : m_folder(std::move(folder))
    {
        m_previous = setAttachmentPathHook(this);
    }
    ~RecordsDesktopFolder() override { setAttachmentPathHook(m_previous); }
    QString completePathToAttachmentsWithRecordUID(const QString& id) override
    {
        return m_folder + QLatin1Char('/') + id + QStringLiteral(".tfa");
    }

private:
    QString m_folder;
    AttachmentPathHook* m_previous = nullptr;
};

} // namespace

class MobileRecordsTest : public MobileDbFixture {
protected:
    std::shared_ptr<TSNRecord> record(const char* uid) const
    {
        return m_db->mRecords().value(QString::fromLatin1(uid));
    }
    static std::vector<QStringList> recordRow(const QString& where)
    {
        return rows(QStringLiteral("select * from RECORDSTABLE where %1").arg(where));
    }
    // A new record in the sample's category and type, not yet stored.
    std::shared_ptr<TSNRecord> newRecord(const QString& uid, std::uint32_t unique) const
    {
        auto made = TSNRecord::createRecord();
        made->setMRecordUID(uid);
        made->setMDUID(unique);
        made->setMCategory(m_db->categoryWithUID(QString::fromLatin1(kCategoryUID)));
        made->setMType(m_db->typeWithUID(QString::fromLatin1(kTypeUID)));
        made->setValue(1, QStringLiteral("New"));
        made->setTimeStamp(42.5);
        return made;
    }
};

TEST_F(MobileRecordsTest, AnOwnTypeEqualToTheTypeIsNotWritten)
{
    open(sample());
    auto made = newRecord(QStringLiteral("1111111111111111"), 5001);
    made->setIsCustomised(true); // a copy of the type, equal to it
    ASSERT_TRUE(made->mRecordCustomType());
    EXPECT_EQ(m_db->addRecord(made), TSNDataBase::kDone);
    EXPECT_EQ(rows(QStringLiteral("select HASCUSTOMFIELD, CUSTOMTYPEUID from RECORDSTABLE where DUID = 5001")),
        (std::vector<QStringList>{{QStringLiteral("0"), QStringLiteral("")}}));
    EXPECT_EQ(rows(QStringLiteral("select UID from CUSTOMTYPESTABLE")),
        (std::vector<QStringList>{{QString::fromLatin1(kCustomUID)}}));
    EXPECT_FALSE(made->misCustomized());
    EXPECT_FALSE(made->mRecordCustomType());
    EXPECT_EQ(rows(QStringLiteral("select UID, TABLETYPE, OPTYPE from DATABASEBACKUPTABLE")),
        (std::vector<QStringList>{{QStringLiteral("5001"), QStringLiteral("1"), QStringLiteral("1")}}));

    // One that differs is written with its own row.
    auto own = newRecord(QStringLiteral("2222222222222222"), 5002);
    own->setIsCustomised(true);
    own->mRecordCustomType()->setField(2, QStringLiteral("PIN"));
    own->setMIsFromServer(true);
    EXPECT_EQ(m_db->addRecord(own), TSNDataBase::kDone);
    EXPECT_EQ(rows(QStringLiteral("select HASCUSTOMFIELD, CUSTOMTYPEUID from RECORDSTABLE where DUID = 5002")),
        (std::vector<QStringList>{{QStringLiteral("1"), own->mRecordCustomType()->mTypeUID()}}));
    EXPECT_EQ(rows(QStringLiteral("select FIELD2 from CUSTOMTYPESTABLE where UID = '%1'")
                       .arg(own->mRecordCustomType()->mTypeUID())),
        (std::vector<QStringList>{{QStringLiteral("PIN")}}));
    EXPECT_EQ(rows(QStringLiteral("select * from DATABASEBACKUPTABLE")).size(), 1u); // from the other side: no row
    EXPECT_EQ(m_db->addRecord(nullptr), TSNDataBase::kNoItem);
}

TEST_F(MobileRecordsTest, AddingAStoredUIDOrUniqueNumberKeepsTheRow)
{
    const std::pair<const char*, std::pair<const char*, std::uint32_t>> cases[] = {
        {"same UID", {kFirstUID, 7777}},
        {"same unique number", {"3333333333333333", 1001}},
    };
    for (const auto& [name, key] : cases) {
        SCOPED_TRACE(name);
        open(sample());
        const auto before = rows(QStringLiteral("select * from RECORDSTABLE order by UID"));
        auto made = newRecord(QString::fromLatin1(key.first), key.second);
        EXPECT_EQ(m_db->addRecord(made), TSNDataBase::kDone);
        EXPECT_EQ(rows(QStringLiteral("select * from RECORDSTABLE order by UID")), before);
        EXPECT_EQ(m_db->mRecords().value(made->mRecordUID()), made);
    }
}

TEST_F(MobileRecordsTest, ReplacingFindsTheRowByUniqueNumber)
{
    open(sample());
    const auto mapBefore = m_db->mRecords();
    auto made = newRecord(QStringLiteral("4444444444444444"), 1001);
    made->setMPalmUID(9);
    for (int i = 1; i <= 10; ++i)
        made->setValue(i, QStringLiteral("v%1").arg(i));
    made->setMNotes(QStringLiteral("n"));
    made->setMFlags(2);
    made->setMAttachmentName(QStringLiteral("a"));
    made->setMAttachmentPassKey(QStringLiteral("k"));
    made->setMViewCounter(6);
    made->setMCategory(TSNCategory::UnfiledCategory());
    made->setMIsFromServer(true);
    EXPECT_EQ(m_db->replaceRecordForMobileDevice(made), TSNDataBase::kDone);
    EXPECT_EQ(recordRow(QStringLiteral("DUID = 1001")),
        (std::vector<QStringList>{{QStringLiteral("4444444444444444"), QStringLiteral("1001"), QStringLiteral("9"),
            kUnfiledUIDText, QString::fromLatin1(kTypeUID), "v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9", "v10",
            "n", "0", "", "2", "a", "k", "6", "42.5"}}));
    EXPECT_EQ(m_db->mRecords(), mapBefore);
    EXPECT_EQ(m_db->readAllEditedRecordsFromDB(), (QVariantList{qint64(1001)}));

    // No row for the number: still a success, and recorded as edited.
    auto loose = newRecord(QStringLiteral("5555555555555555"), 8888);
    EXPECT_EQ(m_db->replaceRecordForMobileDevice(loose), TSNDataBase::kDone);
    EXPECT_TRUE(recordRow(QStringLiteral("DUID = 8888")).empty());
    EXPECT_EQ(m_db->readAllEditedRecordsFromDB(), (QVariantList{qint64(1001), qint64(8888)}));
    EXPECT_EQ(rows(QStringLiteral("select OPTYPE from DATABASEBACKUPTABLE where UID = '8888'")),
        (std::vector<QStringList>{{QStringLiteral("2")}}));
    EXPECT_FALSE(m_db->sql().inTransaction());
    EXPECT_EQ(m_db->replaceRecordForMobileDevice(nullptr), TSNDataBase::kNoItem);
}

TEST_F(MobileRecordsTest, RemovingOnThePhoneNeverTouchesTheDesktopsFiles)
{
    open(sample());
    const QString folder = homePath(QStringLiteral("Desktop database/Files"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const RecordsDesktopFolder hook(folder);
    const auto second = record(kSecondUID);
    for (const QString& name : {QString::number(1002, 16), QString::fromLatin1(kSecondUID)}) {
        QFile file(folder + QLatin1Char('/') + name + QStringLiteral(".tfa"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("enciphered " + name.toLatin1());
    }
    const auto folderBytes = [&] {
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            QFile file(folder + QLatin1Char('/') + name);
            file.open(QIODevice::ReadOnly);
            files[name] = file.readAll();
        }
        return files;
    };
    const auto before = folderBytes();
    ASSERT_EQ(before.size(), 2u);

    EXPECT_EQ(m_db->removeRemoteRecordWhileSync(second), TSNDataBase::kDone);
    EXPECT_TRUE(recordRow(QStringLiteral("DUID = 1002")).empty());
    EXPECT_TRUE(rows(QStringLiteral("select * from CUSTOMTYPESTABLE")).empty());
    EXPECT_EQ(second->mAttachmentName(), QStringLiteral(""));
    EXPECT_EQ(second->mAttachmentPassKey(), QStringLiteral(""));
    EXPECT_EQ(second->mFlags(), 0x24 | 0x08);
    EXPECT_FALSE(record(kSecondUID));
    EXPECT_TRUE(m_db->readAllDeletedRecordsFromDB().isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("select * from DATABASEBACKUPTABLE")).empty());
    EXPECT_EQ(folderBytes(), before);
    EXPECT_FALSE(m_db->sql().inTransaction());

    // Without an attachment the flags stay.
    const auto first = record(kFirstUID);
    EXPECT_EQ(m_db->removeRemoteRecordWhileSync(first), TSNDataBase::kDone);
    EXPECT_EQ(first->mFlags(), 0);
    EXPECT_EQ(m_db->removeRemoteRecordWhileSync(nullptr), TSNDataBase::kNoItem);
}

TEST_F(MobileRecordsTest, AttachmentChangesListEachNumberOnceInTheFlaggedPosition)
{
    MobileDbBuilder builder = sample();
    MobileDbBuilder::Record third = builder.records[0];
    third.uid = QStringLiteral("F6F6F6F6F6F6F6F6");
    third.duid = 4000000000; // above the signed 32-bit range
    third.flags = 0x04;
    builder.records.push_back(third);
    open(builder);
    ASSERT_EQ(m_db->addEditedItem(*record(kFirstUID)), TSNDataBase::kDone);
    ASSERT_EQ(m_db->addEditedItem(*record(kSecondUID)), TSNDataBase::kDone);
    const QVariantList numbers = m_db->attachmentModifiedRecordDUIDs();
    ASSERT_EQ(numbers.size(), 3);
    EXPECT_EQ(QSet<quint64>({numbers.at(0).toULongLong(), numbers.at(1).toULongLong()}),
        QSet<quint64>({1002, 4000000000ULL}));
    EXPECT_EQ(numbers.at(2).toULongLong(), 1001u);
    EXPECT_EQ(numbers.at(2).typeId(), QMetaType::ULongLong);
}

TEST_F(MobileRecordsTest, QueryFiltersSortsAndSearches)
{
    MobileDbBuilder builder = sample();
    builder.records[0].values[0] = QStringLiteral("beta");
    builder.records[0].values[9] = QStringLiteral("2004-03-05 10:00:00 +0000");
    builder.records[1].values[0] = QStringLiteral("Alpha");
    builder.records[1].notes = QStringLiteral("Only In Notes");
    MobileDbBuilder::Record third = builder.records[0];
    third.uid = QStringLiteral("F6F6F6F6F6F6F6F6");
    third.duid = 1003;
    third.values[0] = QStringLiteral("Gamma");
    third.categoryUid = kUnfiledUIDText;
    builder.records.push_back(third);
    open(builder);
    record(kFirstUID)->setMValue10ForDisaply(QStringLiteral("March 05, 2004"));
    const auto firstValues = [&](const TSNCategory* category, const TSNType* type, const QString& text) {
        QStringList values;
        for (const auto& found : m_db->recordsForCategory(category, type, text))
            values.append(found->value(1));
        return values;
    };
    const auto banking = m_db->categoryWithUID(QString::fromLatin1(kCategoryUID));
    const auto card = m_db->typeWithUID(QString::fromLatin1(kTypeUID));
    struct QueryCase {
        const char* name;
        const TSNCategory* category;
        const TSNType* type;
        QString text;
        QStringList expected;
    };
    const QueryCase cases[] = {
        {"everything, case-insensitive order", nullptr, nullptr, QString(), {"Alpha", "beta", "Gamma"}},
        {"empty text is no search", nullptr, nullptr, QStringLiteral(""), {"Alpha", "beta", "Gamma"}},
        {"category", banking.get(), nullptr, QString(), {"Alpha", "beta"}},
        {"type", nullptr, card.get(), QString(), {"Alpha", "beta", "Gamma"}},
        {"both", TSNCategory::UnfiledCategory().get(), card.get(), QString(), {"Gamma"}},
        {"notes", nullptr, nullptr, QStringLiteral("in notes"), {"Alpha"}},
        {"value 10's stored form", nullptr, nullptr, QStringLiteral("2004-03"), {}},
        {"value 10's display form", nullptr, nullptr, QStringLiteral("MARCH"), {"beta"}},
        {"value 2", nullptr, nullptr, QStringLiteral("GRÜSSE"), {}},
        {"value 2 lower-cased", nullptr, nullptr, QStringLiteral("GRÜßE"), {"Alpha", "beta", "Gamma"}},
    };
    for (const QueryCase& c : cases)
        EXPECT_EQ(firstValues(c.category, c.type, c.text), c.expected) << c.name;
}
