#include "model/PortableFolderPaths.h"

#include "platform/Paths.h"
#include "portable/PortableFiles.h"
#include "portable/PortableFolderSource.h"
#include "support/TempHomeFixture.h"

#include <QDir>
#include <QFile>

#include <string>

namespace {

class PortableFolderPathsTest : public TempHomeFixture {
protected:
    void TearDown() override
    {
        SetPortableFolderSource({});
        TempHomeFixture::TearDown();
    }

    static QString fullPath(const CP_FileSpec& spec)
    {
        CString path;
        if (CP_GetFullPath(spec, path) != DatabaseStatus::NoError)
            return {};
        return QString::fromUtf16(path.GetUniCharPtr());
    }
};

TEST_F(PortableFolderPathsTest, TheFileLayerFindsTheApplicationsFolders)
{
    ASSERT_TRUE(QDir().mkpath(homePath(QStringLiteral("Desktop"))));
    installPortableFolderPaths();

    CP_FileSpec desktop;
    ASSERT_EQ(CP_GetDesktopDirectory(desktop), DatabaseStatus::NoError);
    EXPECT_EQ(fullPath(desktop), Paths::desktopFolder());
    EXPECT_TRUE(fullPath(desktop).startsWith(home()));

    // The temporary-items folder is made on first use, below the temporary home's cache folder.
    ASSERT_FALSE(QDir(Paths::temporaryFolder()).exists());
    CP_FileSpec temporary;
    ASSERT_EQ(CP_GetTempDirectory(temporary), DatabaseStatus::NoError);
    EXPECT_EQ(fullPath(temporary), Paths::temporaryFolder());
    EXPECT_TRUE(QDir(Paths::temporaryFolder()).exists());
    EXPECT_TRUE(fullPath(temporary).startsWith(home()));
}

} // namespace
