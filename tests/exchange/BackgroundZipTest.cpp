#include "exchange/BackgroundZip.h"

#include "platform/ZipArchive.h"
#include "support/ZipArchiveBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class BackgroundZipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(folder() + "/Files"));
        QFile file(folder() + "/Files/kept.tfa");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("attached"), 8);
    }

    QString folder() const { return m_dir.filePath("work"); }
    QString archive() const { return m_dir.filePath("out.zip"); }

    QTemporaryDir m_dir;
};

// Many more pieces than may wait: the writer waits for the zip, and every piece lands in order.
TEST_F(BackgroundZipTest, ZipsTheFolderWithThePiecesInOrder)
{
    QByteArray expected;
    ZipArchive::Result result = ZipArchive::Result::WriteFailed;
    {
        BackgroundZip zip(archive(), folder(), "data.sqrf", ZipArchive::Compression::Fast);
        for (int piece = 0; piece < 200; ++piece) {
            const QByteArray bytes = QByteArray::number(piece).repeated(piece * 7 + 1) + '\n';
            expected += bytes;
            ASSERT_TRUE(zip.write(bytes));
            ASSERT_TRUE(zip.write(QByteArray()));
        }
        result = zip.finish(true);
    }
    ASSERT_EQ(result, ZipArchive::Result::Ok);
    EXPECT_EQ(ziptest::entryNames(archive()), QStringList({"Files/kept.tfa", "data.sqrf"}));
    ASSERT_EQ(ZipArchive::unzipIntoNewFolder(archive(), m_dir.filePath("unpacked")), ZipArchive::Result::Ok);
    QFile data(m_dir.filePath("unpacked/data.sqrf"));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_EQ(data.readAll(), expected);
}

// An entry abandoned, by finish(false) or by an end without finish, makes no archive.
TEST_F(BackgroundZipTest, AnAbandonedEntryMakesNoArchive)
{
    {
        BackgroundZip zip(archive(), folder(), "data.sqrf", ZipArchive::Compression::Fast);
        ASSERT_TRUE(zip.write("first rows"));
        EXPECT_EQ(zip.finish(false), ZipArchive::Result::SourceUnreadable);
    }
    EXPECT_FALSE(QFile::exists(archive()));
    {
        BackgroundZip zip(archive(), folder(), "data.sqrf", ZipArchive::Compression::Fast);
        ASSERT_TRUE(zip.write("first rows"));
    }
    EXPECT_FALSE(QFile::exists(archive()));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A zip that fails before it takes the entry (here: no folder to zip) refuses pieces once it has ended, so the
// writer never waits for it, and finish answers its failure.
TEST_F(BackgroundZipTest, AFailedZipRefusesFurtherPieces)
{
    BackgroundZip zip(archive(), m_dir.filePath("missing"), "data.sqrf", ZipArchive::Compression::Fast);
    int accepted = 0;
    while (accepted < 100 && zip.write("rows"))
        ++accepted;
    // At most the pieces that may wait were taken before the zip's end was seen.
    EXPECT_LE(accepted, 3);
    QString error;
    EXPECT_EQ(zip.finish(true, &error), ZipArchive::Result::SourceUnreadable);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(archive()));
}

} // namespace
