#include "portable/OwnTemporaries.h"

#include "DatabaseFolderFixture.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

using OwnTemporariesTest = DatabaseFolderFixture;

// Keeps a file's bytes in view after its name goes, without giving it a second name (which the wipe leaves alone).
class OpenWitness {
public:
    explicit OpenWitness(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0) << path;
    }
    ~OpenWitness() { ::close(m_fd); }
    OpenWitness(const OpenWitness&) = delete;
    OpenWitness& operator=(const OpenWitness&) = delete;

    dbimage::Bytes bytes() const
    {
        dbimage::Bytes read(4096);
        const ssize_t got = ::pread(m_fd, read.data(), read.size(), 0);
        read.resize(got > 0 ? std::size_t(got) : 0);
        return read;
    }

private:
    int m_fd;
};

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
    const OpenWitness witness(saved);

    EXPECT_EQ(OwnTemporaries::removeIn(folder(), 1024), 3);
    EXPECT_EQ(entries(), (std::set<std::string>{"outside.bin", "temp.0", DBFileNameOf(folderNamedLikeOne)}));
    EXPECT_EQ(witness.bytes(), dbimage::Bytes(100, 0));
    EXPECT_EQ(dbimage::ReadFileBytes(outside), (dbimage::Bytes{7, 7}));
}

TEST_F(OwnTemporariesTest, LargerFilesThanTheLimitAreRemovedUnwiped)
{
    const std::string saved = path(OwnTemporaries::databaseSaveName(kDBFileName, 0));
    ASSERT_TRUE(dbimage::WriteFileBytes(saved, dbimage::Bytes(100, 0xAB)));
    const OpenWitness witness(saved);
    EXPECT_EQ(OwnTemporaries::removeIn(folder(), 10), 1);
    EXPECT_EQ(witness.bytes(), dbimage::Bytes(100, 0xAB));
}

// A hard link to a person's file, planted under one of our temporaries' names, loses that name only: the file keeps
// its bytes under its own name, by whichever entry point the wipe is reached.
TEST_F(OwnTemporariesTest, AFileWithAnotherNameIsNeverZeroed)
{
    const std::string personal = path("letter.txt");
    const std::string planted = path(OwnTemporaries::databaseSaveName(kDBFileName, 0));
    ASSERT_TRUE(dbimage::WriteFileBytes(personal, dbimage::Bytes(50, 0x41)));
    ASSERT_EQ(::link(personal.c_str(), planted.c_str()), 0);

    EXPECT_FALSE(OwnTemporaries::wipeFile(planted, 1024));
    EXPECT_EQ(dbimage::ReadFileBytes(personal), dbimage::Bytes(50, 0x41));
    EXPECT_EQ(OwnTemporaries::removeIn(folder(), 1024), 1);
    EXPECT_EQ(entries(), std::set<std::string>{"letter.txt"});
    EXPECT_EQ(dbimage::ReadFileBytes(personal), dbimage::Bytes(50, 0x41));
}

} // namespace
