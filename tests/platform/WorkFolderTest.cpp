#include "platform/WorkFolder.h"

#include "platform/Paths.h"
#include "platform/PrivateFiles.h"
#include "platform/StartCleanup.h"
#include "portable/OwnTemporaries.h"
#include "support/TempHomeFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr std::size_t kWipeAll = std::size_t(1) << 30;

void writeFile(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Keeps a file's bytes in view after its name goes, without giving it a second name (which the wipe leaves alone).
class OpenWitness {
public:
    explicit OpenWitness(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0) << path.toStdString();
    }
    ~OpenWitness() { ::close(m_fd); }
    OpenWitness(const OpenWitness&) = delete;
    OpenWitness& operator=(const OpenWitness&) = delete;

    QByteArray bytes() const
    {
        QByteArray read(4096, '?');
        const ssize_t got = ::pread(m_fd, read.data(), size_t(read.size()), 0);
        read.resize(got > 0 ? qsizetype(got) : 0);
        return read;
    }

private:
    int m_fd;
};

// A process of its own that makes a work folder and holds it until told to end; it then ends without removing it,
// as a killed process would.
class OtherProcess {
public:
    explicit OtherProcess(const QString& kind)
    {
        int toParent[2];
        int toChild[2];
        EXPECT_EQ(::pipe(toParent), 0);
        EXPECT_EQ(::pipe(toChild), 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toParent[0]);
            ::close(toChild[1]);
            const auto* folder = new WorkFolder(kind); // never destroyed: the process ends as though killed
            const QByteArray path = QFile::encodeName(folder->path()) + '\n';
            (void)!::write(toParent[1], path.constData(), size_t(path.size()));
            char ignored = 0;
            (void)!::read(toChild[0], &ignored, 1);
            ::_exit(0);
        }
        ::close(toParent[1]);
        ::close(toChild[0]);
        m_end = toChild[1];
        QByteArray path;
        char c = 0;
        while (::read(toParent[0], &c, 1) == 1 && c != '\n')
            path.append(c);
        ::close(toParent[0]);
        m_folder = QFile::decodeName(path);
    }
    ~OtherProcess() { end(); }

    QString folder() const { return m_folder; }
    void end()
    {
        if (m_pid <= 0)
            return;
        ::close(m_end);
        int status = 0;
        EXPECT_EQ(::waitpid(m_pid, &status, 0), m_pid);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_end = -1;
    QString m_folder;
};

class WorkFolderTest : public TempHomeFixture {
protected:
    QString temporary() const { return Paths::temporaryFolder(); }
    QStringList entries() const
    {
        return QDir(temporary()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

TEST_F(WorkFolderTest, AFolderIsPrivateNamedForItsKindAndGoesWithItsObject)
{
    QString path;
    {
        const WorkFolder folder(WorkFolder::kSQRFAttachment);
        ASSERT_TRUE(folder.isValid());
        path = folder.path();
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(temporary()).absoluteFilePath());
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("sqrf-attachment-")));
        EXPECT_TRUE(WorkFolder::isWorkFolderName(QFileInfo(path).fileName()));
        struct stat info { };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        writeFile(folder.filePath(QStringLiteral("inner/att-1.bin")), "clear bytes");
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(WorkFolderTest, NamesOfWorkFolders)
{
    struct Case {
        const char* name;
        bool ours;
    };
    const Case cases[] = {
        {"sqrf-import-Ab12Cd", true},
        {"sqrf-attachment-zzzzzz", true},
        {"qrf-import-000000", true},
        {"sqrf-export-AAAAAA", true},
        {"qrf-export-a1B2c3", true},
        {"mail-export-Qw12Er", true},
        {"backup-mail-Qw12Er", true},
        {"sqrf-import-Ab12C", false}, // five characters
        {"sqrf-import-Ab12Cde", false},
        {"sqrf-import-Ab.2Cd", false},
        {"sqrf-importAb12Cd", false},
        {"other-kind-Ab12Cd", false},
        {"Attachment Copies", false},
        {"Tessarin Dadi", false},
        {"-Ab12Cd", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkFolder::isWorkFolderName(QString::fromLatin1(c.name)), c.ours) << c.name;
}

// Only what no running process holds goes: this process's folder and another live one's stay, an ended process's
// goes, wiped; other entries, a folder without the mark (as older versions made theirs) and whatever a link leads to
// stay.
TEST_F(WorkFolderTest, TheCleanupRemovesOnlyFoldersOfEndedProcesses)
{
    const WorkFolder own(WorkFolder::kSQRFImport);
    ASSERT_TRUE(own.isValid());
    writeFile(own.filePath(QStringLiteral("archive/data")), "own work");
    OtherProcess live(WorkFolder::kQRFImport);
    ASSERT_TRUE(QFileInfo(live.folder()).isDir());
    OtherProcess ended(WorkFolder::kSQRFAttachment);
    ASSERT_TRUE(QFileInfo(ended.folder()).isDir());
    writeFile(QDir(ended.folder()).filePath(QStringLiteral("att-1.bin")), "deciphered attachment");
    const OpenWitness witness(QDir(ended.folder()).filePath(QStringLiteral("att-1.bin")));
    ended.end();

    const QString older = QDir(temporary()).filePath(QStringLiteral("sqrf-import-Ab12Cd"));
    writeFile(QDir(older).filePath(QStringLiteral("archive/Files/1.td")), "older version");
    const QString notOurs = QDir(temporary()).filePath(QStringLiteral("Attachment Copies"));
    writeFile(QDir(notOurs).filePath(QStringLiteral("copy.pdf")), "kept");
    const QString target = QDir(home()).filePath(QStringLiteral("elsewhere/target"));
    writeFile(QDir(target).filePath(QStringLiteral("file")), "not ours");
    const QString link = QDir(temporary()).filePath(QStringLiteral("qrf-export-Lnk123"));
    ASSERT_TRUE(QFile::link(target, link));

    EXPECT_EQ(WorkFolder::removeLeftBehind(kWipeAll), 1);
    EXPECT_TRUE(QFileInfo(own.path()).isDir());
    EXPECT_EQ(readFile(own.filePath(QStringLiteral("archive/data"))), "own work");
    EXPECT_TRUE(QFileInfo(live.folder()).isDir());
    EXPECT_FALSE(QFileInfo::exists(ended.folder()));
    EXPECT_EQ(witness.bytes(), QByteArray(21, '\0'));
    EXPECT_EQ(readFile(QDir(older).filePath(QStringLiteral("archive/Files/1.td"))), "older version");
    EXPECT_EQ(readFile(QDir(notOurs).filePath(QStringLiteral("copy.pdf"))), "kept");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(QDir(target).filePath(QStringLiteral("file"))), "not ours");

    live.end();
    EXPECT_EQ(WorkFolder::removeLeftBehind(kWipeAll), 1);
    EXPECT_FALSE(QFileInfo::exists(live.folder()));
    EXPECT_TRUE(QFileInfo(own.path()).isDir());
}

// Folders planted in the temporary folder under a work folder's name, each holding a hard link to a person's file:
// only a folder with a proper mark goes, and even then the person's file keeps its bytes, under its own name.
TEST_F(WorkFolderTest, TheCleanupNeverZeroesOrRemovesAPersonsFile)
{
    enum class Mark { None, Own, Link, SecondName, Folder };
    const struct {
        const char* name;
        Mark mark;
        bool removed;
    } cases[] = {
        {"sqrf-import-Plant1", Mark::None, false},
        {"sqrf-import-Plant2", Mark::Own, true},
        {"sqrf-import-Plant3", Mark::Link, false},
        {"sqrf-import-Plant4", Mark::SecondName, false},
        {"sqrf-import-Plant5", Mark::Folder, false},
    };
    const QString personal = QDir(home()).filePath(QStringLiteral("Documents/letter.txt"));
    writeFile(personal, "a person's letter");
    const QString otherFile = QDir(home()).filePath(QStringLiteral("Documents/other"));
    writeFile(otherFile, "");
    for (const auto& row : cases) {
        const QString folder = QDir(temporary()).filePath(QString::fromLatin1(row.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::link(QFile::encodeName(personal).constData(),
                      QFile::encodeName(QDir(folder).filePath(QStringLiteral("att-1.bin"))).constData()),
            0);
        const QString mark = QDir(folder).filePath(QString::fromLatin1(WorkFolder::kOwnMark));
        if (row.mark == Mark::Own) {
            writeFile(mark, "");
        } else if (row.mark == Mark::Link) {
            ASSERT_TRUE(QFile::link(otherFile, mark));
        } else if (row.mark == Mark::SecondName) {
            ASSERT_EQ(::link(QFile::encodeName(otherFile).constData(), QFile::encodeName(mark).constData()), 0);
        } else if (row.mark == Mark::Folder) {
            ASSERT_TRUE(QDir().mkpath(mark));
        }
    }

    EXPECT_EQ(WorkFolder::removeLeftBehind(kWipeAll), 1);
    for (const auto& row : cases)
        EXPECT_EQ(QFileInfo::exists(QDir(temporary()).filePath(QString::fromLatin1(row.name))), !row.removed)
            << row.name;
    EXPECT_EQ(readFile(personal), "a person's letter");
}

TEST_F(WorkFolderTest, AFolderThatCannotBeMadeIsInvalid)
{
    // A file where the temporary folder should be.
    writeFile(temporary(), "not a folder");
    const WorkFolder folder(WorkFolder::kQRFExport);
    EXPECT_FALSE(folder.isValid());
    EXPECT_TRUE(folder.path().isEmpty());
    EXPECT_TRUE(folder.filePath(QStringLiteral("x")).isEmpty());
}

// The temporaries of whole-file replacements go from every folder within the application's own locations, however
// deep; nothing else goes, and a link is not followed.
TEST_F(WorkFolderTest, TheStartRemovesOwnTemporariesFromEveryFolderItWrites)
{
    const auto temporaryOf = [](const QString& folder, const QString& file) {
        return QDir(folder).filePath(
            QString::fromStdString(OwnTemporaries::replacementPrefix(file.toStdString())) + "Ab12Cd");
    };
    const QStringList leftovers{
        temporaryOf(Paths::applicationFolder(), QStringLiteral("DebugLog.txt")),
        temporaryOf(QDir(Paths::applicationFolder()).filePath(QStringLiteral("Custom Icons")), QStringLiteral("1.png")),
        temporaryOf(Paths::applicationDataFolder(), QStringLiteral("SmartList.plist")),
        temporaryOf(Paths::preferenceStoreFolder(), QStringLiteral("TessarinPref.plist")),
        temporaryOf(Paths::temporaryFolder(), QStringLiteral("x.plist")),
        QDir(Paths::documentsFolder() + QStringLiteral("/Tessarin"))
            .filePath(QString::fromStdString(OwnTemporaries::databaseSaveName("TessarinDataBase.tdb", 0))),
    };
    for (const QString& path : leftovers)
        writeFile(path, "left by a killed write");
    const QStringList kept{
        QDir(Paths::applicationFolder()).filePath(QStringLiteral("DebugLog.txt")),
        QDir(Paths::applicationFolder()).filePath(QStringLiteral(".DebugLog.txt")),
        QDir(home()).filePath(temporaryOf(QStringLiteral("elsewhere"), QStringLiteral("file"))),
    };
    for (const QString& path : kept)
        writeFile(path, "kept");
    // A link inside a location leads to a folder that is not ours.
    ASSERT_TRUE(QFile::link(QDir(home()).filePath(QStringLiteral("elsewhere")),
        QDir(Paths::applicationFolder()).filePath(QStringLiteral("linked"))));

    EXPECT_EQ(StartCleanup::removeTemporaries(), leftovers.size());
    for (const QString& path : leftovers)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    for (const QString& path : kept)
        EXPECT_EQ(readFile(path), "kept") << path.toStdString();
}

} // namespace
