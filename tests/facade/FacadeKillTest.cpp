#include "RecordsFixture.h"

#include "facade/AttachmentFiles.h"
#include "platform/FileTree.h"
#include "portable/CTSNFileEncrypter.h"
#include "portable/CTessarinDatabase.h"
#include "portable/DatabaseFile.h"
#include "portable/OwnTemporaries.h"
#include "support/FileStepDeaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>

// A change through the facade is all-or-nothing however a process ends. A child process makes one change; before
// each step that changes a file (create, write, exchange, rename, remove) it records the folder as a death at that
// moment would leave it, or it dies there (_exit) when told to. After each death, and from each recorded folder, a
// fresh start must find the state before the change or the state after it, each record whole, each attachment byte
// for byte one the record had, no temporary or stray attachment file, and no file that opens with a password just
// replaced. One change is also killed for real at every step, and each death leaves exactly the recorded folder.

namespace {

const QString kOldPassword = QStringLiteral("old secret");
const QString kNewPassword = QStringLiteral("new secret");
const QByteArray kScanContent("the scan, seventeen");
const QByteArray kDeedContent("deed");
const QByteArray kNewContent("a new file that replaces whatever was attached before it");
const QString kDownloadKey = QStringLiteral("Zx9Yw8Vu7Ts6Rq5Po4Nm");

using FileStepDeaths::kChangeFailed;
using FileStepDeaths::kCompleted;
using FileStepDeaths::kDiedAtStep;

// What a fresh start shows: the password that opened the file, and per title the record's second field and its
// attachment's bytes as extracted.
struct OpenedState {
    QString password;
    QMap<QString, QString> records;

    bool operator==(const OpenedState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const OpenedState& state)
{
    out << "password '" << state.password.toStdString() << "'";
    for (auto it = state.records.constBegin(); it != state.records.constEnd(); ++it)
        out << "; " << it.key().toStdString() << " = " << it.value().toStdString();
    return out;
}

class FacadeKillTest : public RecordsFixture {
protected:
    std::uint32_t indexOf(const QString& title)
    {
        const qsizetype found = titles().indexOf(title);
        EXPECT_GE(found, 0) << title.toStdString();
        return std::uint32_t(std::max<qsizetype>(found, 0));
    }

    using Change = std::function<bool(FacadeKillTest&)>;

    void TearDown() override
    {
        DBFileSetFaultHookForTesting({});
        TessarinDataBaseWrapper::setPassKeySourceForTesting(nullptr);
        RecordsFixture::TearDown();
    }

    // Everything the program keeps, restored before each round; the database file's own folder within it.
    QString folder() const { return location(); }
    QString prepared() const { return homePath(QStringLiteral("prepared")); }
    QString databaseFolder() { return QFileInfo(wrapper().dbSyncAttachmentFolderPath()).path(); }

    QString source(const QString& name, const QByteArray& content)
    {
        const QString path = homePath(QStringLiteral("sources/") + name);
        writeFile(path, content);
        return path;
    }

    // Three records (one without attachment), under the old password; the folder is kept aside to start every
    // round from.
    void prepare()
    {
        ASSERT_EQ(wrapper().storePassword(kOldPassword), FacadeResult::Success);
        add(QStringLiteral("Plain"), kUnfiledUIDText, kUnfiledUIDText, {{fieldKey(1), QStringLiteral("v1")}});
        add(QStringLiteral("Scan"), kUnfiledUIDText, kUnfiledUIDText,
            {{kKeyAttachment, QVariantMap{{kAttachmentPath, source(QStringLiteral("scan.pdf"), kScanContent)}}}});
        add(QStringLiteral("Deed"), kUnfiledUIDText, kUnfiledUIDText,
            {{kKeyAttachment, QVariantMap{{kAttachmentPath, source(QStringLiteral("deed.txt"), kDeedContent)}}}});
        ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
        ASSERT_TRUE(FileTree::copyRecursively(folder(), prepared()));
    }

    void restorePrepared()
    {
        ASSERT_TRUE(FileTree::removeRecursively(folder()));
        ASSERT_TRUE(FileTree::copyRecursively(prepared(), folder()));
    }

    // A fresh start on the folder, unlocked with whichever password opens it.
    OpenedState openFresh()
    {
        TessarinDataBaseWrapper& fresh = start();
        OpenedState state;
        for (const QString& password : {kOldPassword, kNewPassword}) {
            if (state.password.isEmpty() && fresh.decryptWrapperWithPassword(password))
                state.password = password;
        }
        const QString extracted = homePath(QStringLiteral("extracted"));
        for (qsizetype i = 0; i < fresh.mItems().size(); ++i) {
            const QVariantMap record = item(i);
            QString shown = record.value(fieldKey(1)).toString();
            if (fresh.itemHasAttachment(std::uint32_t(i))) {
                QFile::remove(extracted);
                shown += fresh.downloadAttachmentof(std::uint32_t(i), extracted)
                    ? QStringLiteral(" + ") + fresh.attachmentName(std::uint32_t(i)) + QStringLiteral(": ")
                        + QString::fromLatin1(readFile(extracted).toHex())
                    : QStringLiteral(" + unreadable attachment");
            }
            state.records.insert(record.value(fieldKey(0)).toString(), shown);
        }
        return state;
    }

    // After a start nothing is left that only a crash explains.
    void expectNoLeftovers()
    {
        ASSERT_FALSE(wrapper().dbSyncAttachmentFolderPath().isEmpty());
        for (const QString& name : QDir(databaseFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            EXPECT_FALSE(OwnTemporaries::isOwnTemporary(name.toStdString())) << name.toStdString();
        QStringList named;
        for (qsizetype i = 0; i < wrapper().mItems().size(); ++i) {
            if (wrapper().itemHasAttachment(std::uint32_t(i)))
                named.append(AttachmentFiles::fileName(item(i).value(kRecordUniqueID).toUInt()));
        }
        named.sort();
        const QStringList files =
            QDir(wrapper().dbSyncAttachmentFolderPath())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        EXPECT_EQ(files, named);
    }

    // No file beside the database opens with the old password once the new one is in place.
    void expectNoCopyUnderOldPassword()
    {
        const QString database = QDir(databaseFolder()).filePath(QStringLiteral("TessarinDataBase.tdb"));
        ASSERT_TRUE(QFileInfo::exists(database));
        for (const QFileInfo& entry : QDir(databaseFolder()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (entry.absoluteFilePath() == QFileInfo(database).absoluteFilePath())
                continue;
            CTessarinDatabase copy(QFile::encodeName(entry.absoluteFilePath()).toStdString());
            const bool opens = copy.LoadDatabase(false) == kDBNoErr
                && copy.CheckPassword(QFile::encodeName(kOldPassword).constData(), false);
            EXPECT_FALSE(opens) << entry.fileName().toStdString();
        }
    }

    // Runs the change in a child that dies before its n-th file step (never, for none), and before every file step
    // until then copies the folder into `recordings`/<step> when given; the child's exit code.
    int runInChild(const Change& change, int dieAtStep, const QString& recordings = QString())
    {
        if (!recordings.isEmpty()) {
            EXPECT_TRUE(QDir().mkpath(recordings));
        }
        const pid_t child = fork();
        if (child == 0) {
            start();
            if (!wrapper().decryptWrapperWithPassword(kOldPassword))
                _exit(kChangeFailed);
            // The same pass keys in every child, so that the files are named alike from run to run.
            TessarinDataBaseWrapper::setPassKeySourceForTesting([next = 62u](std::uint32_t& value) mutable {
                value = next++ * 2654435761u;
                return true;
            });
            const QString kept = folder();
            FileStepDeaths::dieOrRecordBeforeFileSteps(dieAtStep, [recordings, kept](int step) {
                return recordings.isEmpty() || FileTree::copyRecursively(kept, recordingOf(recordings, step));
            });
            _exit(change(*this) ? kCompleted : kChangeFailed);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static QString recordingOf(const QString& recordings, int step)
    {
        return QDir(recordings).filePath(QString::number(step));
    }

    // Every entry below the folder with its size (a link with its target). The bytes differ from run to run: the
    // records carry the time of the change.
    static QMap<QString, QString> filesBelow(const QString& root)
    {
        QMap<QString, QString> files;
        QDirIterator it(
            root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            const QString name = QDir(root).relativeFilePath(entry.filePath());
            if (entry.isSymLink())
                files.insert(name, QStringLiteral("link to ") + entry.symLinkTarget());
            else if (entry.isFile())
                files.insert(name, QString::number(entry.size()));
        }
        return files;
    }

    // A fresh start on what a death left must find one of the two states, and nothing only a crash explains.
    void expectWholeStart(const OpenedState& before, const OpenedState& after)
    {
        const OpenedState found = openFresh();
        ++m_starts;
        m_foundBefore += found == before ? 1 : 0;
        m_foundAfter += found == after ? 1 : 0;
        EXPECT_TRUE(found == before || found == after)
            << "found: " << found << "\nbefore: " << before << "\nafter: " << after;
        expectNoLeftovers();
        if (found.password == kNewPassword)
            expectNoCopyUnderOldPassword();
    }

    // The state after the change, made whole in a child; recorded before each of its file steps when asked.
    OpenedState changedWhole(const Change& change, const OpenedState& before, const QString& recordings)
    {
        restorePrepared();
        EXPECT_EQ(runInChild(change, std::numeric_limits<int>::max(), recordings), kCompleted);
        const OpenedState after = openFresh();
        EXPECT_NE(after, before) << "the change changes something";
        expectNoLeftovers();
        if (after.password == kNewPassword)
            expectNoCopyUnderOldPassword();
        return after;
    }

    void reportStarts(const char* what)
    {
        RecordProperty("starts", m_starts);
        std::printf("%s: %d starts after a death, %d found the state before the change, %d the state after, "
                    "%d anything else\n",
            what, m_starts, m_foundBefore, m_foundAfter, m_starts - m_foundBefore - m_foundAfter);
    }

    struct NamedChange {
        const char* name;
        Change change;
    };
    // Every member that writes an attachment or the database file, as the application calls it.
    std::vector<NamedChange> everyChange();

    int m_starts = 0;
    int m_foundBefore = 0;
    int m_foundAfter = 0;
};

std::vector<FacadeKillTest::NamedChange> FacadeKillTest::everyChange()
{
    const QString newFile = source(QStringLiteral("new.bin"), kNewContent);
    std::vector<std::uint8_t> enciphered(kNewContent.begin(), kNewContent.end());
    CTSNFileEncrypter(kDownloadKey.toStdString()).EncryptData(enciphered);
    const QString downloaded = homePath(QStringLiteral("download/new.bin"));
    writeFile(downloaded, QByteArray(reinterpret_cast<const char*>(enciphered.data()), qsizetype(enciphered.size())));

    const auto addRecord = [](const QVariantMap& extra) {
        return [extra](FacadeKillTest& t) {
            QVariantMap record = t.recordDictionary(QStringLiteral("New"), kUnfiledUIDText, kUnfiledUIDText);
            record.insert(extra);
            return t.wrapper().addNewItem(record) == FacadeResult::Success;
        };
    };
    const auto replaceRecord = [](const QString& title, const QVariantMap& changes) {
        return [title, changes](FacadeKillTest& t) {
            const std::uint32_t index = t.indexOf(title);
            QVariantMap record = t.item(index);
            record.insert(changes);
            return t.wrapper().replaceItem(record, index) == FacadeResult::Success;
        };
    };
    return {
        {"addNewItem", addRecord({})},
        {"addNewItem attaching a file", addRecord({{kKeyAttachment, QVariantMap{{kAttachmentPath, newFile}}}})},
        {"addNewItem copying an attachment",
            [](FacadeKillTest& t) {
                const QVariantMap scan = t.item(t.indexOf(QStringLiteral("Scan")));
                QVariantMap info = scan.value(kKeyAttachment).toMap();
                info.insert(kDuplicateAttachment, scan.value(kRecordUniqueID));
                QVariantMap record = t.recordDictionary(QStringLiteral("New"), kUnfiledUIDText, kUnfiledUIDText);
                record.insert(kKeyAttachment, info);
                return t.wrapper().addNewItem(record) == FacadeResult::Success;
            }},
        {"replaceItem changing a field", replaceRecord(QStringLiteral("Plain"), {{fieldKey(1), QStringLiteral("v2")}})},
        {"replaceItem attaching a file",
            replaceRecord(QStringLiteral("Plain"), {{kKeyAttachment, QVariantMap{{kAttachmentPath, newFile}}}})},
        {"replaceItem replacing the file",
            replaceRecord(QStringLiteral("Scan"), {{kKeyAttachment, QVariantMap{{kAttachmentPath, newFile}}}})},
        {"replaceItem removing the file",
            replaceRecord(QStringLiteral("Scan"), {{kKeyAttachment, QVariantMap{{kAttachmentName, QString()}}}})},
        {"removeItemAtIndex",
            [](FacadeKillTest& t) {
                return t.wrapper().removeItemAtIndex(t.indexOf(QStringLiteral("Scan")), false) == FacadeResult::Success;
            }},
        {"removeItemAtIndexes",
            [](FacadeKillTest& t) {
                return t.wrapper().removeItemAtIndexes(
                           t.indexSet({t.indexOf(QStringLiteral("Scan")), t.indexOf(QStringLiteral("Deed"))}))
                    == FacadeResult::Success;
            }},
        {"addAttachment, then saveToDataBase",
            [newFile](FacadeKillTest& t) {
                return t.wrapper().addAttachment(newFile, t.indexOf(QStringLiteral("Deed")))
                    && t.wrapper().saveToDataBase() == FacadeResult::Success;
            }},
        {"removeAttachment, then saveToDataBase",
            [](FacadeKillTest& t) {
                return t.wrapper().removeAttachment(t.indexOf(QStringLiteral("Deed")))
                    && t.wrapper().saveToDataBase() == FacadeResult::Success;
            }},
        {"addAttachmentDataFromDictionary, then saveToDataBase",
            [downloaded](FacadeKillTest& t) {
                const QVariantMap download{{kDownLoadedAttachmentPath, downloaded},
                    {kRecordUniqueID, t.item(t.indexOf(QStringLiteral("Scan"))).value(kRecordUniqueID)},
                    {kAttachmentName, QStringLiteral("cloud.bin")}, {kAttachmentPasskey, kDownloadKey}};
                return t.wrapper().addAttachmentDataFromDictionary(download)
                    && t.wrapper().saveToDataBase() == FacadeResult::Success;
            }},
        {"addAttachmentDataFromDictionaries, then saveToDataBase",
            [downloaded](FacadeKillTest& t) {
                // The batch takes its files away: each run takes a copy of its own.
                const QString taken = t.homePath(QStringLiteral("download/taken-"));
                QList<QVariantMap> downloads;
                for (const char* title : {"Scan", "Deed"}) {
                    const QString file = taken + QLatin1String(title);
                    QFile::remove(file);
                    if (!QFile::copy(downloaded, file))
                        return false;
                    downloads.append({{kDownLoadedAttachmentPath, file},
                        {kRecordUniqueID, t.item(t.indexOf(QLatin1String(title))).value(kRecordUniqueID)},
                        {kAttachmentName, QStringLiteral("cloud.bin")}, {kAttachmentPasskey, kDownloadKey}});
                }
                return t.wrapper().addAttachmentDataFromDictionaries(downloads) == 2
                    && t.wrapper().saveToDataBase() == FacadeResult::Success;
            }},
        {"storePassword",
            [](FacadeKillTest& t) { return t.wrapper().storePassword(kNewPassword) == FacadeResult::Success; }},
    };
}

TEST_F(FacadeKillTest, EveryChangeIsWholeOrAbsentAfterADeathAtAnyFileStep)
{
    const std::vector<NamedChange> changes = everyChange();
    prepare();
    restorePrepared();
    const OpenedState before = openFresh();
    ASSERT_EQ(before.password, kOldPassword);
    ASSERT_EQ(before.records.size(), 3);

    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(changes[i].name);
        const QString recordings = homePath(QStringLiteral("recorded/%1").arg(i));
        const OpenedState after = changedWhole(changes[i].change, before, recordings);
        const int steps = int(QDir(recordings).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
        EXPECT_GT(steps, 0);
        for (int step = 1; step <= steps; ++step) {
            SCOPED_TRACE(step);
            ASSERT_TRUE(FileTree::removeRecursively(folder()));
            ASSERT_TRUE(FileTree::copyRecursively(recordingOf(recordings, step), folder()));
            expectWholeStart(before, after);
        }
    }
    reportStarts("every change");
}

// The recording stands for a death: a child killed before each step of a change leaves exactly the recorded folder.
TEST_F(FacadeKillTest, ADeathAtAFileStepLeavesWhatTheRecordingShows)
{
    const std::vector<NamedChange> changes = everyChange();
    prepare();
    restorePrepared();
    const OpenedState before = openFresh();

    for (const char* name : {"replaceItem replacing the file", "storePassword"}) {
        SCOPED_TRACE(name);
        const auto named = std::find_if(
            changes.begin(), changes.end(), [name](const NamedChange& c) { return std::strcmp(c.name, name) == 0; });
        ASSERT_NE(named, changes.end());
        const QString recordings = homePath(QStringLiteral("recorded/") + QLatin1String(name));
        const OpenedState after = changedWhole(named->change, before, recordings);
        for (int step = 1;; ++step) {
            SCOPED_TRACE(step);
            restorePrepared();
            const int code = runInChild(named->change, step);
            ASSERT_TRUE(code == kDiedAtStep || code == kCompleted) << code;
            if (code == kCompleted) {
                EXPECT_FALSE(QFileInfo::exists(recordingOf(recordings, step))) << "a step the recording missed";
                break;
            }
            EXPECT_EQ(filesBelow(folder()), filesBelow(recordingOf(recordings, step)));
            expectWholeStart(before, after);
        }
    }
    reportStarts("real deaths");
}

} // namespace
