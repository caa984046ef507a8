#include "DatabaseFacadeFixture.h"
#include "RecordsFixture.h"

#include "portable/CTessarinDatabase.h"
#include "portable/TessarinDatabaseFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

class SyncSupportTest : public RecordsFixture {
protected:
    static QStringList titlesOf(const QVariantList& records)
    {
        QStringList values;
        for (const QVariant& record : records)
            values.append(record.toMap().value(fieldKey(0)).toString());
        return values;
    }
    int posted(const QString& name)
    {
        const std::lock_guard<std::mutex> hold(m_poster.lock);
        return int(m_poster.posted.count(name));
    }
};

} // namespace

TEST_F(SyncSupportTest, EveryRecordTheDatabaseHoldsDeletedOnesLast)
{
    add(QStringLiteral("Bank"));
    add(QStringLiteral("Mail"));
    add(QStringLiteral("Shop"));
    const QVariantMap mail = item(1);
    ASSERT_EQ(wrapper().removeItemAtIndex(1, false), FacadeResult::Success);

    const QVariantList all = wrapper().readAllIncludingDelRecordsFromDB();
    EXPECT_EQ(titlesOf(all), (QStringList{QStringLiteral("Bank"), QStringLiteral("Shop"), QStringLiteral("Mail")}));
    EXPECT_EQ(all.last().toMap().value(kRecordUniqueID).toUInt(), mail.value(kRecordUniqueID).toUInt());
    EXPECT_TRUE(wrapper().readAllDeletedRecordsFromDB().contains(mail.value(kRecordUniqueID).toUInt()));
}

TEST_F(SyncSupportTest, ARecordIsFoundByTheIntegerValueOfItsId)
{
    const QVariantList list{QVariantMap{{fieldKey(0), QStringLiteral("no id")}},
        QVariantMap{{kRecordUniqueID, QStringLiteral("x")}, {fieldKey(0), QStringLiteral("text")}},
        QVariantMap{{kRecordUniqueID, 7.0}, {fieldKey(0), QStringLiteral("first")}},
        QVariantMap{{kRecordUniqueID, 7u}, {fieldKey(0), QStringLiteral("second")}}};
    const auto found = TessarinDataBaseWrapper::getRecordForRemoteRecordID(qint64(7), list);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->value(fieldKey(0)).toString(), QStringLiteral("first"));
    EXPECT_FALSE(TessarinDataBaseWrapper::getRecordForRemoteRecordID(8, list));
    EXPECT_FALSE(TessarinDataBaseWrapper::getRecordForRemoteRecordID(7, {}));
}

// The scope a file merge holds from its snapshot to its write-back: the file stays usable to its thread, every other
// thread waits, and a closing scope inside it does not end the hold when it reopens the file.
TEST_F(SyncSupportTest, AKeptOpenScopeHoldsOtherThreadsUntilItEnds)
{
    add(QStringLiteral("Bank"));
    std::future<FacadeResult> editor;
    {
        const TessarinDataBaseWrapper::ClosedDatabaseFile held(
            wrapper(), TessarinDataBaseWrapper::FileInScope::KeptOpen);
        {
            const TessarinDataBaseWrapper::ClosedDatabaseFile again(
                wrapper(), TessarinDataBaseWrapper::FileInScope::KeptOpen);
        }
        EXPECT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
        std::atomic<bool> started{false};
        editor = std::async(std::launch::async, [&] {
            started = true;
            return wrapper().addNewItem(recordDictionary(QStringLiteral("Late"), kUnfiledUIDText, kUnfiledUIDText));
        });
        while (!started)
            std::this_thread::yield();
        EXPECT_EQ(editor.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
        {
            TessarinDataBaseWrapper::ClosedDatabaseFile closed(wrapper());
            EXPECT_EQ(closed.closeResult(), FacadeResult::Success);
        }
        EXPECT_EQ(editor.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
        EXPECT_EQ(titlesOf(wrapper().mItems()), QStringList{QStringLiteral("Bank")});
    }
    ASSERT_EQ(editor.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(editor.get(), FacadeResult::Success);
    EXPECT_EQ(titlesOf(wrapper().mItems()), (QStringList{QStringLiteral("Bank"), QStringLiteral("Late")}));
}

// Only the current user's database is announced to other processes.
TEST_F(SyncSupportTest, OnlyTheCurrentDatabaseAnnouncesANewPassword)
{
    const QString path = homePath(QStringLiteral("other/private.tdb"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    auto other = TessarinDataBaseWrapper::initWithFilePath(path);
    const int before = posted(QStringLiteral("DefaultUserChanged"));
    ASSERT_EQ(other->storePassword(QStringLiteral("other")), FacadeResult::Success);
    EXPECT_EQ(posted(QStringLiteral("DefaultUserChanged")), before);
    ASSERT_EQ(wrapper().storePassword(QStringLiteral("master")), FacadeResult::Success);
    EXPECT_EQ(posted(QStringLiteral("DefaultUserChanged")), before + 1);
}

namespace {

class SyncSupportFileTest : public DatabaseFacadeFixture {
protected:
    static dbimage::Item syncSupportRecord(std::uint32_t number, const std::string& title, double stamp, bool deleted)
    {
        dbimage::Item item = dbimage::Record(number, {title});
        item.uid[6] = deleted ? 1 : 0;
        item.uid[7] = static_cast<std::uint8_t>(number);
        item.timestamp = stamp;
        item.attributes = deleted ? kDBAttrDeleted : 0;
        return item;
    }
};

} // namespace

// A deleted record whose id the record list holds takes that entry's place only when it is the later of the two.
TEST_F(SyncSupportFileTest, ADeletedRecordReplacesTheListedOneOnlyWhenLater)
{
    writeDatabase({syncSupportRecord(5, "five", 100, false), syncSupportRecord(6, "six", 300, false),
        syncSupportRecord(5, "five deleted later", 200, true), syncSupportRecord(6, "six deleted earlier", 200, true),
        syncSupportRecord(7, "seven deleted", 50, true)});
    start();
    QStringList titles;
    for (const QVariant& record : wrapper().readAllIncludingDelRecordsFromDB())
        titles.append(record.toMap().value(fieldKey(0)).toString());
    EXPECT_EQ(titles,
        (QStringList{QStringLiteral("five deleted later"), QStringLiteral("six"), QStringLiteral("seven deleted")}));
}

// The stamps a two-way merge compares are those of the same records in the same order, without their dictionaries.
TEST_F(SyncSupportFileTest, TheStampsAnswerTheSameRecordsAsTheDictionaries)
{
    writeDatabase({syncSupportRecord(5, "five", 100, false), syncSupportRecord(6, "six", 300, false),
        syncSupportRecord(5, "five deleted later", 200, true), syncSupportRecord(6, "six deleted earlier", 200, true),
        syncSupportRecord(7, "seven deleted", 50, true)});
    start();
    ASSERT_EQ(wrapper().addNewItem(recordDictionary({QStringLiteral("added")})), FacadeResult::Success);
    const QVariantList records = wrapper().readAllIncludingDelRecordsFromDB();
    const QList<TessarinDataBaseWrapper::RecordStamp> stamps = wrapper().readAllIncludingDelRecordStamps();
    ASSERT_EQ(stamps.size(), records.size());
    ASSERT_EQ(stamps.size(), 4);
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QVariantMap record = records.at(i).toMap();
        EXPECT_EQ(stamps.at(i).id, record.value(kRecordUniqueID)) << i;
        EXPECT_EQ(stamps.at(i).timestamp, record.value(kItemTimestamp).toDouble()) << i;
        EXPECT_EQ(stamps.at(i).flags, record.value(kRecordFlags).toUInt()) << i;
    }
    EXPECT_EQ(stamps.at(0).timestamp, 200);
    EXPECT_EQ(stamps.at(0).flags & kDBAttrDeleted, kDBAttrDeleted);
}
