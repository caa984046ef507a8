#include "platform/ZipArchive.h"

#include "support/ZipArchiveBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>

using ZipArchive::Result;

namespace ZipArchive {
// Readable results in failure messages.
void PrintTo(Result result, std::ostream* out)
{
    *out << static_cast<int>(result) << " (" << describe(result).toStdString() << ")";
}
} // namespace ZipArchive

namespace {

QByteArray randomBytes(int size, unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xff);
    return bytes;
}

unsigned modeOf(const QString& path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Every file and folder below a folder: relative path -> contents ("<folder>" for a folder).
QMap<QString, QByteArray> treeOf(const QString& folder)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString relative = QDir(folder).relativeFilePath(path);
        if (info.isSymLink())
            tree[relative] = "<link>";
        else if (info.isDir())
            tree[relative] = "<folder>";
        else {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            tree[relative] = file.readAll();
        }
    }
    return tree;
}

class ZipArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    void write(const QString& relative, const QByteArray& bytes) const
    {
        const QString full = path(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(full).absolutePath()));
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray read(const QString& relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // A source folder with nested folders, binary files, an empty folder and a link that must not be followed.
    void makeSource()
    {
        write("source/top.txt", "top level\n");
        write("source/Files/1a2b.tfa", randomBytes(200000, 1));
        write("source/Files/deeper/still/zero.bin", QByteArray(70000, '\0'));
        write("source/Files/deeper/empty-file", QByteArray());
        write("source/café.qrf", "plain text, caf\xc3\xa9\n");
        ASSERT_TRUE(QDir().mkpath(path("source/Icons")));
        write("outside/secret", "outside the folder");
        ASSERT_TRUE(QFile::link(path("outside/secret"), path("source/link-to-secret")));
        ASSERT_TRUE(QFile::link(path("outside"), path("source/link-to-folder")));
    }

    QTemporaryDir m_dir;
};

TEST_F(ZipArchiveTest, RoundTripGivesBackEveryFileAndFolderByteForByte)
{
    makeSource();
    QString error;
    ASSERT_EQ(ZipArchive::createZipFile(path("out/export.zip"), path("source"), &error), Result::Ok)
        << qPrintable(error);
    ziptest::saveFuzzSeed(path("out/export.zip"), "round-trip.zip");

    const QStringList names = ziptest::entryNames(path("out/export.zip"));
    EXPECT_EQ(names,
        QStringList({"Files/1a2b.tfa", "Files/deeper/empty-file", "Files/deeper/still/zero.bin", "Icons/.DS_Store",
            "café.qrf", "top.txt"}));
    // Written to a temporary file beside it and renamed: nothing else is left there.
    EXPECT_EQ(QDir(path("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({"export.zip"}));
    EXPECT_EQ(modeOf(path("out/export.zip")), 0600u);

    ASSERT_EQ(ZipArchive::unzipIntoNewFolder(path("out/export.zip"), path("unpacked/here"), {}, &error), Result::Ok)
        << qPrintable(error);
    QMap<QString, QByteArray> expected = treeOf(path("source"));
    expected.remove("link-to-secret");
    expected.remove("link-to-folder");
    expected["Icons/.DS_Store"] = QByteArray();
    EXPECT_EQ(treeOf(path("unpacked/here")), expected);
    EXPECT_EQ(modeOf(path("unpacked/here")), 0700u);
}

TEST_F(ZipArchiveTest, TheFastestCompressionGivesBackTheSameFiles)
{
    makeSource();
    QString error;
    ASSERT_EQ(
        ZipArchive::createZipFile(path("fast.zip"), path("source"), &error, ZipArchive::Compression::Fast), Result::Ok)
        << qPrintable(error);
    ASSERT_EQ(ZipArchive::unzipIntoNewFolder(path("fast.zip"), path("unpacked"), {}, &error), Result::Ok)
        << qPrintable(error);
    QMap<QString, QByteArray> expected = treeOf(path("source"));
    expected.remove("link-to-secret");
    expected.remove("link-to-folder");
    expected["Icons/.DS_Store"] = QByteArray();
    EXPECT_EQ(treeOf(path("unpacked")), expected);
}

TEST_F(ZipArchiveTest, AnEmptyFolderBecomesOnePlaceholderEntry)
{
    ASSERT_TRUE(QDir().mkpath(path("empty")));
    ASSERT_EQ(ZipArchive::createZipFile(path("empty.zip"), path("empty")), Result::Ok);
    EXPECT_EQ(ziptest::entryNames(path("empty.zip")), QStringList({".DS_Store"}));
}

TEST_F(ZipArchiveTest, AFailedZipLeavesTheExistingArchiveAndNoTemporaryFile)
{
    makeSource();
    write("out/export.zip", "the archive from before");
    ZipArchive::setFaultInjectorForTesting([](const QString& archive) { return archive.endsWith("export.zip"); });
    const Result result = ZipArchive::createZipFile(path("out/export.zip"), path("source"));
    ZipArchive::setFaultInjectorForTesting({});
    EXPECT_EQ(result, Result::WriteFailed);
    EXPECT_EQ(read("out/export.zip"), "the archive from before");
    EXPECT_EQ(QDir(path("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({"export.zip"}));

    // Without the fault the same call replaces it.
    ASSERT_EQ(ZipArchive::createZipFile(path("out/export.zip"), path("source")), Result::Ok);
    EXPECT_TRUE(ziptest::entryNames(path("out/export.zip")).contains("top.txt"));
}

TEST_F(ZipArchiveTest, ZippingRefusesAMissingFolderAndAnArchiveInsideItsFolder)
{
    EXPECT_EQ(ZipArchive::createZipFile(path("a.zip"), path("missing")), Result::SourceUnreadable);
    makeSource();
    EXPECT_EQ(ZipArchive::createZipFile(path("source/inside.zip"), path("source")), Result::DestinationRefused);
    EXPECT_FALSE(QFileInfo::exists(path("source/inside.zip")));
    // A folder given as a link is not followed.
    EXPECT_EQ(ZipArchive::createZipFile(path("b.zip"), path("source/link-to-folder")), Result::SourceUnreadable);
}

TEST_F(ZipArchiveTest, FoldersComeFromEntryNamesInAnyOrder)
{
    ASSERT_TRUE(ziptest::writeArchive(path("mixed.zip"),
        {ziptest::file("a/x", "1"), ziptest::file("b/c/y", "2"), ziptest::file("a/z", "3"), ziptest::file("a/", ""),
            ziptest::file("empty/", ""), ziptest::file("b/c/w", "4")}));
    ziptest::saveFuzzSeed(path("mixed.zip"), "mixed-order.zip");
    ASSERT_EQ(ZipArchive::unzipIntoNewFolder(path("mixed.zip"), path("unpacked")), Result::Ok);
    EXPECT_EQ(treeOf(path("unpacked")),
        (QMap<QString, QByteArray>{{"a", "<folder>"}, {"a/x", "1"}, {"a/z", "3"}, {"b", "<folder>"},
            {"b/c", "<folder>"}, {"b/c/y", "2"}, {"b/c/w", "4"}, {"empty", "<folder>"}}));
}

TEST_F(ZipArchiveTest, UnpackingNeverUsesAnExistingFolder)
{
    makeSource();
    ASSERT_EQ(ZipArchive::createZipFile(path("a.zip"), path("source")), Result::Ok);
    write("target/keep", "kept");
    EXPECT_EQ(ZipArchive::unzipIntoNewFolder(path("a.zip"), path("target")), Result::DestinationRefused);
    EXPECT_EQ(treeOf(path("target")), (QMap<QString, QByteArray>{{"keep", "kept"}}));
    ASSERT_TRUE(QFile::link(path("outside"), path("linked-target")));
    EXPECT_EQ(ZipArchive::unzipIntoNewFolder(path("a.zip"), path("linked-target")), Result::DestinationRefused);
    EXPECT_EQ(treeOf(path("outside")), (QMap<QString, QByteArray>{{"secret", "outside the folder"}}));
}

// Archives whose entries must be refused: the whole unpack fails, its folder is removed and nothing is written
// beside it or anywhere else.
struct RefusedCase {
    const char* name;
    std::vector<ziptest::Entry> entries;
};

ziptest::Entry enciphered()
{
    ziptest::Entry entry = ziptest::file("secret.txt", "looks enciphered");
    entry.flags = 1;
    return entry;
}

void PrintTo(const RefusedCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class ZipRefusedEntryTest : public ZipArchiveTest, public ::testing::WithParamInterface<RefusedCase> { };

TEST_P(ZipRefusedEntryTest, FailsTheWholeUnpackAndWritesNothingOutside)
{
    const RefusedCase& testCase = GetParam();
    write("work/canary", "canary");
    write("work/a/placeholder", "inside a");
    ASSERT_TRUE(ziptest::writeArchive(path("archive.zip"), testCase.entries));
    ziptest::saveFuzzSeed(path("archive.zip"), std::string("refused-") + testCase.name + ".zip");
    const QMap<QString, QByteArray> before = treeOf(path("work"));
    const bool tmpXExisted = QFileInfo::exists("/tmp/x");

    QString error;
    EXPECT_EQ(
        ZipArchive::unzipIntoNewFolder(path("archive.zip"), path("work/unpacked"), {}, &error), Result::RefusedEntry);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("work/unpacked")));
    EXPECT_EQ(treeOf(path("work")), before);
    EXPECT_EQ(read("work/canary"), "canary");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({"archive.zip", "work"}));
    EXPECT_EQ(QFileInfo::exists("/tmp/x"), tmpXExisted);
}

INSTANTIATE_TEST_SUITE_P(Entries, ZipRefusedEntryTest,
    ::testing::Values(RefusedCase{"ParentFolder", {ziptest::file("ok.txt", "fine"), ziptest::file("../x", "escaped")}},
        RefusedCase{"ParentInside", {ziptest::file("a/../../x", "escaped")}},
        RefusedCase{"Absolute", {ziptest::file("/tmp/x", "escaped")}},
        RefusedCase{"Backslashes", {ziptest::file("a\\..\\x", "escaped")}},
        RefusedCase{"DrivePrefix", {ziptest::file("C:x", "drive")}},
        RefusedCase{"EmptyName", {ziptest::file("", "nameless")}},
        RefusedCase{"DotComponent", {ziptest::file("./x", "dot")}},
        RefusedCase{"EmptyComponent", {ziptest::file("a//x", "double slash")}},
        RefusedCase{"ControlCharacter", {ziptest::file("a\x01x", "control")}},
        RefusedCase{"LinkThenThroughIt", {ziptest::link("link", "/etc"), ziptest::file("link/x", "through")}},
        RefusedCase{"LinkAfterFiles", {ziptest::file("a/b", "fine"), ziptest::link("a/c", "../../outside")}},
        RefusedCase{"Enciphered", {ziptest::file("ok.txt", "fine"), enciphered()}},
        RefusedCase{"SameNameTwice", {ziptest::file("twice", "one"), ziptest::file("twice", "two")}},
        RefusedCase{"FolderOverFile", {ziptest::file("f", "a file"), ziptest::file("f/x", "below it")}}),
    [](const ::testing::TestParamInfo<RefusedCase>& testCase) { return std::string(testCase.param.name); });

TEST(ZipEntryNames, AcceptsRelativeNamesAndRefusesEverythingElse)
{
    const QByteArray accepted[] = {"a", "a/b", "Files/", "Files/1a.tfa", ".DS_Store", "a..b", "...", "caf\xc3\xa9",
        "Holiday\xa5.txt" /* Mac OS Roman */, "a b/c d", QByteArray(4096, 'n')};
    for (const QByteArray& name : accepted)
        EXPECT_TRUE(ZipArchive::isSafeEntryName(name)) << name.toStdString();
    const QByteArray refused[] = {"", "/", "/a", "a//b", ".", "..", "./a", "a/.", "a/../b", "../a", "a\\b", "C:x",
        "c:/x", "a\x01", "a\x7f", "\t", "x\xc2\x85" /* C1 control */, QByteArray("a\0b", 3), "//", "a/./",
        QByteArray(4097, 'n')};
    for (const QByteArray& name : refused)
        EXPECT_FALSE(ZipArchive::isSafeEntryName(name)) << name.toStdString();
}

// Damaged archives and broken limits: each ends with its own code, the folder gone, and no crash.
struct DamagedCase {
    const char* name;
    std::vector<ziptest::Entry> entries;
    ZipArchive::Limits limits;
    Result expected;
};

ziptest::Entry lyingHeader(quint64 declared, int actualSize)
{
    ziptest::Entry entry = ziptest::file("bomb", QByteArray(actualSize, 'z'));
    entry.declaredSize = declared;
    return entry;
}

ziptest::Entry wrongCheckValue()
{
    ziptest::Entry entry = ziptest::file("damaged", "the check value of this entry is wrong");
    entry.crc = 0x12345678;
    return entry;
}

ziptest::Entry brokenDeflateData()
{
    ziptest::Entry entry = ziptest::file("broken", QByteArray(100, 'b'));
    entry.compressed = QByteArray("\xff\xff\xff\xff garbage, not deflate data");
    return entry;
}

ZipArchive::Limits smallLimits(qint64 entries, qint64 entryBytes, qint64 totalBytes)
{
    ZipArchive::Limits limits;
    limits.maxEntries = entries;
    limits.maxEntryBytes = entryBytes;
    limits.maxTotalBytes = totalBytes;
    return limits;
}

std::vector<ziptest::Entry> numberedFiles(int count, int size)
{
    std::vector<ziptest::Entry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(ziptest::file(QByteArray::number(i), QByteArray(size, static_cast<char>('a' + i % 26))));
    return entries;
}

void PrintTo(const DamagedCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class ZipDamagedArchiveTest : public ZipArchiveTest, public ::testing::WithParamInterface<DamagedCase> { };

TEST_P(ZipDamagedArchiveTest, EndsWithItsCodeAndRemovesTheFolder)
{
    const DamagedCase& testCase = GetParam();
    ASSERT_TRUE(ziptest::writeArchive(path("archive.zip"), testCase.entries));
    ziptest::saveFuzzSeed(path("archive.zip"), std::string("damaged-") + testCase.name + ".zip");
    EXPECT_EQ(
        ZipArchive::unzipIntoNewFolder(path("archive.zip"), path("unpacked"), testCase.limits), testCase.expected);
    EXPECT_FALSE(QFileInfo::exists(path("unpacked")));
}

INSTANTIATE_TEST_SUITE_P(Archives, ZipDamagedArchiveTest,
    ::testing::Values(
        // The header says 10 bytes; inflating stops at the limit, long before the megabyte it holds.
        DamagedCase{
            "HeaderLiesPastTheLimit", {lyingHeader(10, 1 << 20)}, smallLimits(10, 1000, 100000), Result::EntryTooLarge},
        DamagedCase{"HeaderLiesWithinTheLimit", {lyingHeader(10, 5000)}, {}, Result::DamagedEntry},
        DamagedCase{"HeaderSaysTooLarge", numberedFiles(1, 2000), smallLimits(10, 1000, 100000), Result::EntryTooLarge},
        DamagedCase{"TooManyEntries", numberedFiles(5, 1), smallLimits(4, 1000, 100000), Result::TooManyEntries},
        DamagedCase{"TooManyBytesInAll", numberedFiles(3, 600), smallLimits(10, 1000, 1500), Result::TotalTooLarge},
        // The default limits hold what an export can: more is refused from the headers, before inflating.
        DamagedCase{
            "DefaultLimitEntryPastAnExport", {lyingHeader((qint64(600) << 20) + 1, 100)}, {}, Result::EntryTooLarge},
        DamagedCase{"DefaultLimitTotalPastAnExport",
            {ziptest::file("first", QByteArray(100, 'f')), lyingHeader((qint64(600) << 20) - 50, 100)}, {},
            Result::TotalTooLarge},
        DamagedCase{"WrongCheckValue", {wrongCheckValue()}, {}, Result::DamagedEntry},
        DamagedCase{"BrokenDeflateData", {brokenDeflateData()}, {}, Result::DamagedEntry}),
    [](const ::testing::TestParamInfo<DamagedCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(ZipArchiveTest, TruncatedForeignAndMissingFilesAreNotArchives)
{
    makeSource();
    ASSERT_EQ(ZipArchive::createZipFile(path("whole.zip"), path("source")), Result::Ok);
    const QByteArray whole = read("whole.zip");
    const std::pair<const char*, QByteArray> cases[] = {
        {"truncated.zip", whole.left(whole.size() / 2)},
        {"tail-cut.zip", whole.left(whole.size() - 30)},
        {"random.zip", randomBytes(5000, 7)},
        {"empty.zip", QByteArray()},
        {"text.zip", "PK\x05\x06 this is not really a zip archive"},
    };
    for (const auto& [name, bytes] : cases) {
        write(name, bytes);
        EXPECT_EQ(ZipArchive::unzipIntoNewFolder(path(name), path("unpacked")), Result::NotAnArchive) << name;
        EXPECT_FALSE(QFileInfo::exists(path("unpacked"))) << name;
    }
    EXPECT_EQ(ZipArchive::unzipIntoNewFolder(path("missing.zip"), path("unpacked")), Result::NotAnArchive);
    EXPECT_EQ(ZipArchive::unzipIntoNewFolder(path("source"), path("unpacked")), Result::NotAnArchive);
}

TEST_F(ZipArchiveTest, DamageInsideAnEntryIsFoundByItsCheckValue)
{
    write("source/data.bin", randomBytes(50000, 3));
    ASSERT_EQ(ZipArchive::createZipFile(path("whole.zip"), path("source")), Result::Ok);
    QByteArray bytes = read("whole.zip");
    // Stored data starts after the 30-byte local header and the name; flip a byte well inside it.
    bytes[30 + 8 + 20000] = static_cast<char>(bytes[30 + 8 + 20000] ^ 0x55);
    write("damaged.zip", bytes);
    ziptest::saveFuzzSeed(path("damaged.zip"), "damaged-data.zip");
    EXPECT_EQ(ZipArchive::unzipIntoNewFolder(path("damaged.zip"), path("unpacked")), Result::DamagedEntry);
    EXPECT_FALSE(QFileInfo::exists(path("unpacked")));
}

} // namespace
