#include "platform/FileTree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FileTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(path("tree/sub/deeper")));
        write("tree/a", "a");
        write("tree/.hidden", "h");
        write("tree/sub/deeper/b", "b");
        ASSERT_TRUE(QDir().mkpath(path("elsewhere")));
        write("elsewhere/precious", "p");
        ASSERT_TRUE(QFile::link(path("elsewhere"), path("tree/link")));
    }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    void write(const QString& relative, const QByteArray& data) const
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    QByteArray read(const QString& relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_dir;
};

TEST_F(FileTreeTest, CopiesAWholeTreeKeepingLinksAsLinks)
{
    ASSERT_TRUE(FileTree::copyRecursively(path("tree"), path("copy")));
    EXPECT_EQ(read("copy/a"), "a");
    EXPECT_EQ(read("copy/.hidden"), "h");
    EXPECT_EQ(read("copy/sub/deeper/b"), "b");
    EXPECT_TRUE(QFileInfo(path("copy/link")).isSymLink());
    EXPECT_EQ(read("tree/a"), "a");
}

TEST_F(FileTreeTest, CopyNeverOverwritesAndRefusesItsOwnInside)
{
    ASSERT_TRUE(QDir().mkpath(path("copy")));
    write("copy/a", "newer");
    EXPECT_FALSE(FileTree::copyRecursively(path("tree"), path("copy")));
    EXPECT_EQ(read("copy/a"), "newer");
    EXPECT_EQ(read("copy/sub/deeper/b"), "b"); // the rest was merged in

    EXPECT_FALSE(FileTree::copyRecursively(path("tree"), path("tree/sub/again")));
    EXPECT_FALSE(QFile::exists(path("tree/sub/again")));
    EXPECT_FALSE(FileTree::copyRecursively(path("missing"), path("x")));
}

TEST_F(FileTreeTest, CopyFileMakesANewFileWithTheSourcesBytesAndPermissions)
{
    QByteArray large(3 * 1024 * 1024 + 7, 'z');
    large[0] = 'A';
    write("large", large);
    ASSERT_TRUE(QFile::setPermissions(path("large"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(FileTree::copyFile(path("large"), path("copied")));
    EXPECT_EQ(read("copied"), large);
    EXPECT_EQ(QFile::permissions(path("copied")), QFile::permissions(path("large")));
    write("empty", "");
    ASSERT_TRUE(FileTree::copyFile(path("empty"), path("empty copy")));
    EXPECT_EQ(read("empty copy"), QByteArray());
}

// What copyFile refuses, each leaving what was at the target as it was.
struct RefusedCopy {
    const char* name;
    const char* from;
    const char* to;
};

class FileTreeCopyFileRefusal : public FileTreeTest, public ::testing::WithParamInterface<RefusedCopy> { };

TEST_P(FileTreeCopyFileRefusal, LeavesTheTargetAsItWas)
{
    const RefusedCopy& testCase = GetParam();
    ASSERT_TRUE(QFile::link(path("elsewhere/precious"), path("tree/filelink")));
    const QFileInfo before(path(QString::fromLatin1(testCase.to)));
    const bool existed = before.exists() || before.isSymLink();
    const QByteArray bytes = read(QString::fromLatin1(testCase.to));
    EXPECT_FALSE(FileTree::copyFile(path(QString::fromLatin1(testCase.from)), path(QString::fromLatin1(testCase.to))));
    const QFileInfo after(path(QString::fromLatin1(testCase.to)));
    EXPECT_EQ(after.exists() || after.isSymLink(), existed);
    EXPECT_EQ(read(QString::fromLatin1(testCase.to)), bytes);
    EXPECT_EQ(read("elsewhere/precious"), "p");
}

INSTANTIATE_TEST_SUITE_P(Cases, FileTreeCopyFileRefusal,
    ::testing::Values(RefusedCopy{"existingFile", "tree/a", "tree/sub/deeper/b"},
        RefusedCopy{"linkAtTarget", "tree/a", "tree/filelink"}, RefusedCopy{"sourceIsALink", "tree/filelink", "new"},
        RefusedCopy{"sourceIsAFolder", "tree/sub", "new"}, RefusedCopy{"missingSource", "missing", "new"},
        RefusedCopy{"missingTargetFolder", "tree/a", "no/such/file"}),
    [](const ::testing::TestParamInfo<RefusedCopy>& testCase) { return std::string(testCase.param.name); });

TEST_F(FileTreeTest, MoveNeedsAFreeDestination)
{
    ASSERT_TRUE(QDir().mkpath(path("taken")));
    EXPECT_FALSE(FileTree::moveItem(path("tree"), path("taken")));
    EXPECT_EQ(read("tree/a"), "a");
    ASSERT_TRUE(FileTree::moveItem(path("tree"), path("moved")));
    EXPECT_EQ(read("moved/sub/deeper/b"), "b");
    EXPECT_FALSE(QFile::exists(path("tree")));
}

TEST_F(FileTreeTest, RemovalDeletesLinksNotWhatTheyPointTo)
{
    ASSERT_TRUE(FileTree::removeRecursively(path("tree")));
    EXPECT_FALSE(QFile::exists(path("tree")));
    EXPECT_EQ(read("elsewhere/precious"), "p");

    ASSERT_TRUE(QFile::link(path("elsewhere"), path("toplink")));
    ASSERT_TRUE(FileTree::removeRecursively(path("toplink")));
    EXPECT_EQ(read("elsewhere/precious"), "p");
    EXPECT_FALSE(FileTree::removeRecursively(path("missing")));
}

} // namespace
