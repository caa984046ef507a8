#include "platform/ZipArchive.h"

#include "portable/DatabaseFile.h"
#include "support/ZipArchiveBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <random>

namespace {

using ZipArchive::Result;

// Pieces of every size from none to several compression chunks, of bytes that do not compress away.
QList<QByteArray> asMadePieces(int count)
{
    std::mt19937 random(7);
    QList<QByteArray> pieces;
    for (int i = 0; i < count; ++i) {
        QByteArray piece(static_cast<qsizetype>(random() % (3 * 64 * 1024)), '\0');
        for (char& byte : piece)
            byte = static_cast<char>(random() & 0xff);
        pieces.append(i % 5 == 0 ? QByteArray() : piece);
    }
    return pieces;
}

QByteArray asMadeFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class ZipArchiveAsMade : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(path("work/Files/empty")));
    }
    void TearDown() override
    {
        DBFileSetFaultHookForTesting(nullptr);
        ZipArchive::setFaultInjectorForTesting({});
    }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // Zips the pieces as the made file "made.qrf", the producer filling the folder once it has written them;
    // `accepted` counts the pieces the writer took.
    Result zipPieces(const QList<QByteArray>& pieces, bool producerSucceeds = true, const QString& entry = "made.qrf")
    {
        accepted = 0;
        return ZipArchive::createWorkZipFileAsMade(
            path("archive.zip"), entry,
            [&](const ZipArchive::PieceWriter& write) {
                for (const QByteArray& piece : pieces) {
                    if (!write(std::string_view(piece.constData(), static_cast<std::size_t>(piece.size()))))
                        return false;
                    ++accepted;
                }
                QFile file(path("work/Files/1a2b.tfa"));
                return file.open(QIODevice::WriteOnly) && file.write("attachment") == 10 && producerSucceeds;
            },
            path("work"), ZipArchive::Compression::Fast);
    }

    int accepted = 0;
    QTemporaryDir m_dir;
};

TEST_F(ZipArchiveAsMade, HoldsTheMadeFileFirstThenWhatTheFolderHoldsAfterwards)
{
    const QList<QByteArray> pieces = asMadePieces(12);
    ASSERT_EQ(zipPieces(pieces), Result::Ok);
    EXPECT_EQ(accepted, pieces.size());

    EXPECT_EQ(
        ziptest::entryNames(path("archive.zip")), QStringList({"made.qrf", "Files/1a2b.tfa", "Files/empty/.DS_Store"}));
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(path("archive.zip")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(ZipArchive::unzipIntoNewFolder(path("archive.zip"), path("unpacked")), Result::Ok);
    EXPECT_EQ(asMadeFileBytes(path("unpacked/made.qrf")), pieces.join());
    EXPECT_EQ(asMadeFileBytes(path("unpacked/Files/1a2b.tfa")), "attachment");
}

// However it fails, no archive is left, and a failed write stops the producer.
struct AsMadeFailure {
    const char* name;
    std::function<void(ZipArchiveAsMade&)> arrange;
    bool producerSucceeds;
    const char* entry;
    Result expected;
    bool producerStopped;
};

class ZipArchiveAsMadeFails : public ZipArchiveAsMade, public ::testing::WithParamInterface<AsMadeFailure> { };

TEST_P(ZipArchiveAsMadeFails, LeavesNoArchive)
{
    const AsMadeFailure& c = GetParam();
    c.arrange(*this);
    const QList<QByteArray> pieces = asMadePieces(40);
    EXPECT_EQ(zipPieces(pieces, c.producerSucceeds, QString::fromLatin1(c.entry)), c.expected);
    DBFileSetFaultHookForTesting(nullptr);
    EXPECT_FALSE(QFileInfo::exists(path("archive.zip")));
    if (c.producerStopped) {
        EXPECT_LT(accepted, pieces.size());
    }
}

const AsMadeFailure kAsMadeFailures[] = {
    {"producer_fails", [](ZipArchiveAsMade&) {}, false, "made.qrf", Result::SourceUnreadable, false},
    {"archive_write_fails",
        [](ZipArchiveAsMade&) {
            DBFileSetFaultHookForTesting([](DBFileStep step, const std::string& file) {
                return step == DBFileStep::Write && file.ends_with("archive.zip") ? EIO : 0;
            });
        },
        true, "made.qrf", Result::WriteFailed, true},
    {"injected_fault",
        [](ZipArchiveAsMade&) { ZipArchive::setFaultInjectorForTesting([](const QString&) { return true; }); }, true,
        "made.qrf", Result::WriteFailed, false},
    {"unsafe_entry_name", [](ZipArchiveAsMade&) {}, true, "../made.qrf", Result::RefusedEntry, false},
};

INSTANTIATE_TEST_SUITE_P(Failures, ZipArchiveAsMadeFails, ::testing::ValuesIn(kAsMadeFailures),
    [](const ::testing::TestParamInfo<AsMadeFailure>& testCase) { return std::string(testCase.param.name); });

TEST_F(ZipArchiveAsMade, AnArchiveAlreadyThereIsNeitherUsedNorRemoved)
{
    QFile existing(path("archive.zip"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("there before");
    existing.close();
    EXPECT_EQ(zipPieces(asMadePieces(2)), Result::WriteFailed);
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(asMadeFileBytes(path("archive.zip")), "there before");
}

// --- Work archives written entry by entry ---

TEST_F(ZipArchiveAsMade, AWorkArchiveHoldsTheEntriesInTheOrderAddedAndPassesOverFilesItCannotOpen)
{
    const QByteArray scan = asMadePieces(3).join();
    QFile file(path("work/255"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(scan), scan.size());
    file.close();
    ASSERT_TRUE(QFile::link(path("work/255"), path("work/link")));
    {
        ZipArchive::WorkArchive archive(path("archive.zip"));
        EXPECT_EQ(archive.addFile("255", path("work/255"), ZipArchive::Compression::None), Result::Ok);
        EXPECT_EQ(archive.addFile("256", path("work/link"), ZipArchive::Compression::None), Result::SourceUnreadable);
        EXPECT_EQ(
            archive.addFile("257", path("work/missing"), ZipArchive::Compression::None), Result::SourceUnreadable);
        EXPECT_EQ(archive.addFile("../258", path("work/255"), ZipArchive::Compression::None), Result::RefusedEntry);
        EXPECT_EQ(archive.addBytes("definition.json", "{\"data\":[]}", ZipArchive::Compression::Default), Result::Ok);
        EXPECT_EQ(archive.addFile("1000", path("work/255"), ZipArchive::Compression::Default), Result::Ok);
        EXPECT_EQ(archive.finish(), Result::Ok);
    }
    EXPECT_EQ(ziptest::entryNames(path("archive.zip")), QStringList({"255", "definition.json", "1000"}));
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(path("archive.zip")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(ZipArchive::unzipIntoNewFolder(path("archive.zip"), path("unpacked")), Result::Ok);
    EXPECT_EQ(asMadeFileBytes(path("unpacked/255")), scan);
    EXPECT_EQ(asMadeFileBytes(path("unpacked/1000")), scan);
    EXPECT_EQ(asMadeFileBytes(path("unpacked/definition.json")), "{\"data\":[]}");
}

// However a work archive fails, none is left, and a file that was there before stays as it was.
struct WorkArchiveFailure {
    const char* name;
    std::function<void()> arrange;
    bool finished; // finish() is called
    bool existedBefore;
};

class ZipWorkArchiveFails : public ZipArchiveAsMade, public ::testing::WithParamInterface<WorkArchiveFailure> { };

TEST_P(ZipWorkArchiveFails, LeavesNoArchiveOfItsOwn)
{
    const WorkArchiveFailure& c = GetParam();
    if (c.existedBefore) {
        QFile existing(path("archive.zip"));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("there before");
    }
    c.arrange();
    {
        ZipArchive::WorkArchive archive(path("archive.zip"));
        (void)archive.addBytes("1", asMadePieces(4).join(), ZipArchive::Compression::None);
        if (c.finished) {
            EXPECT_EQ(archive.finish(), Result::WriteFailed);
        }
    }
    DBFileSetFaultHookForTesting(nullptr);
    if (c.existedBefore)
        EXPECT_EQ(asMadeFileBytes(path("archive.zip")), "there before");
    else
        EXPECT_FALSE(QFileInfo::exists(path("archive.zip")));
}

const WorkArchiveFailure kWorkArchiveFailures[] = {
    {"write_fails",
        [] {
            DBFileSetFaultHookForTesting([](DBFileStep step, const std::string& file) {
                return step == DBFileStep::Write && file.ends_with("archive.zip") ? EIO : 0;
            });
        },
        true, false},
    {"injected_fault", [] { ZipArchive::setFaultInjectorForTesting([](const QString&) { return true; }); }, true,
        false},
    {"never_finished", [] {}, false, false},
    {"an_archive_already_there", [] {}, true, true},
};

INSTANTIATE_TEST_SUITE_P(Failures, ZipWorkArchiveFails, ::testing::ValuesIn(kWorkArchiveFailures),
    [](const ::testing::TestParamInfo<WorkArchiveFailure>& testCase) { return std::string(testCase.param.name); });

} // namespace
