#include "FacadeFixture.h"

#include "facade/UserFolderNames.h"
#include "facade/UserPreferenceKeys.h"
#include "platform/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTranslator>

namespace {

class UserDataTest : public FacadeFixture {
protected:
    // What a program started from a removable disk at the folder sees: a store beside it.
    static TKUserDefaults::StartupProbes programOnRemovableDisk(const QString& folder)
    {
        TKUserDefaults::StartupProbes probes;
        probes.applicationFolder = folder;
        probes.isOnRemovableVolume = [](const QString&) { return true; };
        probes.isWritableFolder = [](const QString&) { return true; };
        return probes;
    }
};

// Translates the backup folder's name, as a translation of the application would.
class BackupFolderTranslation : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        if (QByteArrayView(context) == UserFolderNames::kTranslationContext && QByteArrayView(sourceText) == "Backup")
            return QStringLiteral("Sicherung");
        return QString();
    }
    bool isEmpty() const override { return false; }
};

TEST_F(UserDataTest, ArchivingGathersEveryUserInTheDefaultFolderAndRenamesIt)
{
    storeUsers({userEntry("<Standalone>Ann"),
                   userEntry("Bob", {{kDataBaseLocation, home() + "/own"}, {kBackupLocation, home() + "/saved"}})},
        "<Standalone>Ann");
    writeFile(location() + "/_Standalone_Ann/TessarinDataBase.tdb", "ann");
    writeFile(home() + "/own/_Standalone_Bob/TessarinDataBase.tdb", "bob");
    writeFile(home() + "/saved/Backup--_Standalone_Bob/Backup 0.qrf/x", "bob backup");
    writeFile(location() + "/_Standalone_Bob/stale", "stale");
    writeFile(location() + ".old/previous", "previous");
    start().moveAllUserData();

    const QString archive = location() + ".old";
    EXPECT_FALSE(QFile::exists(location()));
    EXPECT_FALSE(QFile::exists(archive + "/previous"));
    EXPECT_EQ(readFile(archive + "/_Standalone_Ann/TessarinDataBase.tdb"), "ann");
    EXPECT_EQ(readFile(archive + "/_Standalone_Bob/TessarinDataBase.tdb"), "bob");
    EXPECT_FALSE(QFile::exists(archive + "/_Standalone_Bob/stale"));
    EXPECT_EQ(readFile(archive + "/Backup/Backup--_Standalone_Bob/Backup 0.qrf/x"), "bob backup");
    EXPECT_FALSE(QFile::exists(home() + "/own/_Standalone_Bob"));
}

TEST_F(UserDataTest, DeletingRemovesEveryUsersFoldersAndTheDefaultFolderOnly)
{
    storeUsers({userEntry("<Standalone>Ann"),
                   userEntry("Bob", {{kDataBaseLocation, home() + "/own"}, {kBackupLocation, home() + "/saved"}}),
                   userEntry("..",
                       {{kiPhoneUserID, kDeviceUserID}, {kDataBaseLocation, home() + "/own/inner"},
                           {kBackupLocation, home() + "/own/inner"}})},
        "<Standalone>Ann");
    writeFile(location() + "/_Standalone_Ann/TessarinDataBase.tdb");
    writeFile(home() + "/own/_Standalone_Bob/TessarinDataBase.tdb");
    writeFile(home() + "/own/keep");
    writeFile(home() + "/own/inner/keep");
    writeFile(home() + "/saved/Backup--_Standalone_Bob/Backup 0.qrf/x");
    writeFile(home() + "/saved/keep");
    start().deleteAllUserData();

    EXPECT_FALSE(QFile::exists(location()));
    EXPECT_FALSE(QFile::exists(home() + "/own/_Standalone_Bob"));
    EXPECT_FALSE(QFile::exists(home() + "/saved/Backup--_Standalone_Bob"));
    EXPECT_TRUE(QFile::exists(home() + "/own/keep"));
    EXPECT_TRUE(QFile::exists(home() + "/own/inner/keep"));
    EXPECT_TRUE(QFile::exists(home() + "/saved/keep"));
    EXPECT_TRUE(QFileInfo(homePath(".local/share")).isDir());
}

TEST_F(UserDataTest, APortableInstallationCarriesTheProgramAndTheCurrentUserOnly)
{
    writeFile(home() + "/program/tessarin-dadi", "program");
    writeFile(home() + "/program/lib/library", "library");
    TessarinDataBaseWrapper::setProgramFolderForTesting(home() + "/program");
    storeUsers({userEntry("First"), userEntry("<Standalone>Ann", {{kDataSynchDetails, QVariantList{"x"}}})},
        "<Standalone>Ann");
    writeFile(location() + "/_Standalone_Ann/TessarinDataBase.tdb", "ann");
    writeFile(location() + "/_Standalone_First/TessarinDataBase.tdb", "first");
    writeFile(backups() + "/Backup--_Standalone_Ann/Backup 0.qrf/x", "backup");
    start().installTessarinToRemovableDisk(home() + "/stick");

    const QString portable = home() + "/stick/program/Tessarin";
    EXPECT_EQ(readFile(home() + "/stick/program/tessarin-dadi"), "program");
    EXPECT_EQ(readFile(home() + "/stick/program/lib/library"), "library");
    EXPECT_EQ(readFile(portable + "/_Standalone_Ann/TessarinDataBase.tdb"), "ann");
    EXPECT_FALSE(QFile::exists(portable + "/_Standalone_First"));
    EXPECT_EQ(readFile(portable + "/Backup/Backup--_Standalone_Ann/Backup 0.qrf/x"), "backup");

    // The program started from the disk finds its preferences, its one user and that user's database.
    TKUserDefaults onDisk(programOnRemovableDisk(home() + "/stick/program"));
    TKUserDefaults::setStandardUserDefaultsForTesting(&onDisk);
    TessarinDataBaseWrapper portableWrapper;
    portableWrapper.init();
    EXPECT_EQ(portableWrapper.getUsers(), QStringList{"<Standalone>Ann"});
    EXPECT_EQ(portableWrapper.databaseFilePathForUser("<Standalone>Ann", nullptr),
        portable + "/_Standalone_Ann/TessarinDataBase.tdb");
    const QVariantMap entry = onDisk.valueForKey(kUser_Preference).toMap().value(kUsers).toList().first().toMap();
    EXPECT_EQ(entry.value(kDataBaseLocation).toString(), "%@/");
    EXPECT_EQ(entry.value(kBackupLocation).toString(), "%@/Backup");
    EXPECT_FALSE(entry.contains(kDataSynchDetails));
    TKUserDefaults::setStandardUserDefaultsForTesting(&store());

    // The installed copy changed nothing at home.
    EXPECT_EQ(storedUsers().size(), 2);
    EXPECT_TRUE(storedUsers().at(1).toMap().contains(kDataSynchDetails));
}

TEST_F(UserDataTest, APortableInstallationStoresTheTranslatedBackupFolderItMade)
{
    writeFile(home() + "/program/tessarin-dadi", "program");
    TessarinDataBaseWrapper::setProgramFolderForTesting(home() + "/program");
    storeUsers({userEntry("<Standalone>Ann")}, "<Standalone>Ann");
    writeFile(backups() + "/Backup--_Standalone_Ann/Backup 0.qrf/x", "backup");
    BackupFolderTranslation translation;
    QCoreApplication::installTranslator(&translation);
    start().installTessarinToRemovableDisk(home() + "/stick");

    const QString portable = home() + "/stick/program/Tessarin";
    EXPECT_EQ(readFile(portable + "/Sicherung/Backup--_Standalone_Ann/Backup 0.qrf/x"), "backup");
    EXPECT_FALSE(QFile::exists(portable + "/Backup"));
    TKUserDefaults onDisk(programOnRemovableDisk(home() + "/stick/program"));
    TKUserDefaults::setStandardUserDefaultsForTesting(&onDisk);
    const QVariantMap entry = onDisk.valueForKey(kUser_Preference).toMap().value(kUsers).toList().first().toMap();
    EXPECT_EQ(entry.value(kBackupLocation).toString(), "%@/Sicherung");
    {
        // The program started from the disk finds its backups where they were copied.
        TessarinDataBaseWrapper portableWrapper;
        portableWrapper.init();
        EXPECT_EQ(portableWrapper.backupBaseLocation(nullptr), portable + "/Sicherung");
    }
    TKUserDefaults::setStandardUserDefaultsForTesting(&store());
    QCoreApplication::removeTranslator(&translation);
}

TEST_F(UserDataTest, APortableInstallationIntoTheProgramItselfCopiesNothingIntoItself)
{
    writeFile(home() + "/program/tessarin-dadi", "program");
    TessarinDataBaseWrapper::setProgramFolderForTesting(home() + "/program");
    start().installTessarinToRemovableDisk(home() + "/program/stick");
    EXPECT_FALSE(QFile::exists(home() + "/program/stick/program/stick"));
}

} // namespace
