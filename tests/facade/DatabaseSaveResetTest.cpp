#include "DatabaseFacadeFixture.h"

#include "facade/UserPreferenceKeys.h"
#include "platform/SafePath.h"
#include "portable/DatabaseFile.h"
#include "portable/RandomSource.h"
#include "support/FakeReachabilityMonitor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

using dbimage::Item;
using dbimage::Record;

Item savedRecord(std::uint32_t number, const std::string& field1)
{
    Item item = Record(number, {field1});
    item.uid[7] = static_cast<std::uint8_t>(number);
    return item;
}

class DatabaseSaveResetTest : public DatabaseFacadeFixture {
protected:
    void TearDown() override
    {
        DBFileSetFaultHookForTesting({});
        DatabaseFacadeFixture::TearDown();
    }

    // Every write into a save's temporary file fails as on a full disk.
    static void failSaves()
    {
        DBFileSetFaultHookForTesting([](DBFileStep step, const std::string& path) {
            return step == DBFileStep::Write && path.find("temp.") != std::string::npos ? ENOSPC : 0;
        });
    }

    int postedCount(const QString& name)
    {
        std::lock_guard<std::mutex> hold(m_poster.lock);
        return int(m_poster.posted.count(name));
    }

    // The file as another program would read it now.
    static int recordsInFile(const QString& path)
    {
        CTessarinDatabase database(QFile::encodeName(path).toStdString());
        if (database.LoadDatabase(false) != kDBNoErr)
            return -1;
        return database.GetRecordCount();
    }
};

TEST_F(DatabaseSaveResetTest, ASaveThatCannotBeWrittenIsReportedAndLeavesTheFileAsItWas)
{
    writeDatabase({savedRecord(1, "alpha")});
    TessarinDataBaseWrapper& facade = start();
    const dbimage::Bytes before = databaseBytes();

    failSaves();
    EXPECT_EQ(facade.addNewItem(recordDictionary({"beta"})), FacadeResult::NoNewItem);
    EXPECT_EQ(facade.saveToDataBase(), FacadeResult::NoNewItem);
    EXPECT_EQ(postedCount("TSRNDBModified"), 0);
    EXPECT_EQ(databaseBytes(), before);
    EXPECT_EQ(recordsInFile(databasePath()), 1);

    // The change is still there for the next save.
    DBFileSetFaultHookForTesting({});
    EXPECT_EQ(facade.saveToDataBase(), FacadeResult::Success);
    EXPECT_EQ(postedCount("TSRNDBModified"), 1);
    EXPECT_EQ(recordsInFile(databasePath()), 2);
}

TEST_F(DatabaseSaveResetTest, EverySaveIsAnnouncedEvenWithNothingToWrite)
{
    TessarinDataBaseWrapper& facade = start();
    EXPECT_EQ(facade.saveToDataBase(), FacadeResult::Success);
    EXPECT_EQ(facade.saveToDataBase(), FacadeResult::Success);
    EXPECT_EQ(postedCount("TSRNDBModified"), 2);
}

TEST_F(DatabaseSaveResetTest, APasswordChangeThatCannotBeSavedIsUndone)
{
    writeDatabase({savedRecord(1, "alpha")});
    TessarinDataBaseWrapper& facade = start();
    failSaves();
    EXPECT_EQ(facade.storePassword("new password"), FacadeResult::NoNewItem);
    EXPECT_EQ(postedCount("DefaultUserChanged"), 0);
    EXPECT_FALSE(facade.hasPasswordDB());

    // A later save must not bring in the password the user was told was not set.
    DBFileSetFaultHookForTesting({});
    ASSERT_EQ(Access::addRecord(facade, recordDictionary({"beta"})), 1);
    ASSERT_EQ(facade.saveToDataBase(), FacadeResult::Success);
    TessarinDataBaseWrapper& reopened = start();
    EXPECT_FALSE(reopened.hasPasswordDB());
    EXPECT_EQ(firstFields(), (QStringList{"alpha", "beta"}));

    // Set, then changed while the save fails: the old password still opens the file.
    ASSERT_EQ(reopened.storePassword("first"), FacadeResult::Success);
    EXPECT_EQ(postedCount("DefaultUserChanged"), 1);
    failSaves();
    EXPECT_EQ(reopened.storePassword("second"), FacadeResult::NoNewItem);
    DBFileSetFaultHookForTesting({});
    ASSERT_GE(Access::addRecord(reopened, recordDictionary({"gamma"})), 0);
    ASSERT_EQ(reopened.saveToDataBase(), FacadeResult::Success);
    TessarinDataBaseWrapper& locked = start();
    EXPECT_FALSE(locked.decryptWrapperWithPassword("second"));
    ASSERT_TRUE(locked.decryptWrapperWithPassword("first"));
    EXPECT_EQ(firstFields(), (QStringList{"alpha", "beta", "gamma"}));

    // Removing it.
    ASSERT_EQ(locked.storePassword(""), FacadeResult::Success);
    EXPECT_FALSE(start().hasPasswordDB());
    EXPECT_EQ(firstFields(), (QStringList{"alpha", "beta", "gamma"}));
}

TEST_F(DatabaseSaveResetTest, AnEditWhileTheFileIsClosedWaitsUntilItIsOpenAgain)
{
    writeDatabase({savedRecord(1, "alpha")});
    TessarinDataBaseWrapper& facade = start();
    ASSERT_EQ(facade.closeDatabaseFile(), FacadeResult::Success);
    // A synchronisation puts another copy of the file in its place meanwhile.
    writeDatabase({savedRecord(1, "alpha"), savedRecord(2, "restored")});

    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    qsizetype added = -2;
    FacadeResult saved = kCodeNotSet;
    std::thread editor([&] {
        started = true;
        added = Access::addRecord(facade, recordDictionary({"edit"}));
        saved = facade.saveToDataBase();
        finished = true;
    });
    while (!started)
        std::this_thread::yield();
    // Time for the editor to reach the facade; had it not been held back, it would be done by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(finished);

    ASSERT_EQ(facade.reOpenDatabaseFile(), FacadeResult::Success);
    editor.join();
    EXPECT_EQ(added, 2);
    EXPECT_EQ(saved, FacadeResult::Success);
    start();
    EXPECT_EQ(firstFields(), (QStringList{"alpha", "restored", "edit"}));
}

TEST_F(DatabaseSaveResetTest, TheClosingThreadIsToldThatItCannotSaveIntoTheClosedFile)
{
    writeDatabase({savedRecord(1, "alpha")});
    TessarinDataBaseWrapper& facade = start();
    ASSERT_EQ(facade.closeDatabaseFile(), FacadeResult::Success);
    // Its save into the closed file fails, and reopening reads the file as it was.
    EXPECT_EQ(facade.addNewItem(recordDictionary({"unsaved"})), FacadeResult::NoNewItem);
    EXPECT_EQ(facade.saveToDataBase(), FacadeResult::NoNewItem);
    EXPECT_EQ(postedCount("TSRNDBModified"), 0);
    ASSERT_EQ(facade.reOpenDatabaseFile(), FacadeResult::Success);
    EXPECT_EQ(firstFields(), QStringList{"alpha"});
}

// How a synchronisation leaves the scope in which the database file is closed.
enum class WayOut { EarlyReturn, Exception };

struct WayOutCase {
    const char* name;
    WayOut way;
};

void PrintTo(const WayOutCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClosedDatabaseFileTest : public DatabaseSaveResetTest, public ::testing::WithParamInterface<WayOutCase> {
protected:
    void SetUp() override
    {
        DatabaseSaveResetTest::SetUp();
        ReachabilityMonitor::setSharedForTesting(&m_monitor);
    }
    void TearDown() override
    {
        ReachabilityMonitor::setSharedForTesting(nullptr);
        DatabaseSaveResetTest::TearDown();
    }

    // Whether the flag was set within a few seconds.
    static bool waitFor(const std::atomic<bool>& flag)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!flag && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return flag;
    }

    FakeReachabilityMonitor m_monitor;
};

TEST_P(ClosedDatabaseFileTest, LeavingTheScopeReopensTheFileAndLetsAWaitingThreadFinish)
{
    writeDatabase({savedRecord(1, "alpha")});
    TessarinDataBaseWrapper& facade = start();
    std::atomic<bool> finished{false};
    std::atomic<bool> asked{false};
    FacadeResult added = kCodeNotSet;
    std::thread editor;
    std::thread reachability;

    const auto synchronise = [&]() -> bool {
        TessarinDataBaseWrapper::ClosedDatabaseFile closed(facade);
        EXPECT_EQ(closed.closeResult(), FacadeResult::Success);
        EXPECT_FALSE(Access::database(facade)->IsFileOpen());
        // A scope inside leaves the reopening to the one that closed the file.
        {
            TessarinDataBaseWrapper::ClosedDatabaseFile nested(facade);
        }
        EXPECT_FALSE(Access::database(facade)->IsFileOpen());

        editor = std::thread([&] {
            added = facade.addNewItem(recordDictionary({"edit"}));
            finished = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(finished);
        // The reachability handler, which runs on the main thread, needs nothing of the facade and is not held back.
        reachability = std::thread([&] {
            facade.handleReachability();
            asked = true;
        });
        EXPECT_TRUE(waitFor(asked)) << "the reachability handler waited for the closed file";

        if (GetParam().way == WayOut::Exception)
            throw std::runtime_error("synchronisation failed");
        return false;
    };
    if (GetParam().way == WayOut::Exception)
        EXPECT_THROW(synchronise(), std::runtime_error);
    else
        EXPECT_FALSE(synchronise());

    EXPECT_TRUE(waitFor(finished)) << "the window stayed closed";
    if (!finished)
        (void)facade.reOpenDatabaseFile(); // only to let the editor end; the test has failed already
    editor.join();
    reachability.join();
    EXPECT_EQ(m_monitor.statusRequests.load(), 1);

    EXPECT_TRUE(Access::database(facade)->IsFileOpen());
    EXPECT_EQ(added, FacadeResult::Success);
    start();
    EXPECT_EQ(firstFields(), (QStringList{"alpha", "edit"}));
}

INSTANTIATE_TEST_SUITE_P(WaysOut, ClosedDatabaseFileTest,
    ::testing::Values(WayOutCase{"EarlyReturn", WayOut::EarlyReturn}, WayOutCase{"Exception", WayOut::Exception}),
    [](const ::testing::TestParamInfo<WayOutCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(DatabaseSaveResetTest, ReopeningAProtectedFile)
{
    writeDatabase({savedRecord(1, "alpha")});
    ASSERT_EQ(start().storePassword("pass"), FacadeResult::Success);
    TessarinDataBaseWrapper& facade = start();
    ASSERT_TRUE(facade.decryptWrapperWithPassword("pass"));

    // Without a password the key held from before serves.
    ASSERT_EQ(facade.closeDatabaseFile(), FacadeResult::Success);
    EXPECT_EQ(facade.reOpenDatabaseFile(), FacadeResult::Success);
    EXPECT_EQ(firstFields(), QStringList{"alpha"});

    // A wrong one: the lists no longer stand for the file.
    ASSERT_EQ(facade.closeDatabaseFile(), FacadeResult::Success);
    EXPECT_EQ(facade.reOpenDatabaseFile(QStringLiteral("wrong")), FacadeResult::BadInput);
    EXPECT_TRUE(Access::items(facade).isEmpty());
    ASSERT_TRUE(facade.decryptWrapperWithPassword("pass"));
    EXPECT_EQ(firstFields(), QStringList{"alpha"});

    // A file that is gone cannot be loaded again.
    ASSERT_EQ(facade.closeDatabaseFile(), FacadeResult::Success);
    ASSERT_TRUE(QFile::remove(databasePath()));
    EXPECT_EQ(facade.reOpenDatabaseFile(QStringLiteral("pass")), FacadeResult::NoNewItem);
    EXPECT_TRUE(Access::items(facade).isEmpty());
}

TEST_F(DatabaseSaveResetTest, PasswordChecksOfTheOpenFileAndOfOthers)
{
    writeDatabase({savedRecord(1, "alpha")});
    ASSERT_EQ(start().storePassword("pass"), FacadeResult::Success);
    TessarinDataBaseWrapper& facade = start();
    ASSERT_TRUE(facade.decryptWrapperWithPassword("pass"));

    EXPECT_FALSE(facade.doesPasswordMatch(QString(), "wrong"));
    EXPECT_TRUE(logLines().contains("doesPasswordMatch = NO"));
    // The open file goes on with its key.
    facade.reloadData();
    EXPECT_EQ(firstFields(), QStringList{"alpha"});
    EXPECT_TRUE(facade.doesPasswordMatch(QString(), "pass"));
    EXPECT_TRUE(logLines().contains("doesPasswordMatch = YES"));

    EXPECT_TRUE(facade.doesPasswordMatch(databasePath(), "pass"));
    EXPECT_FALSE(facade.doesPasswordMatch(databasePath(), "wrong"));
    EXPECT_FALSE(facade.hasPasswordDB(home() + "/nothing.tdb"));
    EXPECT_FALSE(QFile::exists(home() + "/nothing.tdb"));
    for (const QString& line : logLines())
        EXPECT_FALSE(line.contains("pass ") || line.endsWith("pass") || line.contains("wrong")) << qPrintable(line);
}

TEST_F(DatabaseSaveResetTest, GeneratedPasswords)
{
    EXPECT_EQ(TessarinDataBaseWrapper::generatePasswordWith(0x20, 8), QString(""));
    const std::optional<QString> key = TessarinDataBaseWrapper::generatePasswordWith(0x07, 20);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->size(), 20);
    for (const QChar c : *key)
        EXPECT_TRUE(c.isLetterOrNumber() && c.unicode() < 128) << int(c.unicode());
    EXPECT_EQ(TessarinDataBaseWrapper::generatePasswordWith(0x01, 500)->size(), 99);

    // A random source that fails gives no password at all, never an empty or predictable one.
    RandomStream failing([](std::uint32_t&) { return false; });
    EXPECT_FALSE(TessarinDataBaseWrapper::generatePasswordWith(0x07, 20, failing).has_value());
}

struct ResetCase {
    const char* name;
    int mode;
};

void PrintTo(const ResetCase& c, std::ostream* os)
{
    *os << c.name;
}

class ResetUserDataTest : public DatabaseSaveResetTest, public ::testing::WithParamInterface<ResetCase> { };

TEST_P(ResetUserDataTest, LeavesTheCurrentUsersFoldersAsTheModeSays)
{
    writeDatabase({savedRecord(1, "alpha")});
    TessarinDataBaseWrapper& facade = start();
    ASSERT_EQ(facade.addUser("Bob"), FacadeResult::Success);
    const QString userFolder = QFileInfo(databasePath()).path();
    const QString backupFolder = facade.getBackupFolderNameForUser("Stand alone");
    ASSERT_EQ(backupFolder, backups() + "/Backup--_Standalone_Stand alone");
    writeFile(backupFolder + "/Backup 0.qrf/x", "backup");
    const QString bobFolder = location() + "/_Standalone_Bob";
    writeFile(bobFolder + "/keep", "bob");

    EXPECT_EQ(facade.resetUserData(GetParam().mode), FacadeResult::Success);

    EXPECT_FALSE(QFile::exists(userFolder));
    EXPECT_FALSE(QFile::exists(backupFolder));
    EXPECT_EQ(readFile(bobFolder + "/keep"), "bob");
    EXPECT_EQ(facade.getCurrentUser(), "<Standalone>Bob");
    EXPECT_EQ(facade.getUsers(), QStringList{"<Standalone>Bob"});
    EXPECT_TRUE(Access::items(facade).isEmpty());
    EXPECT_EQ(Access::database(facade), nullptr);

    const QString old = userFolder + ".(old)";
    if (GetParam().mode == TessarinDataBaseWrapper::kResetMoveAside) {
        EXPECT_EQ(recordsInFile(old + "/_Standalone_Stand alone/TessarinDataBase.tdb"), 1);
        EXPECT_EQ(readFile(old + "/Backup--_Standalone_Stand alone/Backup 0.qrf/x"), "backup");
    } else {
        EXPECT_FALSE(QFile::exists(old));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ResetUserDataTest,
    ::testing::Values(ResetCase{"Delete", TessarinDataBaseWrapper::kResetDelete}, ResetCase{"AnyOtherMode", 0},
        ResetCase{"MoveAside", TessarinDataBaseWrapper::kResetMoveAside}),
    [](const ::testing::TestParamInfo<ResetCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(DatabaseSaveResetTest, ResettingAllUserDataClosesTheDatabaseFirst)
{
    writeDatabase({savedRecord(1, "alpha")});
    TessarinDataBaseWrapper& facade = start();
    // A change whose save failed, so only closing the database writes it.
    failSaves();
    EXPECT_EQ(facade.addNewItem(recordDictionary({"unsaved"})), FacadeResult::NoNewItem);
    DBFileSetFaultHookForTesting({});
    ASSERT_EQ(recordsInFile(databasePath()), 1);
    ASSERT_TRUE(QFile::exists(store().preferncePath()));

    QStringList notRemoved;
    EXPECT_EQ(facade.resetAllUserData(TessarinDataBaseWrapper::kResetMoveAside, &notRemoved), FacadeResult::Success);
    EXPECT_TRUE(notRemoved.isEmpty());
    EXPECT_EQ(Access::database(facade), nullptr);
    EXPECT_FALSE(QFile::exists(store().preferncePath()));
    EXPECT_FALSE(QFile::exists(databasePath()));
    // The archive holds the database as it was last changed.
    EXPECT_EQ(recordsInFile(location() + ".old/_Standalone_Stand alone/TessarinDataBase.tdb"), 2);
}

// --- A folder that cannot be deleted or moved ---

struct ResetFaultCase {
    const char* name;
    bool allUsers;
    int mode;
};

class ResetFaultTest : public DatabaseSaveResetTest, public ::testing::WithParamInterface<ResetFaultCase> {
protected:
    void TearDown() override
    {
        SafePath::setFaultForTesting({});
        DatabaseSaveResetTest::TearDown();
    }
};

TEST_P(ResetFaultTest, IsReportedAndTheRestIsStillDone)
{
    const ResetFaultCase& row = GetParam();
    writeDatabase({savedRecord(1, "alpha")});
    TessarinDataBaseWrapper& facade = start();
    const QString backupFolder = facade.getBackupFolderNameForUser("Stand alone");
    writeFile(backupFolder + "/Backup 0.qrf/x", "backup");
    // The whole data folder for all users, the user's own folder otherwise.
    const QString stuck = row.allUsers ? location() : QFileInfo(databasePath()).path();
    const QString stuckResolved = SafePath::resolvedPath(stuck);
    SafePath::setFaultForTesting([stuckResolved](const QString& path) { return path == stuckResolved; });

    QStringList notRemoved;
    const FacadeResult result =
        row.allUsers ? facade.resetAllUserData(row.mode, &notRemoved) : facade.resetUserData(row.mode);

    EXPECT_EQ(result, FacadeResult::BadInput);
    EXPECT_TRUE(QFile::exists(databasePath()));
    if (row.allUsers) {
        EXPECT_EQ(notRemoved, QStringList{stuckResolved});
        EXPECT_FALSE(QFile::exists(store().preferncePath()));
    } else {
        // The backup folder is not held back by the database folder.
        EXPECT_FALSE(QFile::exists(backupFolder));
    }
}

INSTANTIATE_TEST_SUITE_P(Resets, ResetFaultTest,
    ::testing::Values(ResetFaultCase{"CurrentUserDelete", false, TessarinDataBaseWrapper::kResetDelete},
        ResetFaultCase{"CurrentUserMoveAside", false, TessarinDataBaseWrapper::kResetMoveAside},
        ResetFaultCase{"AllUsersDelete", true, TessarinDataBaseWrapper::kResetDelete},
        ResetFaultCase{"AllUsersMoveAside", true, TessarinDataBaseWrapper::kResetMoveAside}),
    [](const ::testing::TestParamInfo<ResetFaultCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
