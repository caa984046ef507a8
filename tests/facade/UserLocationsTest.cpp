#include "DatabaseFacadeFixture.h"

#include "facade/UserFolderNames.h"
#include "facade/UserPreferenceKeys.h"
#include "portable/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <mutex>

namespace {

class UserLocationsTest : public FacadeFixture { };

struct KindCase {
    const char* kind;
    QString name;
    QVariantMap extra;
    QString databaseFile; // below the database location
    QString filesFolder; // below the database location
    QString numberedBackups; // below the backup location
    QString backupFolder; // getBackupFolderNameForUser, below the backup location
};

TEST_F(UserLocationsTest, EveryKindOfUserHasItsFoldersUnderTheTemporaryHome)
{
    const QVariantMap device{{kiPhoneUserID, kDeviceUserID}};
    const KindCase cases[] = {
        {"named S", "Standalone", {}, "Standalone/TessarinDataBase.tdb", "Standalone", "Backup-Standalone",
            "Backup-Standalone"},
        {"Palm", "Pam", {{kPalmUserID, 1}}, "Pam/TessarinDataBase.tdb", "Pam", "Backup-Palm_Pam",
            "Backup--_Standalone_Pam"},
        {"device id", "Bob", {{kiPhoneUserID, "4711"}}, "Bob(4711)/TessarinDataBase.tdb", "Bob", "Backup-Bob",
            "Backup-Bob"},
        {"device", "Cloud", device, "Cloud/TessarinDataBase.tdb", "Cloud", "Backup-Cloud", "Backup-Cloud"},
        {"manual", "Man", {{kiPhoneUserID, kDeviceUserID}, {kManuallCreatedUser, kManualUserID}},
            "Man/TessarinDataBase.tdb", "Man", "Backup-Man", "Backup-Man"},
        {"device prefixed", "<Standalone>Dee", device, "_Standalone_Dee/TessarinDataBase.tdb", "<Standalone>Dee",
            "Backup-<Standalone>Dee", "Backup-<Standalone>Dee"},
        {"prefixed", "<Standalone>Ann", {}, "_Standalone_Ann/TessarinDataBase.tdb", "_Standalone_Ann",
            "Backup--_Standalone_Ann", "Backup--_Standalone_Ann"},
        {"other", "Zoe", {}, "_Standalone_Zoe/TessarinDataBase.tdb", "_Standalone_Zoe", "Backup--_Standalone_Zoe",
            "Backup--_Standalone_Zoe"},
    };
    QList<QVariantMap> entries{userEntry("First")};
    for (const KindCase& c : cases)
        entries.append(userEntry(c.name, c.extra));
    storeUsers(entries, "First");
    TessarinDataBaseWrapper& users = start();

    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        FacadeResult code = kCodeNotSet;
        const QString databaseFile = users.databaseFilePathForUser(c.name, &code);
        EXPECT_EQ(code, FacadeResult::Success);
        EXPECT_EQ(databaseFile, location() + "/" + c.databaseFile);
        EXPECT_TRUE(databaseFile.startsWith(home() + "/"));
        EXPECT_TRUE(QFileInfo(QFileInfo(databaseFile).path()).isDir());

        ASSERT_EQ(users.setCurrentUser(c.name), FacadeResult::Success);
        EXPECT_EQ(users.getCurrentUserFilesPath(), location() + "/" + c.filesFolder);

        const QString backup = users.backupbaseFilePathForUser(c.name, &code);
        EXPECT_EQ(code, FacadeResult::Success);
        EXPECT_EQ(backup, backups() + "/" + c.numberedBackups + "/Backup 0.qrf");
        EXPECT_TRUE(QFileInfo(backups() + "/" + c.numberedBackups).isDir());
        EXPECT_EQ(users.getBackupFolderNameForUser(c.name), backups() + "/" + c.backupFolder);
        EXPECT_EQ(users.isIphoneUser(c.name), c.extra.contains(kiPhoneUserID) || c.name == "Standalone");
    }
    EXPECT_TRUE(users.isIphoneUser("Standalone"));
    EXPECT_FALSE(users.isIphoneUser("Nobody"));
}

TEST_F(UserLocationsTest, AUserWithoutAnEntryHasNoPaths)
{
    TessarinDataBaseWrapper& users = start();
    FacadeResult code = kCodeNotSet;
    EXPECT_TRUE(users.databaseFilePathForUser("Nobody", &code).isNull());
    EXPECT_EQ(code, FacadeResult::NoSuchUser);
    code = kCodeNotSet;
    EXPECT_TRUE(users.backupbaseFilePathForUser("Nobody", &code).isNull());
    EXPECT_EQ(code, FacadeResult::NoSuchUser);
    code = kCodeNotSet;
    EXPECT_TRUE(users.weeklyBackUpFolderPathForUser("Nobody", &code).isNull());
    EXPECT_EQ(code, FacadeResult::NoSuchUser);
    EXPECT_TRUE(users.databaseBaseLocationofUser("Nobody").isNull());
    EXPECT_TRUE(users.getBackupFolderNameForUser("Nobody").isNull());
}

TEST_F(UserLocationsTest, AStoredHostileNameGetsNoPath)
{
    storeUsers({userEntry("First"), userEntry("..", {{kiPhoneUserID, kDeviceUserID}}),
                   userEntry("x", {{kiPhoneUserID, "../../y"}})},
        "First");
    TessarinDataBaseWrapper& users = start();
    for (const QString name : {"..", "x"}) {
        FacadeResult code = kCodeNotSet;
        EXPECT_TRUE(users.databaseFilePathForUser(name, &code).isNull());
        EXPECT_EQ(code, FacadeResult::NoSuchUser);
    }
    EXPECT_TRUE(users.backupbaseFilePathForUser("..", nullptr).isNull());
    EXPECT_EQ(users.setCurrentUser(".."), FacadeResult::Success);
    EXPECT_TRUE(users.getCurrentUserFilesPath().isNull());
    EXPECT_TRUE(users.remindersPlistFilePath().isNull());
}

TEST_F(UserLocationsTest, LocationsOfTheCurrentUserAreExpanded)
{
    storeUsers({userEntry("Ann", {{kDataBaseLocation, home() + "/own"}})}, "Ann");
    TessarinDataBaseWrapper& users = start();
    FacadeResult code = kCodeNotSet;
    EXPECT_EQ(users.dataBaseLocation(&code), home() + "/own");
    EXPECT_EQ(code, FacadeResult::Success);
    EXPECT_EQ(users.backupBaseLocation(&code), backups());
    EXPECT_EQ(users.databaseBaseLocationofUser("Ann"), home() + "/own");
}

TEST_F(UserLocationsTest, OnARemovableDiskTheUsersLiveBesideTheProgram)
{
    useRemovableDiskStore();
    TessarinDataBaseWrapper& users = start();
    const QString portable = homePath("stick/program/Tessarin");
    EXPECT_EQ(users.databaseFilePathForUser("Stand alone", nullptr),
        portable + "/_Standalone_Stand alone/TessarinDataBase.tdb");
    EXPECT_EQ(users.backupbaseFilePathForUser("Stand alone", nullptr),
        portable + "/Backup/Backup--_Standalone_Stand alone/Backup 0.qrf");
    EXPECT_EQ(storedUsers().first().toMap().value(kDataBaseLocation).toString(), "%@/");
}

// --- Backups ---

TEST_F(UserLocationsTest, BackupNumbersCycleFromTwentyFiveToZero)
{
    TessarinDataBaseWrapper& users = start();
    const QString folder = backups() + "/Backup--_Standalone_Stand alone/";
    for (int expected = 0; expected <= 25; ++expected)
        ASSERT_EQ(
            users.backupbaseFilePathForUser("Stand alone", nullptr), folder + QString("Backup %1.qrf").arg(expected));
    EXPECT_EQ(users.backupbaseFilePathForUser("Stand alone", nullptr), folder + "Backup 0.qrf");
    EXPECT_EQ(storedUsers().first().toMap().value(kBackUpID).toInt(), 1);
}

TEST_F(UserLocationsTest, AStoredBackupNumberOutOfRangeCountsAsZero)
{
    for (const QVariant& stored : {QVariant(26), QVariant(300), QVariant(-4), QVariant("junk")}) {
        storeUsers({userEntry("Ann", {{kBackUpID, stored}})}, "Ann");
        EXPECT_EQ(
            start().backupbaseFilePathForUser("Ann", nullptr), backups() + "/Backup--_Standalone_Ann/Backup 0.qrf");
    }
    storeUsers({userEntry("Ann", {{kBackUpID, 25}})}, "Ann");
    EXPECT_EQ(start().backupbaseFilePathForUser("Ann", nullptr), backups() + "/Backup--_Standalone_Ann/Backup 25.qrf");
}

TEST_F(UserLocationsTest, ArchiveBackupsCycleFromFourAndLieInAFolderNamedLikeThem)
{
    TessarinDataBaseWrapper& users = start();
    const QString folder = backups() + "/Backup--_Standalone_Stand alone/";
    for (int expected = 0; expected <= 4; ++expected) {
        const QString name = QString("Backup %1.zip").arg(expected);
        ASSERT_EQ(users.backupbaseFilePathNEWForUser("Stand alone", nullptr), folder + name + "/" + name);
    }
    EXPECT_EQ(users.backupbaseFilePathNEWForUser("Stand alone", nullptr), folder + "Backup 0.zip/Backup 0.zip");
}

TEST_F(UserLocationsTest, TheWeeklyFolderCountsLateDecemberInWeekOneOfItsOwnYear)
{
    EXPECT_EQ(UserFolderNames::weeklyBackupFolderName(QDate(2024, 12, 30)), "Backup_2024_1");
    EXPECT_EQ(UserFolderNames::weeklyBackupFolderName(QDate(2025, 12, 29)), "Backup_2025_1");
    EXPECT_EQ(UserFolderNames::weeklyBackupFolderName(QDate(2024, 12, 27)), "Backup_2024_52");
    EXPECT_EQ(UserFolderNames::weeklyBackupFolderName(QDate(2024, 6, 14)), "Backup_2024_24");

    TessarinDataBaseWrapper& users = start();
    FacadeResult code = kCodeNotSet;
    const QString weekly = users.weeklyBackUpFolderPathForUser("Stand alone", &code, QDate(2024, 12, 30));
    EXPECT_EQ(code, FacadeResult::Success);
    EXPECT_EQ(weekly, backups() + "/Backup-Stand alone/Weekly/Backup_2024_1");
    EXPECT_TRUE(QFileInfo(backups() + "/Backup-Stand alone/Weekly").isDir());
    EXPECT_FALSE(QFile::exists(weekly));
}

// --- Changing locations ---

TEST_F(UserLocationsTest, ANewDatabaseLocationTakesTheUsersFolderAlong)
{
    storeUsers({userEntry("First"), userEntry("<Standalone>Ann")}, "<Standalone>Ann");
    writeFile(location() + "/_Standalone_Ann/TessarinDataBase.tdb", "db");
    TessarinDataBaseWrapper& users = start();
    const QString elsewhere = home() + "/elsewhere";

    EXPECT_EQ(users.setDataBaseLocation(elsewhere), FacadeResult::Success);
    EXPECT_EQ(readFile(elsewhere + "/_Standalone_Ann/TessarinDataBase.tdb"), "db");
    EXPECT_FALSE(QFile::exists(location() + "/_Standalone_Ann"));
    EXPECT_EQ(storedUsers().at(1).toMap().value(kDataBaseLocation).toString(), elsewhere);
    EXPECT_EQ(
        users.databaseFilePathForUser("<Standalone>Ann", nullptr), elsewhere + "/_Standalone_Ann/TessarinDataBase.tdb");
    EXPECT_EQ(m_poster.posted, QStringList{"DefaultUserChanged"});
}

TEST_F(UserLocationsTest, ADeviceUsersDatabaseFolderMovesWithItsFilesFolder)
{
    storeUsers({userEntry("Bob", {{kiPhoneUserID, "4711"}})}, "Bob");
    writeFile(location() + "/Bob/Reminder_EventsID.plist", "r");
    writeFile(location() + "/Bob(4711)/TessarinDataBase.tdb", "db");
    TessarinDataBaseWrapper& users = start();
    EXPECT_EQ(users.setDataBaseLocation(home() + "/elsewhere"), FacadeResult::Success);
    EXPECT_EQ(readFile(home() + "/elsewhere/Bob(4711)/TessarinDataBase.tdb"), "db");
    EXPECT_EQ(readFile(home() + "/elsewhere/Bob/Reminder_EventsID.plist"), "r");
}

TEST_F(UserLocationsTest, AFolderThatCannotMoveLeavesTheLocationAsItWas)
{
    storeUsers({userEntry("<Standalone>Ann")}, "<Standalone>Ann");
    writeFile(location() + "/_Standalone_Ann/TessarinDataBase.tdb", "db");
    writeFile(home() + "/elsewhere/_Standalone_Ann/other", "taken");
    TessarinDataBaseWrapper& users = start();

    EXPECT_EQ(users.setDataBaseLocation(home() + "/elsewhere"), FacadeResult::BadInput);
    EXPECT_EQ(readFile(location() + "/_Standalone_Ann/TessarinDataBase.tdb"), "db");
    EXPECT_EQ(readFile(home() + "/elsewhere/_Standalone_Ann/other"), "taken");
    EXPECT_EQ(storedUsers().first().toMap().value(kDataBaseLocation).toString(), "~/Library/Tessarin Dadi/");
    EXPECT_TRUE(m_poster.posted.isEmpty());
}

TEST_F(UserLocationsTest, ANewBackupLocationTakesTheBackupsAlong)
{
    storeUsers({userEntry("<Standalone>Ann")}, "<Standalone>Ann");
    writeFile(backups() + "/Backup--_Standalone_Ann/Backup 3.qrf/x", "backup");
    TessarinDataBaseWrapper& users = start();
    EXPECT_EQ(users.setBackUpLocation(home() + "/saved"), FacadeResult::Success);
    EXPECT_EQ(readFile(home() + "/saved/Backup--_Standalone_Ann/Backup 3.qrf/x"), "backup");
    EXPECT_FALSE(QFile::exists(backups() + "/Backup--_Standalone_Ann"));
    EXPECT_EQ(storedUsers().first().toMap().value(kBackupLocation).toString(), home() + "/saved");
    EXPECT_TRUE(m_poster.posted.isEmpty());
}

TEST_F(UserLocationsTest, TheAllUsersMoveStopsAtTheFirstUserElsewhere)
{
    const QVariantMap older{{kDataBaseLocation, "~/Library/Tessarin/"}};
    storeUsers(
        {userEntry("A", older), userEntry("B", {{kDataBaseLocation, home() + "/own"}}), userEntry("C", older)}, "A");
    writeFile(homePath(".local/share/Tessarin/_Standalone_A/TessarinDataBase.tdb"), "a");
    writeFile(homePath(".local/share/Tessarin/_Standalone_C/TessarinDataBase.tdb"), "c");
    TessarinDataBaseWrapper& users = start();

    EXPECT_EQ(users.changeDatabaseLocationForAllUsersToPath(), FacadeResult::Success);
    EXPECT_EQ(readFile(location() + "/_Standalone_A/TessarinDataBase.tdb"), "a");
    EXPECT_TRUE(QFile::exists(homePath(".local/share/Tessarin/_Standalone_A/TessarinDataBase.tdb")));
    EXPECT_FALSE(QFile::exists(location() + "/_Standalone_C"));
    const QVariantList stored = storedUsers();
    EXPECT_EQ(stored.at(0).toMap().value(kDataBaseLocation).toString(), location() + "/");
    EXPECT_EQ(stored.at(2).toMap().value(kDataBaseLocation).toString(), "~/Library/Tessarin/");
    EXPECT_EQ(m_poster.posted, QStringList{"DefaultUserChanged"});
}

TEST_F(UserLocationsTest, TheAllUsersBackupMoveCopiesFromTheOlderBackupFolder)
{
    storeUsers({userEntry("A", {{kBackupLocation, "~/Library/Tessarin/Backup"}})}, "A");
    writeFile(homePath(".local/share/Tessarin/Backup/Backup--_Standalone_A/Backup 0.qrf/x"), "old");
    TessarinDataBaseWrapper& users = start();
    EXPECT_EQ(users.changeDatabaseBackupLocationForAllUsersToPath(home() + "/new"), FacadeResult::Success);
    EXPECT_EQ(readFile(home() + "/new/Backup--_Standalone_A/Backup 0.qrf/x"), "old");
    EXPECT_EQ(storedUsers().first().toMap().value(kBackupLocation).toString(), home() + "/new");
}

// --- The open database when its folder moves ---

class OpenDatabaseLocationTest : public DatabaseFacadeFixture {
protected:
    void TearDown() override
    {
        DBFileSetFaultHookForTesting({});
        DatabaseFacadeFixture::TearDown();
    }

    static QString openFile(const TessarinDataBaseWrapper& facade)
    {
        const CTessarinDatabase* database = Access::database(facade);
        return database ? QFile::decodeName(QByteArray::fromStdString(database->FilePath())) : QString();
    }
};

struct OpenMoveCase {
    const char* name;
    bool allUsers;
    bool protectedFile;
};

void PrintTo(const OpenMoveCase& c, std::ostream* os)
{
    *os << c.name;
}

class OpenDatabaseMoveTest : public OpenDatabaseLocationTest, public ::testing::WithParamInterface<OpenMoveCase> { };

TEST_P(OpenDatabaseMoveTest, EditsAfterTheMoveReachTheNewPlaceAndOutliveARestart)
{
    const OpenMoveCase& c = GetParam();
    if (c.allUsers)
        storeUsers({userEntry("<Standalone>Ann", {{kDataBaseLocation, "~/Library/Tessarin/"}})}, "<Standalone>Ann");
    TessarinDataBaseWrapper& facade = start();
    const QString user = facade.getCurrentUser();
    ASSERT_EQ(facade.addNewItem(recordDictionary({"before"})), FacadeResult::Success);
    if (c.protectedFile) {
        ASSERT_EQ(facade.storePassword("secret"), FacadeResult::Success);
    }
    const QString oldFile = openFile(facade);
    ASSERT_FALSE(oldFile.isEmpty());

    const QString newLocation = c.allUsers ? location() : home() + "/elsewhere";
    if (c.allUsers) {
        ASSERT_EQ(facade.changeDatabaseLocationForAllUsersToPath(), FacadeResult::Success);
    } else {
        ASSERT_EQ(facade.setDataBaseLocation(newLocation), FacadeResult::Success);
    }

    const QString newFile = facade.databaseFilePathForUser(user, nullptr);
    ASSERT_TRUE(newFile.startsWith(newLocation + "/")) << qPrintable(newFile);
    EXPECT_EQ(openFile(facade), newFile);
    EXPECT_EQ(facade.hasPasswordDB(), c.protectedFile);
    EXPECT_EQ(firstFields(), QStringList{"before"});
    const QByteArray leftBehind = c.allUsers ? readFile(oldFile) : QByteArray();
    ASSERT_EQ(facade.addNewItem(recordDictionary({"after"})), FacadeResult::Success);
    EXPECT_EQ(firstFields(), (QStringList{"before", "after"}));
    // The copy that the all-users move leaves behind is no longer written; a moved folder is gone.
    if (c.allUsers) {
        EXPECT_EQ(readFile(oldFile), leftBehind);
    } else {
        EXPECT_FALSE(QFile::exists(oldFile));
    }

    TessarinDataBaseWrapper& restarted = start();
    EXPECT_EQ(openFile(restarted), newFile);
    EXPECT_EQ(restarted.hasPasswordDB(), c.protectedFile);
    if (c.protectedFile) {
        ASSERT_TRUE(restarted.decryptWrapperWithPassword("secret"));
    }
    EXPECT_EQ(firstFields(), (QStringList{"before", "after"}));
}

INSTANTIATE_TEST_SUITE_P(Moves, OpenDatabaseMoveTest,
    ::testing::Values(OpenMoveCase{"CurrentUser", false, false}, OpenMoveCase{"CurrentUserProtected", false, true},
        OpenMoveCase{"AllUsers", true, false}, OpenMoveCase{"AllUsersProtected", true, true}),
    [](const ::testing::TestParamInfo<OpenMoveCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(OpenDatabaseLocationTest, AMoveThatCannotTakeTheOpenDatabaseAlongMovesNothing)
{
    TessarinDataBaseWrapper& facade = start();
    const QString oldFile = openFile(facade);
    const QString elsewhere = home() + "/elsewhere";

    const auto expectNothingMoved = [&] {
        EXPECT_TRUE(QFile::exists(oldFile));
        EXPECT_FALSE(QFile::exists(elsewhere));
        EXPECT_EQ(storedUsers().first().toMap().value(kDataBaseLocation).toString(), "~/Library/Tessarin Dadi/");
        EXPECT_TRUE(m_poster.posted.isEmpty());
    };
    {
        // Closed for a synchronisation, the file is to be opened again where the synchronisation left it.
        TessarinDataBaseWrapper::ClosedDatabaseFile closed(facade);
        EXPECT_EQ(facade.setDataBaseLocation(elsewhere), FacadeResult::NoNewItem);
        expectNothingMoved();
        ASSERT_EQ(closed.reopen(), FacadeResult::Success);
    }
    DBFileSetFaultHookForTesting([](DBFileStep step, const std::string& path) {
        return step == DBFileStep::Write && path.find("temp.") != std::string::npos ? ENOSPC : 0;
    });
    // The record stays unsaved: its own save fails.
    EXPECT_EQ(facade.addNewItem(recordDictionary({"unsaved"})), FacadeResult::NoNewItem);
    EXPECT_EQ(facade.setDataBaseLocation(elsewhere), FacadeResult::NoNewItem);
    expectNothingMoved();
    EXPECT_EQ(openFile(facade), oldFile);

    // Once the file can be saved, the move takes it and the change along.
    DBFileSetFaultHookForTesting({});
    ASSERT_EQ(facade.setDataBaseLocation(elsewhere), FacadeResult::Success);
    EXPECT_FALSE(QFile::exists(oldFile));
    start();
    EXPECT_EQ(firstFields(), QStringList{"unsaved"});
}

// --- Folder creation ---

class FolderCreationTest : public DatabaseFacadeFixture {
protected:
    void SetUp() override
    {
        DatabaseFacadeFixture::SetUp();
        std::lock_guard<std::mutex> hold(s_lock);
        s_messages.clear();
        m_previousHandler = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            std::lock_guard<std::mutex> handlerHold(s_lock);
            s_messages.append(text);
        });
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_previousHandler);
        DatabaseFacadeFixture::TearDown();
    }

    // The lines that speak of creating folders: in the debug log, and among the messages for standard error.
    QStringList folderLines()
    {
        QStringList lines = logLines().filter("Create Folder");
        std::lock_guard<std::mutex> hold(s_lock);
        lines += s_messages.filter("Create Folder");
        return lines;
    }

private:
    static inline std::mutex s_lock;
    static inline QStringList s_messages;
    QtMessageHandler m_previousHandler = nullptr;
};

TEST_F(FolderCreationTest, OnlyAFolderThatCannotBeMadeIsReported)
{
    writeFile(home() + "/plain", "a file where a folder would go");
    storeUsers({userEntry("Ann"), userEntry("Bob", {{kDataBaseLocation, home() + "/plain/location"}})}, "Ann");
    TessarinDataBaseWrapper& users = start();

    // Made quietly: the start's folders, a path with its parents, one that exists, and none at all.
    TessarinDataBaseWrapper::createDirectoryRecursivelyAtPath(home() + "/a/b/c");
    TessarinDataBaseWrapper::createDirectoryRecursivelyAtPath(home() + "/a/b/c");
    TessarinDataBaseWrapper::createDirectoryRecursivelyAtPath(QString());
    EXPECT_TRUE(QFileInfo(home() + "/a/b/c").isDir());
    EXPECT_TRUE(QFileInfo(users.databaseFilePathForUser("Ann", nullptr)).dir().exists());
    EXPECT_EQ(folderLines(), QStringList());

    // A file in the way: the failure reaches the debug log with the path, and nothing goes to standard error.
    TessarinDataBaseWrapper::createDirectoryRecursivelyAtPath(home() + "/plain/sub");
    EXPECT_EQ(logLines().filter("Create Folder"),
        QStringList{"Create Folder Error : cannot create " + home() + "/plain/sub"});
    users.databaseFilePathForUser("Bob", nullptr);
    EXPECT_TRUE(logLines().contains("Create Folder Error : cannot create " + home() + "/plain/location"));
    EXPECT_EQ(folderLines(), logLines().filter("Create Folder"));
}

} // namespace
