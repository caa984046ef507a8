#include "DatabaseFacadeFixture.h"

#include "facade/UserPreferenceKeys.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

using Result = TessarinDataBaseWrapper::DeviceUserResult;

class DeviceUsersTest : public DatabaseFacadeFixture {
protected:
    QVariantMap entryOf(const QString& name)
    {
        for (const QVariant& user : storedUsers()) {
            if (user.toMap().value(kUserName) == name)
                return user.toMap();
        }
        return {};
    }
    QStringList tree(const QString& folder)
    {
        QStringList paths;
        QDirIterator walk(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (walk.hasNext())
            paths.append(walk.next());
        paths.sort();
        return paths;
    }
};

TEST_F(DeviceUsersTest, ALetterCaseRenameMovesTheUsersOwnFolders)
{
    TessarinDataBaseWrapper& facade = start();
    ASSERT_EQ(facade.addiPhoneUser("Anna", "4F2A"), Result::Added);
    EXPECT_EQ(entryOf("Anna").value(kiPhoneUserID), QVariant("4F2A"));
    ASSERT_TRUE(QFileInfo(location() + "/Anna(4F2A)").isDir());
    writeFile(location() + "/Anna(4F2A)/TessarinDataBase.tdb", "the database");
    writeFile(location() + "/Anna/Files/1.tfa", "an attachment");

    EXPECT_EQ(facade.addiPhoneUser("anna", "4F2A"), Result::Unchanged);
    EXPECT_EQ(facade.getiPhoneUsers(), QStringList{"anna"});
    EXPECT_EQ(readFile(location() + "/anna(4F2A)/TessarinDataBase.tdb"), "the database");
    EXPECT_EQ(readFile(location() + "/anna/Files/1.tfa"), "an attachment");
    EXPECT_FALSE(QFileInfo::exists(location() + "/Anna(4F2A)"));

    const QStringList before = tree(location());
    EXPECT_EQ(facade.addiPhoneUser("anna", "4F2A"), Result::Unchanged);
    EXPECT_EQ(tree(location()), before);
}

TEST_F(DeviceUsersTest, TheCurrentUsersRenameTakesItsOpenDatabaseAlong)
{
    TessarinDataBaseWrapper& facade = start();
    ASSERT_EQ(facade.addiPhoneUser("Anna", "4F2A"), Result::Added);
    ASSERT_EQ(facade.setCurrentUser("Anna"), FacadeResult::Success);
    ASSERT_GE(Access::addRecord(facade, recordDictionary({"before the rename"})), 0);

    EXPECT_EQ(facade.addiPhoneUser("anna", "4F2A"), Result::RenamedCurrentUser);
    EXPECT_EQ(facade.getCurrentUser(), "anna");
    EXPECT_EQ(firstFields(), QStringList{"before the rename"});
    ASSERT_GE(Access::addRecord(facade, recordDictionary({"after the rename"})), 0);
    EXPECT_FALSE(QFileInfo::exists(location() + "/Anna(4F2A)"));

    // The next start opens the same database under the new name: no empty one in its place.
    start();
    EXPECT_EQ(wrapper().getCurrentUser(), "anna");
    EXPECT_EQ(firstFields(), (QStringList{"before the rename", "after the rename"}));
}

TEST_F(DeviceUsersTest, EditorUsersAreDeviceUsersMarkedManual)
{
    TessarinDataBaseWrapper& facade = start();
    ASSERT_EQ(facade.addiPhoneUser("zed@example.org", "manual"), Result::Added);
    ASSERT_EQ(facade.addiPhoneUser("Al@example.org", "manual"), Result::Added);
    ASSERT_EQ(facade.addiPhoneUser("emmanuel@example.org", "device"), Result::Added);
    ASSERT_EQ(facade.addiPhoneUser("me@example.org", "manual"), Result::Added);
    ASSERT_EQ(facade.setCurrentUser("me@example.org"), FacadeResult::Success);

    const QVariantMap entry = entryOf("zed@example.org");
    EXPECT_EQ(entry.value(kiPhoneUserID), QVariant("device"));
    EXPECT_EQ(entry.value(kManuallCreatedUser), QVariant("manual"));
    EXPECT_TRUE(QFileInfo(location() + "/zed@example.org").isDir());
    // Not the current user, and not a user whose name merely contains "manual".
    EXPECT_EQ(facade.getUsersForEditing(), (QStringList{"Al@example.org", "zed@example.org"}));
}

TEST_F(DeviceUsersTest, ADesktopUserOfTheSameNameIsNotTakenForTheDeviceUser)
{
    storeUsers({userEntry("Stand alone"), userEntry("Bob")}, "Stand alone");
    TessarinDataBaseWrapper& facade = start();
    EXPECT_EQ(facade.iPhoneUserIndexWithUsername("bob"), 2);
    EXPECT_EQ(facade.addiPhoneUser("Bob", "77"), Result::Added);
    EXPECT_EQ(facade.iPhoneUserIndexWithUsername("bob"), 2);
    EXPECT_EQ(storedUsers().size(), 3);
    EXPECT_EQ(facade.getiPhoneUsers(), QStringList{"Bob"});
}

TEST_F(DeviceUsersTest, NamesAndIdsThatCannotNameAFolderAreRefusedBeforeAnyChange)
{
    TessarinDataBaseWrapper& facade = start();
    const QStringList before = tree(home());
    const QVariantList usersBefore = storedUsers();
    const std::pair<QString, QString> refused[] = {
        {"", "4F2A"},
        {".", "4F2A"},
        {"..", "4F2A"},
        {"a/b", "4F2A"},
        {QString("a") + QChar(0) + "b", "4F2A"},
        {"Anna", ""},
        {"Anna", ".."},
        {"Anna", "x/y"},
        {"Anna", QString("x") + QChar(0)},
    };
    for (const auto& [name, id] : refused) {
        SCOPED_TRACE((name + " / " + id).toStdString());
        EXPECT_EQ(facade.addiPhoneUser(name, id), Result::Refused);
        EXPECT_EQ(facade.addBlackBerryUser(name, id, "~/Handheld"), Result::Refused);
    }
    EXPECT_EQ(facade.addBlackBerryUser("Anna", "4F2A", ""), Result::Refused);
    EXPECT_EQ(storedUsers(), usersBefore);
    EXPECT_EQ(tree(home()), before);
}

TEST_F(DeviceUsersTest, HandheldUsersAreFoundByIdButNeverInTheFirstEntry)
{
    storeUsers({userEntry("Stand alone", {{kiPhoneUserID, "B1"}})}, "Stand alone");
    TessarinDataBaseWrapper& facade = start();
    EXPECT_EQ(facade.iPhoneUserIndexWithID("B1"), 1);
    // So a handheld with the first entry's id is added beside it.
    ASSERT_EQ(facade.addBlackBerryUser("Carl", "B1", "~/Handheld"), Result::Added);
    EXPECT_EQ(facade.iPhoneUserIndexWithID("B1"), 1);
    EXPECT_EQ(facade.getiPhoneUsersIDs(), QStringList{"B1"});
    EXPECT_EQ(entryOf("Carl").value(kDataBaseLocation), QVariant("~/Handheld"));
    ASSERT_TRUE(QFileInfo(homePath("Handheld/Carl(B1)")).isDir());
    writeFile(homePath("Handheld/Carl(B1)/TessarinDataBase.tdb"), "Carl's database");

    // The id held after the first entry: that user takes the new name and location, its folder follows.
    EXPECT_EQ(facade.addBlackBerryUser("Carla", "B1", "~/Other"), Result::Unchanged);
    EXPECT_EQ(storedUsers().size(), 2);
    EXPECT_EQ(entryOf("Carla").value(kDataBaseLocation), QVariant("~/Other"));
    EXPECT_EQ(readFile(homePath("Other/Carla(B1)/TessarinDataBase.tdb")), "Carl's database");
    EXPECT_FALSE(QFileInfo::exists(homePath("Handheld/Carl(B1)")));
    EXPECT_EQ(facade.addBlackBerryUser("Carla", "B1", "~/Other"), Result::Unchanged);
}

TEST_F(DeviceUsersTest, BothImportsTakeTheUsersOfTheirFilesAndLeaveTheFiles)
{
    TessarinDataBaseWrapper& facade = start();
    // Nothing to take: nothing happens.
    facade.checkAndAddiPhoneUsers();
    facade.checkAndAddBlackBerryUsers();
    EXPECT_EQ(storedUsers().size(), 1);

    const auto writeUsers = [](const QString& path, const QVariantList& users) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(PropertyList::writeFile(path, QVariantMap{{kUser_Preference, QVariantMap{{kUsers, users}}}}));
    };
    const QString older = olderApplicationPreferencePath();
    const QString handheld = TKUserDefaults::blackberryPreferencePath();
    writeUsers(older,
        {QVariantMap{{kUserName, "Dora"}, {kiPhoneUserID, "D1"}, {kDataBaseLocation, "~/Phones"}},
            QVariantMap{{kUserName, "../escape"}, {kiPhoneUserID, "D2"}, {kDataBaseLocation, "~/Phones"}}});
    writeUsers(handheld,
        {QVariantMap{{kUserName, "Eve"}, {kDataBaseLocation, "~/Palm"}},
            QVariantMap{{kUserName, "Finn"}, {kiPhoneUserID, "F1"}}});

    facade.checkAndAddiPhoneUsers();
    facade.checkAndAddBlackBerryUsers();
    EXPECT_EQ(facade.getiPhoneUsers(), (QStringList{"Dora", "Eve"}));
    EXPECT_EQ(entryOf("Dora").value(kDataBaseLocation), QVariant("~/Phones"));
    EXPECT_EQ(entryOf("Eve").value(kiPhoneUserID), QVariant("device"));
    EXPECT_TRUE(QFileInfo(homePath("Phones/Dora(D1)")).isDir());
    EXPECT_TRUE(QFileInfo(homePath("Palm/Eve")).isDir());
    EXPECT_FALSE(QFileInfo::exists(homePath("escape(D2)")));
    EXPECT_TRUE(QFileInfo::exists(older));
    EXPECT_TRUE(QFileInfo::exists(handheld));
}

} // namespace
