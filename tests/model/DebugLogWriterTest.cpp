#include "model/DebugLogWriter.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "portable/DatabaseFile.h"
#include "portable/DebugLogSink.h"
#include "support/TempHomeFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

namespace {

const QByteArray kSeparator("\n------------------\n");

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// "HH:mm:ss: <text>\n" for each text, in order.
void expectLines(const QByteArray& bytes, const QStringList& texts)
{
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    ASSERT_EQ(lines.size(), texts.size() + 1) << bytes.toStdString();
    EXPECT_TRUE(lines.last().isEmpty()) << "the last line ends with a newline";
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QRegularExpression line("^\\d\\d:\\d\\d:\\d\\d: " + QRegularExpression::escape(texts[i]) + "$");
        EXPECT_TRUE(line.match(lines[i]).hasMatch()) << lines[i].toStdString();
    }
}

class DebugLogWriterTest : public TempHomeFixture {
protected:
    QString logPath() const { return homePath("DebugLog.txt"); }

    void SetUp() override
    {
        TempHomeFixture::SetUp();
        // Counts the whole-file replacements of the log (the seam sees each one just before it would replace the
        // file) and lets them go on.
        AtomicFile::setFaultInjectorForTesting([this](const QString& path) {
            m_replacements += path == logPath() ? 1 : 0;
            return false;
        });
    }
    void TearDown() override
    {
        AtomicFile::setFaultInjectorForTesting({});
        DBFileSetFaultHookForTesting({});
        TempHomeFixture::TearDown();
    }

    // The file's identity: a replacement gives it a new one.
    ino_t inode() const
    {
        struct stat info { };
        return ::stat(QFile::encodeName(logPath()).constData(), &info) == 0 ? info.st_ino : 0;
    }

    static QStringList numbered(const QString& text, int count)
    {
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines.append(text.arg(i));
        return lines;
    }

    int m_replacements = 0;
};

TEST_F(DebugLogWriterTest, TheFirstLineOfANewLogHasNoSeparator)
{
    DebugLogWriter writer(logPath());
    EXPECT_FALSE(writer.isFileExistsAtPath());
    writer.writeObject(QStringLiteral("Open failed: -43"));
    EXPECT_TRUE(writer.isFileExistsAtPath());
    expectLines(readAll(logPath()), {"Open failed: -43"});
    EXPECT_EQ(writer.fileData(), readAll(logPath()));
}

TEST_F(DebugLogWriterTest, ARunThatWritesNothingLeavesTheFileUntouched)
{
    writeAll(logPath(), "earlier run\n");
    {
        DebugLogWriter writer(logPath());
        EXPECT_EQ(writer.fileData(), "earlier run\n" + kSeparator); // the separator waits in memory
    }
    EXPECT_EQ(readAll(logPath()), "earlier run\n");
}

TEST_F(DebugLogWriterTest, ALaterRunStartsWithTheSeparator)
{
    DebugLogWriter(logPath()).writeObject(QStringLiteral("first run"));
    const QByteArray firstRun = readAll(logPath());

    DebugLogWriter second(logPath());
    second.writeObject(QStringLiteral("second run"));
    second.writeObject(QStringLiteral("again"));
    const QByteArray bytes = readAll(logPath());
    ASSERT_TRUE(bytes.startsWith(firstRun + kSeparator)) << bytes.toStdString();
    expectLines(bytes.mid(firstRun.size() + kSeparator.size()), {"second run", "again"});
}

TEST_F(DebugLogWriterTest, ValuesAreLoggedByTheirDescription)
{
    DebugLogWriter writer(logPath());
    writer.writeObject(QVariant(QStringLiteral("a string is itself")));
    writer.writeObject(QVariant(42));
    writer.writeObject(QVariant());
    writer.writeObject(QStringLiteral("caf\u00e9"));
    expectLines(readAll(logPath()), {"a string is itself", "42", "(null)", "caf\u00e9"});
}

TEST_F(DebugLogWriterTest, LinesFromTwoThreadsAreAllKeptWhole)
{
    constexpr int kLines = 150;
    DebugLogWriter writer(logPath());
    const auto writeMany = [&writer](const QString& who) {
        for (int i = 0; i < kLines; ++i)
            writer.writeObject(QStringLiteral("%1 line %2 of a longer text to widen the window").arg(who).arg(i));
    };
    std::thread a(writeMany, QStringLiteral("A"));
    std::thread b(writeMany, QStringLiteral("B"));
    a.join();
    b.join();

    const QStringList lines = QString::fromUtf8(readAll(logPath())).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2 * kLines);
    const QRegularExpression pattern("^\\d\\d:\\d\\d:\\d\\d: ([AB]) line (\\d+) of a longer text to widen the window$");
    int next[2] = {0, 0};
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = pattern.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        int& expected = next[match.captured(1) == "A" ? 0 : 1];
        EXPECT_EQ(match.captured(2).toInt(), expected) << "each thread's lines keep their order";
        ++expected;
    }
    EXPECT_EQ(next[0], kLines);
    EXPECT_EQ(next[1], kLines);
}

TEST_F(DebugLogWriterTest, AFailedWriteKeepsTheLineForTheNextWrite)
{
    // A file where the log's folder should be makes every write fail, also for root.
    const QString folder = homePath("Logs");
    const QString path = QDir(folder).filePath("DebugLog.txt");
    writeAll(folder, "not a folder");
    DebugLogWriter writer(path);
    writer.writeObject(QStringLiteral("while the folder is blocked"));
    EXPECT_FALSE(writer.writeFile());
    EXPECT_FALSE(writer.isFileExistsAtPath());

    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    writer.writeObject(QStringLiteral("after it was freed"));
    expectLines(readAll(path), {"while the folder is blocked", "after it was freed"});
}

TEST_F(DebugLogWriterTest, TheLogLivesInTheApplicationFolder)
{
    DebugLogWriter writer;
    EXPECT_EQ(writer.getFilePath(), homePath(".local/share/Tessarin Dadi/DebugLog.txt"));
    EXPECT_EQ(QFileInfo(writer.getFilePath()).absolutePath(), Paths::applicationFolder());
    writer.writeObject(QStringLiteral("no folder yet"));
    EXPECT_FALSE(writer.isFileExistsAtPath()); // the writer does not create the folder
}

TEST_F(DebugLogWriterTest, ThePortableLayerLogsThroughTheInstalledWriter)
{
    auto writer = std::make_unique<DebugLogWriter>(logPath());
    writer->installAsPortableSink();
    WriteDebugLog("LoadDatabase: status -12000 \xC3\xA9");
    expectLines(readAll(logPath()), {"LoadDatabase: status -12000 \u00e9"});

    writer.reset(); // a writer going away takes the sink with it
    WriteDebugLog("dropped");
    EXPECT_FALSE(readAll(logPath()).contains("dropped"));
}

// A merge of 300 records writes 300 lines: each is appended to the file, which is never replaced, and the file
// holds exactly what the writer keeps.
TEST_F(DebugLogWriterTest, LinesAreAppendedToTheFileNotRewrittenWhole)
{
    writeAll(logPath(), "earlier run\n");
    const ino_t file = inode();
    DebugLogWriter writer(logPath());
    const QStringList lines = numbered(QStringLiteral("CreateNewRecord: %1"), 300);
    for (const QString& line : lines)
        writer.writeObject(line);
    EXPECT_EQ(m_replacements, 0);
    EXPECT_EQ(inode(), file);
    const QByteArray bytes = readAll(logPath());
    EXPECT_EQ(bytes, writer.fileData());
    ASSERT_TRUE(bytes.startsWith("earlier run\n" + kSeparator));
    expectLines(bytes.mid(qsizetype(std::strlen("earlier run\n")) + kSeparator.size()), lines);
    EXPECT_TRUE(writer.writeFile());
    EXPECT_EQ(readAll(logPath()), writer.fileData());
    EXPECT_EQ(m_replacements, 0);
}

// The file is replaced whole, once, only where the writer does not know it to hold the beginning of its buffer: a
// new log, a buffer set anew, a file changed by someone else, a write that failed. Appending goes on after each.
TEST_F(DebugLogWriterTest, TheFileIsReplacedOnlyWhereAnAppendCouldNotBeTrusted)
{
    DebugLogWriter writer(logPath());
    for (const QString& line : numbered(QStringLiteral("new log %1"), 20))
        writer.writeObject(line);
    EXPECT_EQ(m_replacements, 1) << "the first line makes the file";
    EXPECT_EQ(readAll(logPath()), writer.fileData());

    writer.setFileData("set anew\n");
    writer.writeObject(QStringLiteral("after setFileData"));
    writer.writeObject(QStringLiteral("appended again"));
    EXPECT_EQ(m_replacements, 2);
    EXPECT_EQ(readAll(logPath()), writer.fileData());
    EXPECT_TRUE(writer.fileData().startsWith("set anew\n"));

    {
        QFile other(logPath());
        ASSERT_TRUE(other.open(QIODevice::Append));
        other.write("another process's line\n");
    }
    writer.writeObject(QStringLiteral("after the file changed"));
    EXPECT_EQ(m_replacements, 3);
    EXPECT_EQ(readAll(logPath()), writer.fileData());

    // Every write of the log fails for a while: the file stays as it was, whole; the next line brings it up to date.
    const QByteArray before = readAll(logPath());
    DBFileSetFaultHookForTesting([](DBFileStep step, const std::string& path) {
        return step == DBFileStep::Write && path.find("DebugLog.txt") != std::string::npos ? EIO : 0;
    });
    writer.writeObject(QStringLiteral("while writes fail"));
    EXPECT_EQ(readAll(logPath()), before);
    DBFileSetFaultHookForTesting({});
    writer.writeObject(QStringLiteral("after they work again"));
    EXPECT_EQ(readAll(logPath()), writer.fileData());
    EXPECT_TRUE(writer.fileData().contains("while writes fail\n"));
    const int replacements = m_replacements;
    writer.writeObject(QStringLiteral("and appends"));
    EXPECT_EQ(m_replacements, replacements);
    EXPECT_EQ(readAll(logPath()), writer.fileData());
}

} // namespace

namespace {

// What may stand at the log's name instead of a regular file.
enum class Planted { LinkToAnotherFile, Fifo };

struct PlantedCase {
    const char* name;
    Planted planted;
    // Planted before the writer starts (it reads the log), or after its first line (it appends to the log).
    bool atStart;
};

void PrintTo(const PlantedCase& row, std::ostream* os)
{
    *os << row.name;
}

class DebugLogPlantedTest : public DebugLogWriterTest, public ::testing::WithParamInterface<PlantedCase> {
protected:
    QString victimPath() const { return homePath("letter.txt"); }

    // Puts the planted entry in the log's place; a linked file has the size the writer last wrote, so that an
    // append through the link would look like one onto its own file.
    void plant(Planted planted, qsizetype size)
    {
        QFile::remove(logPath());
        if (planted == Planted::Fifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(logPath()).constData(), 0600), 0);
            return;
        }
        writeAll(victimPath(), QByteArray(size, 'L'));
        ASSERT_TRUE(QFile::link(victimPath(), logPath()));
    }
};

// A writer made on a FIFO must not wait for a peer; should it wait, the FIFO is opened from this side so that it
// goes on (and the test fails rather than hangs).
std::unique_ptr<DebugLogWriter> startWithoutWaiting(const QString& path)
{
    auto started = std::async(std::launch::async, [path] { return std::make_unique<DebugLogWriter>(path); });
    if (started.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "the start waited on the log";
        const int other = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (other >= 0)
            ::close(other);
    }
    return started.get();
}

TEST_P(DebugLogPlantedTest, TheLogIsARegularFileOfItsOwnAtEveryStep)
{
    const PlantedCase& row = GetParam();
    std::unique_ptr<DebugLogWriter> writer;
    if (row.atStart) {
        plant(row.planted, 0);
        writer = startWithoutWaiting(logPath());
        EXPECT_TRUE(writer->fileData().isEmpty()) << "nothing is read through the planted entry";
    } else {
        writer = std::make_unique<DebugLogWriter>(logPath());
        writer->writeObject(QStringLiteral("first line"));
        plant(row.planted, writer->fileData().size());
    }
    writer->writeObject(QStringLiteral("after the plant"));

    const QFileInfo log(logPath());
    EXPECT_FALSE(log.isSymLink());
    EXPECT_TRUE(log.isFile());
    EXPECT_TRUE(readAll(logPath()).endsWith(": after the plant\n"));
    EXPECT_EQ(readAll(logPath()), writer->fileData());
    if (row.planted == Planted::LinkToAnotherFile) {
        const QByteArray victim = readAll(victimPath());
        EXPECT_FALSE(victim.contains("after the plant"));
        EXPECT_EQ(victim, QByteArray(victim.size(), 'L'));
    }
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, DebugLogPlantedTest,
    ::testing::Values(PlantedCase{"LinkAtStart", Planted::LinkToAnotherFile, true},
        PlantedCase{"FifoAtStart", Planted::Fifo, true},
        PlantedCase{"LinkBeforeAnAppend", Planted::LinkToAnotherFile, false},
        PlantedCase{"FifoBeforeAnAppend", Planted::Fifo, false}),
    [](const ::testing::TestParamInfo<PlantedCase>& testCase) { return std::string(testCase.param.name); });

// A log of earlier runs far larger than what a start keeps: the start takes its latest lines only, from a line's
// start, and the run's first line cuts the file to what the writer holds.
TEST_F(DebugLogWriterTest, AStartReadsABoundedTailOfALargeLog)
{
    {
        QFile file(logPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Sparse: large on the file system's word, cheap to make.
        ASSERT_TRUE(file.resize(qint64(DebugLogWriter::kKeptTail) * 64));
        ASSERT_TRUE(file.seek(file.size()));
        file.write("a line cut in two by the bound\n");
        for (int i = 0; i < 1000; ++i)
            file.write(QByteArray("12:00:00: an earlier run's line ") + QByteArray::number(i) + '\n');
    }
    DebugLogWriter writer(logPath());
    const QByteArray held = writer.fileData();
    EXPECT_LE(std::size_t(held.size()), DebugLogWriter::kKeptTail + kSeparator.size());
    EXPECT_TRUE(held.endsWith("an earlier run's line 999\n" + kSeparator));
    EXPECT_TRUE(held.startsWith("12:00:00: an earlier run's line 0\n")) << "the kept part starts at a line";

    writer.writeObject(QStringLiteral("this run"));
    EXPECT_EQ(readAll(logPath()), writer.fileData());
    EXPECT_LE(QFileInfo(logPath()).size(), qint64(DebugLogWriter::kKeptTail) + 100);
}

} // namespace
