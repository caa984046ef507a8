#include "FacadeFixture.h"

#include "facade/PreferenceArchive.h"
#include "facade/UserPreferenceKeys.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <thread>
#include <vector>

namespace {

const QString S = QStringLiteral("Standalone");
const QVariantMap kPalm{{kPalmUserID, 7}};
const QVariantMap kDevice{{kiPhoneUserID, kDeviceUserID}};

class UsersTest : public FacadeFixture { };

TEST_F(UsersTest, FirstStartCreatesTheStandAloneUserAndItsFolders)
{
    TessarinDataBaseWrapper& users = start();

    EXPECT_EQ(users.getUsers(), QStringList{"Stand alone"});
    EXPECT_EQ(users.getDefaultUser(), "Stand alone");
    EXPECT_TRUE(QFileInfo(location()).isDir());
    EXPECT_TRUE(QFileInfo(location() + "/Stand alone").isDir());
    EXPECT_TRUE(QFileInfo(location() + "/Backup").isDir());
    EXPECT_TRUE(store().valueForKey(kIsAppUpgraded).toBool());

    // The new entry, as the preference file now holds it.
    const QVariantMap file = PropertyList::readFile(store().preferncePath()).toMap();
    const QVariantMap preferences = file.value(kUser_Preference).toMap();
    EXPECT_EQ(preferences.value(kDefaultUser).toString(), "Stand alone");
    ASSERT_EQ(preferences.value(kUsers).toList().size(), 1);
    const QVariantMap entry = preferences.value(kUsers).toList().first().toMap();
    EXPECT_EQ(entry.value(kUserName).toString(), "Stand alone");
    EXPECT_EQ(entry.value(kAutoLock), QVariant(true));
    EXPECT_EQ(entry.value(kLockTime).toInt(), 10);
    EXPECT_EQ(entry.value(kSafariPlugInLockTime).toInt(), 30);
    EXPECT_EQ(entry.value(kAutoSubmit), QVariant(false));
    EXPECT_EQ(entry.value(kColumnListInView).toInt(), 9223);
    EXPECT_EQ(entry.value(kPasswordGeneratorFlags).toInt(), 33);
    EXPECT_EQ(entry.value(kPasswordGeneratorLength).toInt(), 8);
    EXPECT_EQ(entry.value(kNumberPasswordAttemptesMade).toInt(), 0);
    EXPECT_EQ(entry.value(kDataBaseLocation).toString(), "~/Library/Tessarin Dadi/");
    EXPECT_EQ(entry.value(kBackupLocation).toString(), "~/Library/Tessarin Dadi/Backup");
    EXPECT_TRUE(PreferenceArchive::unarchiveFont(entry.value(kFont).toByteArray()).has_value());
    // Stored as raw 0..255 numbers, the colour reads back at full intensity.
    EXPECT_EQ(PreferenceArchive::unarchiveColor(entry.value(kBackGroundColor).toByteArray()), QColor(Qt::white));
    EXPECT_EQ(PreferenceArchive::unarchiveSortDescriptor(entry.value(kColumnDescriptor).toByteArray()),
        (SortDescriptor{"3", true}));
}

TEST_F(UsersTest, ASecondStartKeepsTheUsers)
{
    ASSERT_EQ(start().addUser("Ann"), FacadeResult::Success);
    TessarinDataBaseWrapper& again = start();
    EXPECT_EQ(again.getUsers(), (QStringList{"Stand alone", "<Standalone>Ann"}));
    EXPECT_EQ(again.getDefaultUser(), "Stand alone");
}

TEST_F(UsersTest, AStoredPasswordIsBlankedAndTheHintRemoved)
{
    storeUsers({userEntry("Ann", {{kUserPassword, QByteArray("hunter2")}, {kUserPasswordHint, "my cat"}}),
                   userEntry("Bob", {{kUserPasswordHint, "the street"}})},
        "Ann");
    start();

    const QVariantList users = storedUsers();
    ASSERT_EQ(users.size(), 2);
    const QVariantMap ann = users.at(0).toMap();
    EXPECT_EQ(PreferenceArchive::unarchiveText(ann.value(kUserPassword).toByteArray()), QString());
    EXPECT_FALSE(ann.contains(kUserPasswordHint));
    EXPECT_FALSE(users.at(1).toMap().contains(kUserPasswordHint));
    EXPECT_FALSE(users.at(1).toMap().contains(kUserPassword));
    // Already gone from the file as well.
    const QByteArray file = readFile(store().preferncePath());
    EXPECT_FALSE(file.contains("hunter2"));
    EXPECT_FALSE(file.contains("my cat"));
    EXPECT_FALSE(file.contains("the street"));
}

TEST_F(UsersTest, AHintAloneIsAlsoRemovedFromTheFileAtOnce)
{
    storeUsers({userEntry("Ann", {{kUserPasswordHint, "my cat"}})}, "Ann");
    start();
    EXPECT_FALSE(readFile(store().preferncePath()).contains("my cat"));
}

TEST_F(UsersTest, GetUsersPutsTheFirstEntryFirstAndLeavesOutLaterPalmUsers)
{
    storeUsers({userEntry("A", kPalm), userEntry("b"), userEntry("C"), userEntry("a", kPalm)}, "b");
    EXPECT_EQ(start().getUsers(), (QStringList{"A", "b", "C"}));

    storeUsers({userEntry("zed"), userEntry("Yves"), userEntry("bob"), userEntry("Alice"), userEntry("carl")}, "zed");
    EXPECT_EQ(start().getUsers(), (QStringList{"zed", "Alice", "bob", "carl", "Yves"}));
}

TEST_F(UsersTest, APalmDefaultUserIsNeverCurrentAfterAStart)
{
    storeUsers({userEntry("Pam", kPalm), userEntry("Bob")}, "Pam");
    start();
    EXPECT_EQ(wrapper().getCurrentUser(), S);
    EXPECT_EQ(storedPreferences().value(kDefaultUser).toString(), S);
}

TEST_F(UsersTest, UsersAreFoundByTheirExactName)
{
    storeUsers({userEntry("Ann"), userEntry("Bob")}, "Ann");
    TessarinDataBaseWrapper& users = start();
    EXPECT_EQ(users.indexOfUser("Bob"), 1);
    EXPECT_EQ(users.indexOfUser("bob"), 2);
    EXPECT_EQ(users.indexOfUser("Nobody"), 2);

    FacadeResult code = kCodeNotSet;
    EXPECT_EQ(users.numberofAttemptsLeft("bob", &code), 0);
    EXPECT_EQ(code, FacadeResult::NoSuchUser);
    EXPECT_EQ(users.setNumberofAttemptsLeft(3, "bob"), FacadeResult::NoSuchUser);
    EXPECT_EQ(users.setNumberofAttemptsLeft(3, "Bob"), FacadeResult::Success);
    EXPECT_EQ(users.numberofAttemptsLeft("Bob", &code), 3);
    EXPECT_EQ(code, FacadeResult::Success);
    EXPECT_EQ(users.numberofAttemptsLeft("Ann", nullptr), 0);
    EXPECT_EQ(storedUsers().at(1).toMap().value(kNumberPasswordAttemptesMade).toInt(), 3);
}

TEST_F(UsersTest, SetCurrentUserNeedsAnEntry)
{
    storeUsers({userEntry("Ann"), userEntry("Bob")}, "Ann");
    TessarinDataBaseWrapper& users = start();
    EXPECT_EQ(users.setCurrentUser("Nobody"), FacadeResult::NoSuchUser);
    EXPECT_EQ(users.getCurrentUser(), "Ann");
    EXPECT_EQ(users.setCurrentUser("Bob"), FacadeResult::Success);
    EXPECT_EQ(storedPreferences().value(kDefaultUser).toString(), "Bob");
}

TEST_F(UsersTest, ThePatternFlagIsAnApplicationPreference)
{
    TessarinDataBaseWrapper& users = start();
    EXPECT_FALSE(users.passwordTypePatternForUser("anyone"));
    EXPECT_EQ(users.setPasswordTypePattern(true, "anyone"), FacadeResult::Success);
    EXPECT_TRUE(users.passwordTypePatternForUser("someone else"));
    EXPECT_TRUE(PropertyList::readFile(store().preferncePath()).toMap().value(kPasswordSetUsingPattern).toBool());
}

TEST_F(UsersTest, TheFirstStartTakesOverTheOlderApplicationsUsers)
{
    const QVariantMap older{{kUser_Preference,
        QVariantMap{{kDefaultUser, "Ann"},
            {kUsers,
                QVariantList{QVariantMap{{kUserName, "Ann"}, {kDataBaseLocation, "/somewhere/else"},
                                 {kUserPassword, QByteArray("hunter2")}, {kUserPasswordHint, "cat"}},
                    QVariantMap{{kUserName, ".."}}, QVariantMap{{kUserName, "a/b"}}, QVariantMap{{kUserName, ""}},
                    QVariantMap{{kUserName, "Bob"}, {kiPhoneUserID, "4711"}}}}}}};
    ASSERT_TRUE(PropertyList::writeFile(olderApplicationPreferencePath(), older));

    TessarinDataBaseWrapper& users = start();
    EXPECT_EQ(users.getUsers(), (QStringList{"Ann", "Bob"}));
    EXPECT_EQ(users.getCurrentUser(), "Ann");
    const QVariantMap ann = storedUsers().first().toMap();
    EXPECT_EQ(ann.value(kDataBaseLocation).toString(), "~/Library/Tessarin Dadi/");
    EXPECT_EQ(ann.value(kBackupLocation).toString(), "~/Library/Tessarin Dadi/Backup");
    EXPECT_EQ(PreferenceArchive::unarchiveText(ann.value(kUserPassword).toByteArray()), QString());
    EXPECT_FALSE(ann.contains(kUserPasswordHint));
    EXPECT_FALSE(QFile::exists(olderApplicationPreferencePath()));
    EXPECT_FALSE(store().valueForKey(kIsAppUpgraded).isValid());
}

TEST_F(UsersTest, AnUnreadableOlderFileStaysAndTheFirstUserIsMade)
{
    writeFile(olderApplicationPreferencePath(), "not a property list");
    EXPECT_EQ(start().getUsers(), QStringList{"Stand alone"});
    EXPECT_TRUE(QFile::exists(olderApplicationPreferencePath()));
}

TEST_F(UsersTest, TheOlderInstallationFolderMovesToTheDefaultLocation)
{
    writeFile(homePath(".local/share/Tessarin/_Standalone_Ann/TessarinDataBase.tdb"), "db");
    start();
    EXPECT_EQ(readFile(location() + "/_Standalone_Ann/TessarinDataBase.tdb"), "db");
    EXPECT_FALSE(QFile::exists(homePath(".local/share/Tessarin")));
}

// --- Adding, renaming and removing ---

TEST_F(UsersTest, AddUserMakesAPrefixedStandAloneUser)
{
    TessarinDataBaseWrapper& users = start();
    EXPECT_EQ(users.addUser("Ann"), FacadeResult::Success);
    EXPECT_EQ(users.addUser("Ann"), FacadeResult::AlreadyExists);
    EXPECT_EQ(users.getUsers(), (QStringList{"Stand alone", "<Standalone>Ann"}));
    EXPECT_TRUE(QFileInfo(location() + "/_Standalone_Ann").isDir());
}

TEST_F(UsersTest, HostileNamesAreRefusedEverywhere)
{
    storeUsers({userEntry("First"), userEntry("Cloud", kDevice), userEntry("Bob")}, "Cloud");
    TessarinDataBaseWrapper& users = start();
    const QStringList before = users.getUsers();
    const auto everything = [this] {
        QStringList paths;
        QDirIterator it(home(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths.append(it.next());
        paths.sort();
        return paths;
    };
    const QStringList filesBefore = everything();
    const QString hostile[] = {
        "..", ".", "", "a/b", "../../etc", QString("a") + QChar(u'\0') + "b", "<Standalone>..", "<Standalone>"};
    for (const QString& name : hostile) {
        SCOPED_TRACE(qPrintable(name));
        EXPECT_EQ(users.addUser(name), FacadeResult::NoSuchUser);
        EXPECT_EQ(users.replaceUser("Bob", name), FacadeResult::NoSuchUser);
        EXPECT_EQ(users.deleteUser(name), FacadeResult::NoSuchUser);
        users.changeDefaultUser(name);
        EXPECT_EQ(users.getUsers(), before);
        EXPECT_EQ(users.getCurrentUser(), "Cloud");
    }
    // No folder was made or removed anywhere.
    EXPECT_EQ(everything(), filesBefore);
}

TEST_F(UsersTest, DeleteUserRemovesTheUsersFoldersAndEntry)
{
    storeUsers({userEntry("First"), userEntry("<Standalone>Ann"), userEntry("Dev", kDevice)}, "First");
    writeFile(location() + "/_Standalone_Ann/TessarinDataBase.tdb");
    writeFile(backups() + "/Backup--_Standalone_Ann/Backup 0.qrf/x.qrf");
    writeFile(location() + "/Dev/TessarinDataBase.tdb");
    writeFile(location() + "/_Standalone_Other/TessarinDataBase.tdb");
    TessarinDataBaseWrapper& users = start();

    EXPECT_EQ(users.deleteUser("<Standalone>Ann"), FacadeResult::Success);
    EXPECT_FALSE(QFile::exists(location() + "/_Standalone_Ann"));
    EXPECT_FALSE(QFile::exists(backups() + "/Backup--_Standalone_Ann"));
    EXPECT_EQ(users.deleteUser("Dev"), FacadeResult::Success);
    EXPECT_FALSE(QFile::exists(location() + "/Dev"));
    EXPECT_TRUE(QFile::exists(location() + "/_Standalone_Other/TessarinDataBase.tdb"));
    EXPECT_EQ(users.getUsers(), QStringList{"First"});
    EXPECT_EQ(storedUsers().size(), 1);
}

TEST_F(UsersTest, DeleteUserRefusesTheCurrentAnUnknownAndAHiddenPalmUser)
{
    storeUsers({userEntry("First"), userEntry("Pam", kPalm), userEntry("Cur")}, "Cur");
    writeFile(location() + "/_Standalone_Cur/TessarinDataBase.tdb");
    writeFile(location() + "/Pam/TessarinDataBase.tdb");
    TessarinDataBaseWrapper& users = start();
    EXPECT_EQ(users.deleteUser("Cur"), FacadeResult::NoSuchUser);
    EXPECT_EQ(users.deleteUser("Pam"), FacadeResult::NoSuchUser);
    EXPECT_EQ(users.deleteUser("Nobody"), FacadeResult::NoSuchUser);
    EXPECT_TRUE(QFile::exists(location() + "/_Standalone_Cur/TessarinDataBase.tdb"));
    EXPECT_TRUE(QFile::exists(location() + "/Pam/TessarinDataBase.tdb"));
    EXPECT_EQ(storedUsers().size(), 3);
}

TEST_F(UsersTest, DeleteUserNeverDeletesOutsideTheLocation)
{
    // Entries that no entry point accepts any more, as a tampered or very old file may still hold them.
    storeUsers({userEntry("First"), userEntry("..", kDevice), userEntry("Eve"), userEntry(".", kDevice)}, "First");
    writeFile(homePath(".local/share/keep"));
    writeFile(homePath("outside/precious"));
    writeFile(location() + "/other/keep");
    ASSERT_TRUE(QFile::link(homePath("outside"), location() + "/_Standalone_Eve"));
    TessarinDataBaseWrapper& users = start();

    EXPECT_EQ(users.deleteUser(".."), FacadeResult::NoSuchUser);
    EXPECT_EQ(users.deleteUser("."), FacadeResult::NoSuchUser);
    // The folder of Eve leads outside: the entry goes, what the link points to stays.
    EXPECT_EQ(users.deleteUser("Eve"), FacadeResult::Success);
    EXPECT_TRUE(QFile::exists(homePath(".local/share/keep")));
    EXPECT_TRUE(QFile::exists(homePath("outside/precious")));
    EXPECT_TRUE(QFile::exists(location() + "/other/keep"));
    EXPECT_EQ(users.getUsers(), (QStringList{"First", ".", ".."}));
}

TEST_F(UsersTest, DeletingStandAloneAlsoRemovesItsOlderFolders)
{
    storeUsers({userEntry("First"), userEntry("Stand alone")}, "First");
    writeFile(location() + "/Stand alone/TessarinDataBase.tdb");
    writeFile(location() + "/Backup/Backup--_Standalone_Stand alone/Backup 1.qrf/x");
    writeFile(location() + "/_Standalone_Stand alone/TessarinDataBase.tdb");
    EXPECT_EQ(start().deleteUser("Stand alone"), FacadeResult::Success);
    EXPECT_FALSE(QFile::exists(location() + "/Stand alone"));
    EXPECT_FALSE(QFile::exists(location() + "/Backup/Backup--_Standalone_Stand alone"));
    EXPECT_FALSE(QFile::exists(location() + "/_Standalone_Stand alone"));
    EXPECT_TRUE(QFileInfo(location() + "/Backup").isDir());
}

TEST_F(UsersTest, ReplaceUserRenamesTheUserAndItsFolders)
{
    storeUsers(
        {userEntry("First"), userEntry("<Standalone>Ann"), userEntry("Man", kDevice), userEntry("Taken")}, "First");
    writeFile(location() + "/_Standalone_Ann/TessarinDataBase.tdb", "ann");
    writeFile(backups() + "/Backup--_Standalone_Ann/Backup 0.qrf/x", "backup");
    writeFile(location() + "/Man/TessarinDataBase.tdb", "man");
    TessarinDataBaseWrapper& users = start();

    EXPECT_EQ(users.replaceUser("<Standalone>Ann", "Bob"), FacadeResult::Success);
    EXPECT_EQ(readFile(location() + "/_Standalone_Bob/TessarinDataBase.tdb"), "ann");
    EXPECT_EQ(readFile(backups() + "/Backup--_Standalone_Bob/Backup 0.qrf/x"), "backup");
    EXPECT_FALSE(QFile::exists(location() + "/_Standalone_Ann"));

    EXPECT_EQ(users.replaceUser("Man", "<Standalone>Manu"), FacadeResult::Success);
    EXPECT_EQ(readFile(location() + "/Manu/TessarinDataBase.tdb"), "man");
    EXPECT_EQ(users.getUsers(), (QStringList{"First", "Bob", "Manu", "Taken"}));

    EXPECT_EQ(users.replaceUser("Bob", "<Standalone>Bob"), FacadeResult::AlreadyExists);
    EXPECT_EQ(users.replaceUser("Bob", "Taken"), FacadeResult::AlreadyExists);
    EXPECT_EQ(users.replaceUser("Bob", ""), FacadeResult::NoSuchUser);
    EXPECT_EQ(users.replaceUser("Nobody", "X"), FacadeResult::NoSuchUser);
}

TEST_F(UsersTest, ReplaceUserKeepsTheCurrentUserCurrent)
{
    storeUsers({userEntry("First"), userEntry("Cur", kDevice)}, "Cur");
    TessarinDataBaseWrapper& users = start();
    EXPECT_EQ(users.replaceUser("Cur", "Now"), FacadeResult::Success);
    EXPECT_EQ(users.getCurrentUser(), "Now");
}

TEST_F(UsersTest, ChangeDefaultUserRenamesTheCurrentUserNotTheFirst)
{
    storeUsers({userEntry("First"), userEntry("old@example.com", kDevice), userEntry("other@example.com", kDevice)},
        "old@example.com");
    writeFile(location() + "/old@example.com/TessarinDataBase.tdb", "db");
    TessarinDataBaseWrapper& users = start();

    users.changeDefaultUser("new@example.com");
    EXPECT_EQ(users.getCurrentUser(), "new@example.com");
    EXPECT_EQ(users.getUsers(), (QStringList{"First", "new@example.com", "other@example.com"}));
    EXPECT_EQ(storedUsers().at(1).toMap().value(kUserName).toString(), "new@example.com");
    EXPECT_EQ(storedPreferences().value(kDefaultUser).toString(), "new@example.com");
    EXPECT_EQ(readFile(location() + "/new@example.com/TessarinDataBase.tdb"), "db");

    // A name another user holds would make that user the current one.
    users.changeDefaultUser("other@example.com");
    EXPECT_EQ(users.getCurrentUser(), "new@example.com");
}

TEST_F(UsersTest, ResettingTheLastUserMakesTheNextStartAFirstRun)
{
    TessarinDataBaseWrapper& users = start();
    store().setValue(true, kDatabaseUpdated);
    users.resetCurrentUser();
    EXPECT_FALSE(store().valueForKey(kUser_Preference).isValid());
    EXPECT_FALSE(PropertyList::readFile(store().preferncePath()).toMap().contains(kUser_Preference));
    EXPECT_TRUE(store().valueForKey(kApplicationFirstRun).toBool());
    EXPECT_FALSE(store().valueForKey(kDatabaseUpdated).isValid());
    EXPECT_TRUE(users.getDefaultUser().isNull());
    EXPECT_TRUE(users.getUsers().isEmpty());
}

TEST_F(UsersTest, WithoutUsersLeftTheNextStartIsAFirstRun)
{
    // Ways in which the last user can be gone, each followed by the calls that used to store an empty user list.
    struct Case {
        const char* name;
        std::function<void(TessarinDataBaseWrapper&)> leave;
    };
    const Case cases[] = {
        {"the database of the last user reset",
            [](TessarinDataBaseWrapper& users) {
                users.resetUserData(TessarinDataBaseWrapper::kResetDelete);
                EXPECT_TRUE(users.getDefaultUser().isNull());
                users.savePreference();
            }},
        {"the last user reset",
            [](TessarinDataBaseWrapper& users) {
                users.resetCurrentUser();
                EXPECT_TRUE(users.getDefaultUser().isNull());
                users.savePreference();
            }},
        {"another instance asking after the reset",
            [](TessarinDataBaseWrapper& users) {
                users.resetCurrentUser();
                TessarinDataBaseWrapper other;
                EXPECT_TRUE(other.getDefaultUser().isNull());
                other.savePreference();
            }},
        {"an empty user list stored by an earlier version",
            [this](TessarinDataBaseWrapper&) { storeUsers({}, "Stand alone"); }},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().removeObjectForKey(kIsAppUpgraded);
        c.leave(wrapper());

        TessarinDataBaseWrapper& restarted = start();
        // The first run made its user and opened its database.
        EXPECT_TRUE(store().valueForKey(kIsAppUpgraded).toBool());
        EXPECT_EQ(restarted.getUsers(), QStringList{"Stand alone"});
        EXPECT_EQ(restarted.getCurrentUser(), "Stand alone");
        EXPECT_TRUE(QFile::exists(restarted.databaseFilePathForUser("Stand alone", nullptr)));
        EXPECT_EQ(storedUsers().size(), 1);
    }
}

TEST_F(UsersTest, ResettingOneOfSeveralUsersMakesTheFirstCurrent)
{
    storeUsers({userEntry("First"), userEntry("Cur")}, "Cur");
    TessarinDataBaseWrapper& users = start();
    users.resetCurrentUser();
    EXPECT_EQ(users.getUsers(), QStringList{"First"});
    EXPECT_EQ(storedPreferences().value(kDefaultUser).toString(), "First");
}

TEST_F(UsersTest, AnInstanceWithoutUsersReadsTheCurrentUserFromThePreferenceFile)
{
    storeUsers({userEntry("First"), userEntry("Cur")}, "Cur");
    start();
    TessarinDataBaseWrapper bare;
    EXPECT_EQ(bare.getCurrentUser(), QString());
    EXPECT_EQ(bare.getDefaultUser(), "Cur");
    EXPECT_EQ(bare.getUsers(), (QStringList{"First", "Cur"}));
}

TEST_F(UsersTest, OperationsFromSeveralThreadsAreSerialised)
{
    storeUsers({userEntry("First"), userEntry("A"), userEntry("B"), userEntry("C")}, "First");
    TessarinDataBaseWrapper& users = start();
    std::vector<std::thread> threads;
    for (const QString name : {"A", "B", "C"}) {
        threads.emplace_back([&users, name] {
            for (int count = 1; count <= 10; ++count) {
                // Every name has an entry; what is checked is the race, after the threads end.
                (void)users.setNumberofAttemptsLeft(count, name);
                users.getUsers();
                users.getCurrentUserFilesPath();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const QString name : {"A", "B", "C"})
        EXPECT_EQ(users.numberofAttemptsLeft(name, nullptr), 10);
    EXPECT_EQ(storedUsers().size(), 4);
}

} // namespace
