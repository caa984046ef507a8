#include "support/TempHomeFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

QString outerHome;

class TempHomeFixtureTest : public TempHomeFixture { };

TEST_F(TempHomeFixtureTest, PointsHomeAndXdgFoldersIntoTheTemporaryFolder)
{
    outerHome = home();
    EXPECT_EQ(QDir::homePath(), home());
    for (const char* name :
        {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = qEnvironmentVariable(name);
        EXPECT_TRUE(path.startsWith(home() + QLatin1Char('/'))) << name;
        EXPECT_TRUE(QFileInfo(path).isDir()) << name;
    }
    EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).startsWith(home()));
    EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).startsWith(home()));
}

TEST_F(TempHomeFixtureTest, GivesEachTestAFreshFolderAndRemovesTheLastOne)
{
    // Runs after the test above when both run in one process; under ctest each runs alone and this is vacuous.
    if (!outerHome.isEmpty()) {
        EXPECT_NE(home(), outerHome);
        EXPECT_FALSE(QFileInfo::exists(outerHome));
    }
    EXPECT_TRUE(QDir(home()).isEmpty(QDir::Files));
}

} // namespace
