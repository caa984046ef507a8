#include "SyncFacadeFixture.h"

#include "facade/AttachmentFiles.h"
#include "facade/StoredItemKeys.h"
#include "platform/FileTree.h"
#include "portable/DatabaseFile.h"
#include "portable/OwnTemporaries.h"
#include "support/FileStepDeaths.h"
#include "sync/TessarinDataBaseSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <limits>

// A file synchronisation is all-or-nothing for each of its two databases however the process ends. A child process
// runs one synchronisation; before each step that changes a file (create, write, exchange, rename, remove) it
// records both databases' folders as a death at that moment would leave them, or it dies there (_exit) when told
// to. From each recording (and after each real death) the next start opens the current database and the next
// synchronisation opens the other file: each must show its state before the synchronisation or after it, every
// attachment a record names whole and byte for byte one that record had, and no temporary file of ours left.

namespace {

// The attachments' plain contents.
const QByteArray kScan("the scan, seventeen");
const QByteArray kDeed("deed");
const QByteArray kDeedThere("the deed as the other file replaced it");
const QByteArray kKeep("keep");
const QByteArray kKeepHere("keep, replaced here");
const QByteArray kOld("old");
const QByteArray kHere("added here");
const QByteArray kThere("added there");

using FileStepDeaths::kChangeFailed;
using FileStepDeaths::kCompleted;
using FileStepDeaths::kDiedAtStep;

// What opening a database shows: per record title, its attachment's name and deciphered bytes ("-" for none).
using OpenedState = QMap<QString, QString>;

struct BothStates {
    OpenedState current;
    OpenedState other;
};

struct SyncKillCase {
    const char* name;
    int mode;
    int rule;
};

void PrintTo(const SyncKillCase& row, std::ostream* os)
{
    *os << row.name;
}

std::string describe(const OpenedState& state)
{
    QStringList words;
    for (auto it = state.constBegin(); it != state.constEnd(); ++it)
        words.append(it.key() + QStringLiteral(" = ") + it.value());
    return words.join(QStringLiteral("; ")).toStdString();
}

class FileSessionKillTest : public SyncFacadeFixture {
protected:
    void TearDown() override
    {
        DBFileSetFaultHookForTesting({});
        SyncFacadeFixture::TearDown();
    }

    QString otherFile() const { return homePath(QStringLiteral("other/Other.tdb")); }
    // Everything the two databases keep: the application's data folder and the other file's folder.
    QString dataRoot() const { return homePath(QStringLiteral(".local/share")); }
    QString otherRoot() const { return homePath(QStringLiteral("other")); }
    QString prepared() const { return homePath(QStringLiteral("prepared")); }
    static QString recordingOf(const QString& recordings, int step)
    {
        return QDir(recordings).filePath(QString::number(step));
    }

    QString source(const QString& name, const QByteArray& content)
    {
        const QString path = homePath(QStringLiteral("sources/") + name);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    static std::uint32_t indexOf(TessarinDataBaseWrapper& facade, const QString& title)
    {
        const QVariantList records = facade.mItems();
        for (qsizetype i = 0; i < records.size(); ++i) {
            if (records.at(i).toMap().value(fieldKey(0)).toString() == title)
                return std::uint32_t(i);
        }
        ADD_FAILURE() << "no record " << title.toStdString();
        return 0;
    }
    static void addAttached(TessarinDataBaseWrapper& facade, const QString& title, const QString& file)
    {
        QVariantMap record = recordNamed(title);
        if (!file.isEmpty())
            record.insert(kKeyAttachment, QVariantMap{{kAttachmentPath, file}});
        ASSERT_EQ(facade.addNewItem(record), FacadeResult::Success);
    }
    static void reattach(TessarinDataBaseWrapper& facade, const QString& title, const QString& file, double stamp)
    {
        const std::uint32_t index = indexOf(facade, title);
        QVariantMap record = facade.mItems().at(index).toMap();
        record.insert(kKeyAttachment, QVariantMap{{kAttachmentPath, file}});
        record.insert(kItemTimestamp, stamp);
        ASSERT_EQ(facade.replaceItem(record, index, false), FacadeResult::Success);
    }
    static void remove(TessarinDataBaseWrapper& facade, const QString& title)
    {
        ASSERT_EQ(facade.removeItemAtIndex(indexOf(facade, title), false), FacadeResult::Success);
    }

    // Both databases hold Plain, Scan, Deed, Keep and Old, the other file made as a copy of the current one. Then
    // the other file deletes Scan, replaces Deed's attachment and adds There, and the current database deletes Old,
    // replaces Keep's attachment and adds Here, so files travel and go both ways. Kept aside to start every round.
    void prepare()
    {
        addAttached(wrapper(), QStringLiteral("Plain"), QString());
        addAttached(wrapper(), QStringLiteral("Scan"), source(QStringLiteral("scan.pdf"), kScan));
        addAttached(wrapper(), QStringLiteral("Deed"), source(QStringLiteral("deed.txt"), kDeed));
        addAttached(wrapper(), QStringLiteral("Keep"), source(QStringLiteral("keep.txt"), kKeep));
        addAttached(wrapper(), QStringLiteral("Old"), source(QStringLiteral("old.txt"), kOld));
        ASSERT_TRUE(QDir().mkpath(otherRoot()));
        ASSERT_TRUE(QFile::copy(currentFile(), otherFile()));
        ASSERT_TRUE(FileTree::copyRecursively(
            wrapper().dbSyncAttachmentFolderPath(), QDir(otherRoot()).filePath(AttachmentFiles::kFolderName)));
        {
            auto other = TessarinDataBaseWrapper::initWithFilePath(otherFile());
            remove(*other, QStringLiteral("Scan"));
            reattach(*other, QStringLiteral("Deed"), source(QStringLiteral("deed2.txt"), kDeedThere), 1.9e9);
            addAttached(*other, QStringLiteral("There"), source(QStringLiteral("there.txt"), kThere));
        }
        remove(wrapper(), QStringLiteral("Old"));
        reattach(wrapper(), QStringLiteral("Keep"), source(QStringLiteral("keep2.txt"), kKeepHere), 2.0e9);
        addAttached(wrapper(), QStringLiteral("Here"), source(QStringLiteral("here.txt"), kHere));
        wrapper().cleanUpAll();
        saveFolders(prepared());
    }

    static bool saveFolders(const QString& to, const QString& data, const QString& other)
    {
        return QDir().mkpath(to) && FileTree::copyRecursively(data, QDir(to).filePath(QStringLiteral("data")))
            && FileTree::copyRecursively(other, QDir(to).filePath(QStringLiteral("other")));
    }
    void saveFolders(const QString& to) { ASSERT_TRUE(saveFolders(to, dataRoot(), otherRoot())) << to.toStdString(); }
    // Puts the recorded folders in place; the current database is closed first, so nothing of it is written over
    // them.
    void restoreFolders(const QString& from)
    {
        wrapper().cleanUpAll();
        ASSERT_TRUE(FileTree::removeRecursively(dataRoot()));
        ASSERT_TRUE(FileTree::removeRecursively(otherRoot()));
        ASSERT_TRUE(FileTree::copyRecursively(QDir(from).filePath(QStringLiteral("data")), dataRoot()));
        ASSERT_TRUE(FileTree::copyRecursively(QDir(from).filePath(QStringLiteral("other")), otherRoot()));
    }

    OpenedState stateOf(TessarinDataBaseWrapper& facade)
    {
        OpenedState state;
        const QString extracted = homePath(QStringLiteral("extracted"));
        const QVariantList records = facade.mItems();
        for (qsizetype i = 0; i < records.size(); ++i) {
            const auto index = std::uint32_t(i);
            QString shown = QStringLiteral("-");
            if (facade.itemHasAttachment(index)) {
                QFile::remove(extracted);
                QFile file(extracted);
                shown = facade.downloadAttachmentof(index, extracted) && file.open(QIODevice::ReadOnly)
                    ? facade.attachmentName(index) + QStringLiteral(": ") + QString::fromLatin1(file.readAll().toHex())
                    : QStringLiteral("unreadable attachment");
            }
            state.insert(records.at(i).toMap().value(fieldKey(0)).toString(), shown);
        }
        return state;
    }
    // The next start and the next opening of the other file.
    BothStates openBoth()
    {
        BothStates states;
        states.current = stateOf(restart());
        auto other = TessarinDataBaseWrapper::initWithFilePath(otherFile());
        states.other = stateOf(*other);
        return states;
    }

    static QString hex(const QByteArray& content) { return QString::fromLatin1(content.toHex()); }
    // Whether the record's attachment deciphers to the content (with the zero fill of its last block).
    static bool holds(const OpenedState& state, const QString& title, const QByteArray& content)
    {
        const QString bytes = state.value(title).section(QStringLiteral(": "), 1);
        const QString fill = bytes.mid(hex(content).size());
        return bytes.startsWith(hex(content)) && fill.count(QLatin1Char('0')) == fill.size();
    }

    // After the opening nothing is left that only a crash explains: no temporary beside either file, no waiting
    // attachment file, and in the current database's folder only the files its records name.
    void expectNoLeftovers()
    {
        const QString currentFolder = wrapper().dbSyncAttachmentFolderPath();
        ASSERT_FALSE(currentFolder.isEmpty());
        const QString otherFolder = QDir(otherRoot()).filePath(AttachmentFiles::kFolderName);
        for (const QString& folder : {QFileInfo(currentFile()).path(), otherRoot()}) {
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
                EXPECT_FALSE(OwnTemporaries::isOwnTemporary(name.toStdString())) << name.toStdString();
        }
        for (const QString& folder : {currentFolder, otherFolder}) {
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
                EXPECT_FALSE(AttachmentFiles::parsePendingFileName(name)) << name.toStdString();
        }
        QStringList named;
        const QVariantList records = wrapper().mItems();
        for (qsizetype i = 0; i < records.size(); ++i) {
            if (wrapper().itemHasAttachment(std::uint32_t(i)))
                named.append(AttachmentFiles::fileName(records.at(i).toMap().value(kRecordUniqueID).toUInt()));
        }
        named.sort();
        EXPECT_EQ(QDir(currentFolder)
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
            named);
    }

    // Runs the synchronisation in a child, as a fresh start does, that dies before its n-th file step (never, for
    // none) and before every file step until then records both folders into `recordings`/<step> when given; the
    // child's exit code.
    int runInChild(const SyncKillCase& row, int dieAtStep, const QString& recordings = QString())
    {
        if (!recordings.isEmpty()) {
            EXPECT_TRUE(QDir().mkpath(recordings));
        }
        const pid_t child = fork();
        if (child == 0) {
            restart();
            FileStepDeaths::dieOrRecordBeforeFileSteps(
                dieAtStep, [recordings, data = dataRoot(), other = otherRoot()](int step) {
                    return recordings.isEmpty() || saveFolders(recordingOf(recordings, step), data, other);
                });
            TessarinDataBaseSync engine;
            const QVariantMap entry{{QStringLiteral("SyncFile"), otherFile()}, {QStringLiteral("ModeState"), row.mode},
                {QStringLiteral("ConflictState"), row.rule}};
            _exit(engine.syncdataBase(entry) == 0 ? kCompleted : kChangeFailed);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The states before and after the synchronisation, the latter made whole in a child (recorded when asked).
    void beforeAndAfter(const SyncKillCase& row, BothStates& before, BothStates& after, const QString& recordings)
    {
        prepare();
        restoreFolders(prepared());
        before = openBoth();
        restoreFolders(prepared());
        ASSERT_EQ(runInChild(row, std::numeric_limits<int>::max(), recordings), kCompleted);
        after = openBoth();
        expectNoLeftovers();
    }

    // The next openings after a death must each find one of the two states, and nothing only a crash explains.
    void expectWholeOpenings(const BothStates& before, const BothStates& after)
    {
        const BothStates found = openBoth();
        ++m_starts;
        m_foundAfter += found.current == after.current && found.other == after.other ? 1 : 0;
        EXPECT_TRUE(found.current == before.current || found.current == after.current)
            << "current: " << describe(found.current) << "\nbefore: " << describe(before.current)
            << "\nafter: " << describe(after.current);
        EXPECT_TRUE(found.other == before.other || found.other == after.other)
            << "other: " << describe(found.other) << "\nbefore: " << describe(before.other)
            << "\nafter: " << describe(after.other);
        expectNoLeftovers();
    }

    void reportStarts(const char* what)
    {
        std::printf("%s: %d openings after a death, %d found both databases as after the synchronisation\n", what,
            m_starts, m_foundAfter);
    }

    int m_starts = 0;
    int m_foundAfter = 0;
};

class FileSessionKillTableTest : public FileSessionKillTest, public ::testing::WithParamInterface<SyncKillCase> { };

TEST_P(FileSessionKillTableTest, EachDatabaseIsWholeBeforeOrAfterADeathAtAnyFileStep)
{
    const SyncKillCase& row = GetParam();
    const QString recordings = homePath(QStringLiteral("recorded"));
    BothStates before;
    BothStates after;
    beforeAndAfter(row, before, after, recordings);
    ASSERT_FALSE(HasFatalFailure());
    // The files went the ways the mode writes.
    const bool writesCurrent = row.mode != 0;
    const bool writesOther = row.mode != 1;
    EXPECT_EQ(after.current != before.current, writesCurrent) << describe(after.current);
    EXPECT_EQ(after.other != before.other, writesOther) << describe(after.other);
    if (row.mode == 2 && row.rule == 2) {
        EXPECT_FALSE(after.current.contains(QStringLiteral("Scan"))) << describe(after.current);
        EXPECT_TRUE(holds(after.current, QStringLiteral("Deed"), kDeedThere)) << describe(after.current);
        EXPECT_TRUE(holds(after.current, QStringLiteral("There"), kThere)) << describe(after.current);
        EXPECT_FALSE(after.other.contains(QStringLiteral("Old"))) << describe(after.other);
        EXPECT_TRUE(holds(after.other, QStringLiteral("Keep"), kKeepHere)) << describe(after.other);
        EXPECT_TRUE(holds(after.other, QStringLiteral("Here"), kHere)) << describe(after.other);
    }

    const int steps = int(QDir(recordings).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    EXPECT_GT(steps, 0);
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        restoreFolders(recordingOf(recordings, step));
        expectWholeOpenings(before, after);
    }
    reportStarts(row.name);
}

INSTANTIATE_TEST_SUITE_P(Modes, FileSessionKillTableTest,
    ::testing::Values(SyncKillCase{"BothWaysLatestWins", 2, 2}, SyncKillCase{"BothWaysCurrentWins", 2, 0},
        SyncKillCase{"BothWaysRemoteWins", 2, 1}, SyncKillCase{"IntoTheOtherFile", 0, 2},
        SyncKillCase{"IntoTheCurrentDatabase", 1, 2}),
    [](const ::testing::TestParamInfo<SyncKillCase>& testCase) { return std::string(testCase.param.name); });

// The recordings stand for deaths: a child killed for real before each file step of the synchronisation leaves
// openings as whole as the recordings do.
TEST_F(FileSessionKillTest, ARealDeathAtEachFileStepLeavesBothDatabasesWhole)
{
    const SyncKillCase row{"BothWaysLatestWins", 2, 2};
    BothStates before;
    BothStates after;
    beforeAndAfter(row, before, after, QString());
    ASSERT_FALSE(HasFatalFailure());
    for (int step = 1;; ++step) {
        SCOPED_TRACE(step);
        restoreFolders(prepared());
        const int code = runInChild(row, step);
        ASSERT_TRUE(code == kDiedAtStep || code == kCompleted) << code;
        expectWholeOpenings(before, after);
        if (code == kCompleted)
            break;
    }
    EXPECT_GT(m_starts, 1);
    reportStarts("real deaths");
}

} // namespace
