// The writers that came after the facade's own kill table, killed before each of their file steps: the sQRF import
// (which deciphers attachments into work folders), the zipped-qRF import (which unpacks the archive into one) and the
// debug log. After each death the next start must find the database as before the writer ran or as after it, the
// log likewise, and nothing of ours that only the death explains: no work folder, no temporary of a whole-file
// replacement, no attachment in clear anywhere below the data, configuration and cache folders.

#include "SQRFFixture.h"

#include "exchange/FacadeExchange.h"
#include "exchange/SQRFArchiveSource.h"
#include "exchange/SQRFImporter.h"
#include "exchange/SQRFMerge.h"
#include "exchange/UnpackedQRFArchive.h"
#include "facade/AttachmentFiles.h"
#include "facade/StoredItemKeys.h"
#include "model/AttachmentPathHook.h"
#include "model/DebugLogWriter.h"
#include "platform/FileTree.h"
#include "platform/Paths.h"
#include "platform/StartCleanup.h"
#include "platform/WorkFolder.h"
#include "portable/DatabaseFile.h"
#include "portable/OwnTemporaries.h"
#include "support/FileStepDeaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <limits>

namespace writerkill {

using sqrftest::SQRFFixture;

using FileStepDeaths::kChangeFailed;
using FileStepDeaths::kCompleted;
using FileStepDeaths::kDiedAtStep;

// More steps than any of the writers takes.
constexpr int kMaxSteps = 400;

// What a start shows: per record title its attachment's bytes (as extracted), and the log with its times masked.
struct FoundState {
    QMap<QString, QString> records;
    QByteArray log;

    bool operator==(const FoundState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const FoundState& state)
{
    for (auto it = state.records.constBegin(); it != state.records.constEnd(); ++it)
        out << it.key().toStdString() << " = " << it.value().toStdString() << "; ";
    return out << "log: " << state.log.toStdString();
}

// The facade's answer for attachment files, installed while it lives.
class FacadeAttachments : public AttachmentPathHook {
public:
    explicit FacadeAttachments(TessarinDataBaseWrapper& facade)
        : m_facade(facade)
        , m_previous(setAttachmentPathHook(this))
    {
    }
    ~FacadeAttachments() override { setAttachmentPathHook(m_previous); }
    QString completePathToAttachmentsWithRecordUID(const QString& id) override
    {
        return m_facade.completePathToAttachmentsWithRecordUID(id);
    }

private:
    TessarinDataBaseWrapper& m_facade;
    AttachmentPathHook* m_previous;
};

class WriterKillTest : public SQRFFixture {
protected:
    using Writer = std::function<bool(WriterKillTest&)>;
    struct NamedWriter {
        const char* name;
        Writer write;
    };

    void SetUp() override
    {
        SQRFFixture::SetUp();
        // Both archives are made from the fixture's records, then the installation starts again empty, so that
        // each import brings every record (and the attachment) in.
        m_sqrf = exportRecords(allRecords(), QStringLiteral("all.sqrf.zip"));
        m_zip = homePath(QStringLiteral("Exports/all.zip"));
        {
            // The record objects of the qRF export find their attachment files through the facade's hook.
            FacadeAttachments attachments(wrapper());
            ASSERT_EQ(FacadeExchange(wrapper()).exportAsQRFFile(
                          nullptr, true, m_zip, sqrftest::kPassword, FacadeExchange::kQRFArchive),
                FacadeExchange::kSuccess);
        }
        for (const QString& root : roots())
            ASSERT_TRUE(!QFileInfo::exists(root) || FileTree::removeRecursively(root));
        start();
        // A log of its own beside the application's: the shared writer (the facade's and the import's lines) may
        // write the application's log at any moment, which would blur the states of this one.
        writeFile(logPath(), "an earlier run's line\n");
        for (const QString& root : roots()) {
            if (QFileInfo::exists(root)) {
                ASSERT_TRUE(QDir().mkpath(QFileInfo(prepared(root)).absolutePath()));
                ASSERT_TRUE(FileTree::copyRecursively(root, prepared(root))) << root.toStdString();
            }
        }
    }

    void TearDown() override
    {
        DBFileSetFaultHookForTesting({});
        SQRFFixture::TearDown();
    }

    // Every folder the application keeps files in.
    QStringList roots() const
    {
        return {Paths::dataHome(), Paths::configHome(), Paths::cacheHome(), Paths::documentsFolder()};
    }
    QString prepared(const QString& root) const
    {
        return homePath(QStringLiteral("prepared/") + QDir(home()).relativeFilePath(root));
    }
    QString logPath() const { return QDir(Paths::applicationFolder()).filePath(QStringLiteral("Kill DebugLog.txt")); }

    void restorePrepared()
    {
        for (const QString& root : roots()) {
            ASSERT_TRUE(!QFileInfo::exists(root) || FileTree::removeRecursively(root));
            if (QFileInfo::exists(prepared(root))) {
                ASSERT_TRUE(FileTree::copyRecursively(prepared(root), root));
            }
        }
    }

    // The writer in a child that dies before its n-th file step; the child's exit code.
    int runInChild(const Writer& writer, int dieAtStep)
    {
        const pid_t child = fork();
        if (child == 0) {
            start();
            FileStepDeaths::dieOrRecordBeforeFileSteps(dieAtStep, {});
            _exit(writer(*this) ? kCompleted : kChangeFailed);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The next start of the application: its cleanup, then the facade's start.
    FoundState nextStart()
    {
        StartCleanup::removeLeftovers();
        TessarinDataBaseWrapper& fresh = start();
        FoundState state;
        const QString extracted = homePath(QStringLiteral("extracted"));
        for (qsizetype i = 0; i < fresh.mItems().size(); ++i) {
            const QVariantMap record = fresh.mItems().at(i).toMap();
            QString attachment;
            if (fresh.itemHasAttachment(std::uint32_t(i))) {
                QFile::remove(extracted);
                attachment = fresh.downloadAttachmentof(std::uint32_t(i), extracted)
                    ? fresh.attachmentName(std::uint32_t(i)) + QStringLiteral(": ")
                        + QString::fromLatin1(readFile(extracted).toHex())
                    : QStringLiteral("unreadable attachment");
                QFile::remove(extracted);
            }
            state.records.insert(record.value(fieldKey(0)).toString(), attachment);
        }
        state.log = readFile(logPath());
        static const QRegularExpression time(QStringLiteral("(^|\n)\\d\\d:\\d\\d:\\d\\d: "));
        state.log = QString::fromUtf8(state.log).replace(time, QStringLiteral("\\1hh:mm:ss: ")).toUtf8();
        return state;
    }

    // Nothing of ours that only a death explains.
    void expectNothingLeft()
    {
        for (const QString& name : QDir(Paths::temporaryFolder()).entryList(QDir::Dirs | QDir::Hidden))
            EXPECT_FALSE(WorkFolder::isWorkFolderName(name)) << name.toStdString();
        for (const QString& root : roots()) {
            QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QFileInfo entry(it.next());
                EXPECT_FALSE(OwnTemporaries::isOwnTemporary(entry.fileName().toStdString()))
                    << entry.filePath().toStdString();
                if (entry.isFile() && !entry.isSymLink()) {
                    EXPECT_FALSE(readFile(entry.filePath()).contains(sqrftest::kNineBytes))
                        << "an attachment in clear: " << entry.filePath().toStdString();
                }
            }
        }
        // The attachment folder holds the files of the records that name one, and nothing else.
        QStringList named;
        for (qsizetype i = 0; i < wrapper().mItems().size(); ++i) {
            if (wrapper().itemHasAttachment(std::uint32_t(i)))
                named.append(
                    AttachmentFiles::fileName(wrapper().mItems().at(i).toMap().value(kRecordUniqueID).toUInt()));
        }
        named.sort();
        EXPECT_EQ(QDir(wrapper().dbSyncAttachmentFolderPath())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
            named);
    }

    std::vector<NamedWriter> writers()
    {
        return {
            {"sQRF import",
                [](WriterKillTest& t) {
                    SQRFImporter importer(&t.wrapper());
                    SQRFImporterSource source(importer);
                    SQRFMerge merge(t.wrapper(), source);
                    (void)merge.sqrfCheckIfSameUser(t.m_sqrf);
                    if (!merge.checkSQRFPassword(sqrftest::kPassword))
                        return false;
                    (void)merge.importSQRFFile(t.m_sqrf, false);
                    importer.closeArchive();
                    return merge.lastImportSaved();
                }},
            {"zipped-qRF import",
                [](WriterKillTest& t) {
                    const UnpackedQRFArchive unpacked(t.m_zip);
                    if (unpacked.qrfFolder().isEmpty())
                        return false;
                    const QString folder = unpacked.qrfFolder();
                    const QString file = QDir(folder).filePath(QFileInfo(folder).fileName() + QStringLiteral(".qrf"));
                    return FacadeExchange(t.wrapper()).importQRFFile(file, sqrftest::kPassword)
                        == FacadeExchange::kSuccess;
                }},
            {"debug log: a line appended",
                [](WriterKillTest& t) {
                    DebugLogWriter(t.logPath()).writeObject(QStringLiteral("one more line"));
                    return true;
                }},
            {"debug log: replaced whole",
                [](WriterKillTest& t) {
                    DebugLogWriter log(t.logPath());
                    log.setFileData(log.fileData() + "set anew\n");
                    return log.writeFile();
                }},
        };
    }

    QString m_sqrf;
    QString m_zip;
};

TEST_F(WriterKillTest, AfterADeathAtAnyFileStepTheNextStartFindsBeforeOrAfterAndNothingLeft)
{
    restorePrepared();
    const FoundState before = nextStart();
    ASSERT_EQ(before.records.size(), 0) << before;
    int deaths = 0;
    for (const NamedWriter& writer : writers()) {
        SCOPED_TRACE(writer.name);
        restorePrepared();
        ASSERT_EQ(runInChild(writer.write, std::numeric_limits<int>::max()), kCompleted);
        const FoundState after = nextStart();
        EXPECT_NE(after, before) << "the writer changes something";
        expectNothingLeft();

        int step = 1;
        for (; step <= kMaxSteps; ++step) {
            SCOPED_TRACE(step);
            restorePrepared();
            const int code = runInChild(writer.write, step);
            ASSERT_TRUE(code == kDiedAtStep || code == kCompleted) << code;
            if (code == kCompleted)
                break;
            ++deaths;
            const FoundState found = nextStart();
            EXPECT_TRUE(found == before || found == after)
                << "found: " << found << "\nbefore: " << before << "\nafter: " << after;
            expectNothingLeft();
            if (HasFailure())
                return;
        }
        EXPECT_GT(step, 1) << "the writer took no file step";
        std::printf("%s: %d file steps\n", writer.name, step - 1);
    }
    RecordProperty("deaths", deaths);
}

} // namespace writerkill
