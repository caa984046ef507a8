#include "platform/Paths.h"

#include "support/TempHomeFixture.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace {

const QString kBundle = QString::fromLatin1(Paths::kBundleIdentifier);

class PathsTest : public TempHomeFixture {
protected:
    static bool isUnder(const QString& path, const QString& folder)
    {
        return path == folder || path.startsWith(folder + QLatin1Char('/'));
    }
};

TEST_F(PathsTest, EveryNamedFolderLandsInItsPlaceBelowTheTemporaryHome)
{
    struct Case {
        const char* name;
        std::function<QString()> folder;
        QString expected;
    };
    const Case cases[] = {
        {"home", Paths::homeFolder, home()},
        {"data", Paths::dataHome, homePath(".local/share")},
        {"config", Paths::configHome, homePath(".config")},
        {"cache", Paths::cacheHome, homePath(".cache")},
        {"documents", Paths::documentsFolder, homePath("Documents")},
        {"desktop", Paths::desktopFolder, homePath("Desktop")},
        {"application support", Paths::applicationSupportFolder, homePath(".local/share")},
        {"application data", Paths::applicationDataFolder, homePath(".local/share/" + kBundle)},
        {"preferences", Paths::preferencesFolder, homePath(".config")},
        {"caches", Paths::cachesFolder, homePath(".cache")},
        {"temporary", Paths::temporaryFolder, homePath(".cache/" + kBundle)},
        {"preference store", Paths::preferenceStoreFolder, homePath(".local/share/TessarinPref")},
        {"application", Paths::applicationFolder, homePath(".local/share/Tessarin Dadi")},
        {"device working", Paths::deviceWorkingFolder, homePath(".cache/" + kBundle + "/Tessarin Dadi")},
        {"device staging", Paths::deviceStagingFolder, homePath(".cache/" + kBundle + "/Tessarin Dadi/Files/")},
        {"system preferences", Paths::systemPreferencesFile, homePath(".config/" + kBundle + ".plist")},
    };
    for (const Case& c : cases) {
        const QString path = c.folder();
        EXPECT_EQ(path, c.expected) << c.name;
        EXPECT_TRUE(isUnder(path, home())) << c.name;
    }
}

TEST_F(PathsTest, ExpandMapsLibraryFoldersAndKeepsTheRestOfTheLocation)
{
    struct Case {
        QString location;
        QString expected;
    };
    const Case cases[] = {
        {"~", home()},
        {"~/", home() + "/"},
        {"~/Library/Tessarin Dadi/", homePath(".local/share/Tessarin Dadi/")},
        {"~/Library/Tessarin Dadi/Backup", homePath(".local/share/Tessarin Dadi/Backup")},
        {"~/Library/Tessarin/Backup", homePath(".local/share/Tessarin/Backup")},
        {"~/Library", homePath(".local/share")},
        {"~/Library/Application Support/x/y", homePath(".local/share/x/y")},
        {"~/Library/Preferences/a.plist", homePath(".config/a.plist")},
        {"~/Library/PreferencesOld/a", homePath(".local/share/PreferencesOld/a")},
        {"~/Library/Caches/c", homePath(".cache/c")},
        {"~/Library/tmp/", homePath(".cache/" + kBundle + "/")},
        {"~/Library/tmp/syncBackUp/Tessarin Dadi/TessarinBackupFile.tdb",
            homePath(".cache/" + kBundle + "/syncBackUp/Tessarin Dadi/TessarinBackupFile.tdb")},
        {"~/Documents/Tessarin/Tessarin Database", homePath("Documents/Tessarin/Tessarin Database")},
        {"~/Desktop/x", homePath("Desktop/x")},
        // Not a home location: left exactly as it is.
        {"/media/stick/Tessarin", "/media/stick/Tessarin"},
        {"%@/Backup", "%@/Backup"},
        {"~other/Library", "~other/Library"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Paths::expand(c.location), c.expected) << c.location.toStdString();
}

TEST_F(PathsTest, FromHomeTakesPathsRelativeToTheHomeFolder)
{
    EXPECT_EQ(Paths::fromHome("Library/tmp"), Paths::temporaryFolder());
    EXPECT_EQ(Paths::fromHome("/Library/TessarinPref"), Paths::preferenceStoreFolder());
    EXPECT_EQ(Paths::fromHome("Documents/Tessarin/TessarinLogFile.plist"),
        homePath("Documents/Tessarin/TessarinLogFile.plist"));
    EXPECT_EQ(Paths::fromHome(""), home());
}

TEST_F(PathsTest, UnsetOrRelativeXdgVariablesFallBackToTheDefaultsBelowHome)
{
    qunsetenv("XDG_DATA_HOME");
    qputenv("XDG_CONFIG_HOME", "relative/config");
    qputenv("XDG_CACHE_HOME", "");
    EXPECT_EQ(Paths::dataHome(), homePath(".local/share"));
    EXPECT_EQ(Paths::configHome(), homePath(".config"));
    EXPECT_EQ(Paths::cacheHome(), homePath(".cache"));
}

TEST_F(PathsTest, FoldersFollowTheEnvironmentOnEveryCall)
{
    const QString elsewhere = homePath("elsewhere");
    qputenv("XDG_DATA_HOME", QFile::encodeName(elsewhere + "/data"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(elsewhere + "/config"));
    EXPECT_EQ(Paths::applicationFolder(), elsewhere + "/data/Tessarin Dadi");
    EXPECT_EQ(Paths::systemPreferencesFile(), elsewhere + "/config/" + kBundle + ".plist");

    qputenv("HOME", QFile::encodeName(elsewhere));
    qunsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(Paths::homeFolder(), elsewhere);
    EXPECT_EQ(Paths::temporaryFolder(), elsewhere + "/.cache/" + kBundle);
}

TEST_F(PathsTest, DocumentsAndDesktopFoldersComeFromTheUserDirsFile)
{
    QFile dirs(homePath(".config/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("# written by a test\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    dirs.close();
    EXPECT_EQ(Paths::documentsFolder(), homePath("Dokumente"));
    EXPECT_EQ(Paths::desktopFolder(), homePath("Schreibtisch"));
    EXPECT_EQ(Paths::expand("~/Documents/Tessarin"), homePath("Dokumente/Tessarin"));
}

} // namespace
