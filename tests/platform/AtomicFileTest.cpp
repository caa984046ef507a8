#include "platform/AtomicFile.h"

#include "portable/DatabaseFile.h"
#include "portable/OwnTemporaries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class AtomicFileTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        AtomicFile::setFaultInjectorForTesting({});
        DBFileSetFaultHookForTesting({});
    }

    QTemporaryDir m_dir;
};

TEST_F(AtomicFileTest, WritesAndReplacesTheWholeFile)
{
    const QString path = m_dir.filePath("file.plist");
    ASSERT_TRUE(AtomicFile::write(path, "first version, rather long"));
    ASSERT_TRUE(AtomicFile::write(path, "second"));
    EXPECT_EQ(contents(path), QByteArray("second"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"file.plist"});
}

TEST_F(AtomicFileTest, AFailedWriteLeavesThePreviousFileAndNoLeftovers)
{
    const QString path = m_dir.filePath("file.plist");
    ASSERT_TRUE(AtomicFile::write(path, "previous"));
    AtomicFile::setFaultInjectorForTesting([&](const QString& target) { return target == path; });
    QString error;
    EXPECT_FALSE(AtomicFile::write(path, "replacement", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(path), QByteArray("previous"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"file.plist"});
    // Other files are not affected by the fault.
    EXPECT_TRUE(AtomicFile::write(m_dir.filePath("other"), "x"));
}

TEST_F(AtomicFileTest, AFolderThatCannotHoldTheFileIsAnError)
{
    QString error;
    EXPECT_FALSE(AtomicFile::write(m_dir.filePath("missing/file.plist"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    // A file where the folder should be fails for root as well.
    ASSERT_TRUE(AtomicFile::write(m_dir.filePath("plain"), "x"));
    EXPECT_FALSE(AtomicFile::write(m_dir.filePath("plain/file.plist"), "x"));
    EXPECT_FALSE(AtomicFile::write(m_dir.path(), "x"));
}

// The temporary file is one a start after a crash recognises, beside the file; the replacement keeps the
// permission bits of the file it replaces.
TEST_F(AtomicFileTest, TheTemporaryIsAnOwnOneBesideTheFileAndThePermissionsStay)
{
    const QString path = m_dir.filePath("file.plist");
    ASSERT_TRUE(AtomicFile::write(path, "previous"));
    const QFile::Permissions narrow = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, narrow));
    std::vector<std::string> created;
    DBFileSetFaultHookForTesting([&created](DBFileStep step, const std::string& file) {
        if (step == DBFileStep::Create)
            created.push_back(file);
        return 0;
    });
    ASSERT_TRUE(AtomicFile::write(path, "next"));
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(DBFileFolderOf(created[0]), QFile::encodeName(m_dir.path()).toStdString());
    EXPECT_TRUE(OwnTemporaries::isOwnTemporary(DBFileNameOf(created[0]))) << created[0];
    const QFile::Permissions bits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(path) & bits, narrow);
}

// Whichever step fails, the previous file stays and no temporary is left.
TEST_F(AtomicFileTest, EveryFailingStepLeavesThePreviousFileAndNoTemporary)
{
    const QString path = m_dir.filePath("file.plist");
    ASSERT_TRUE(AtomicFile::write(path, "previous"));
    for (const DBFileStep failing :
        {DBFileStep::Create, DBFileStep::Write, DBFileStep::Sync, DBFileStep::Close, DBFileStep::Rename}) {
        SCOPED_TRACE(int(failing));
        DBFileSetFaultHookForTesting(
            [failing](DBFileStep step, const std::string&) { return step == failing ? 5 /* EIO */ : 0; });
        QString error;
        EXPECT_FALSE(AtomicFile::write(path, "replacement", &error));
        EXPECT_FALSE(error.isEmpty());
        DBFileSetFaultHookForTesting({});
        EXPECT_EQ(contents(path), QByteArray("previous"));
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"file.plist"});
    }
}

} // namespace
