#include "portable/OwnTemporaries.h"

#include "DatabaseFolderFixture.h"

#include <unistd.h>

namespace {

using OwnTemporariesTest = DatabaseFolderFixture;

TEST(OwnTemporaryNames, OnlyTheNamesThisProgramMakesMatch)
{
    EXPECT_EQ(OwnTemporaries::databaseSaveName("TessarinDataBase.tdb", 3), ".TessarinDataBase.tdb.td-temp.3");
    EXPECT_EQ(OwnTemporaries::replacementPrefix("SmartList.plist"), ".SmartList.plist.td-write.");
    const struct {
        const char* name;
        bool ours;
    } cases[] = {
        {".TessarinDataBase.tdb.td-temp.0", true}, {".SmartList.plist.td-write.aB3x9Q", true},
        {"temp.0", false}, // another program's, or an older save's
        {"SmartList.plist.aB3x9Q", false}, {"TessarinDataBase.tdb", false},
        {".td-temp.0", false}, // no file name before the marker
        {".x.td-temp.", false}, // no tag after it
        {"x.td-write.abc", false}, // not hidden
    };
    for (const auto& c : cases)
        EXPECT_EQ(OwnTemporaries::isOwnTemporary(c.name), c.ours) << c.name;
}

// What a killed save left goes, overwritten first; anything else, and what links point to, stays.
TEST_F(OwnTemporariesTest, RemovesOnlyOwnTemporariesAndWipesThemFirst)
{
    const std::string saved = path(OwnTemporaries::databaseSaveName(kDBFileName, 0));
    const std::string written = path(OwnTemporaries::replacementPrefix("prefs.plist") + "Ab12Cd");
    const std::string outside = path("outside.bin");
    const std::string link = path(OwnTemporaries::replacementPrefix("linked") + "Zz99Yy");
    const std::string folderNamedLikeOne = path(OwnTemporaries::databaseSaveName(kDBFileName, 1));
    ASSERT_TRUE(dbimage::WriteFileBytes(saved, dbimage::Bytes(100, 0xAB)));
    ASSERT_TRUE(dbimage::WriteFileBytes(written, dbimage::Bytes{1, 2, 3}));
    ASSERT_TRUE(dbimage::WriteFileBytes(outside, dbimage::Bytes{7, 7}));
    ASSERT_TRUE(dbimage::WriteFileBytes(path("temp.0"), dbimage::Bytes{9}));
    ASSERT_EQ(::symlink(outside.c_str(), link.c_str()), 0);
    ASSERT_EQ(::mkdir(folderNamedLikeOne.c_str(), 0700), 0);
    // A second name for the save's temporary shows what the wipe left in its bytes.
    ASSERT_EQ(::link(saved.c_str(), path("witness").c_str()), 0);

    EXPECT_EQ(OwnTemporaries::removeIn(folder(), 1024), 3);
    EXPECT_EQ(entries(), (std::set<std::string>{"outside.bin", "temp.0", "witness", DBFileNameOf(folderNamedLikeOne)}));
    EXPECT_EQ(dbimage::ReadFileBytes(path("witness")), dbimage::Bytes(100, 0));
    EXPECT_EQ(dbimage::ReadFileBytes(outside), (dbimage::Bytes{7, 7}));
}

TEST_F(OwnTemporariesTest, LargerFilesThanTheLimitAreRemovedUnwiped)
{
    const std::string saved = path(OwnTemporaries::databaseSaveName(kDBFileName, 0));
    ASSERT_TRUE(dbimage::WriteFileBytes(saved, dbimage::Bytes(100, 0xAB)));
    ASSERT_EQ(::link(saved.c_str(), path("witness").c_str()), 0);
    EXPECT_EQ(OwnTemporaries::removeIn(folder(), 10), 1);
    EXPECT_EQ(dbimage::ReadFileBytes(path("witness")), dbimage::Bytes(100, 0xAB));
}

} // namespace
