#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class AtomicFileTest : public ::testing::Test {
protected:
    void TearDown() override { AtomicFile::setFaultInjectorForTesting({}); }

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

} // namespace
