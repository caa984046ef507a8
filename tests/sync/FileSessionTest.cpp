#include "MergeCases.h"
#include "SyncFacadeFixture.h"

#include "facade/TessarinDataBaseWrapper.h"
#include "model/TSNUID.h"
#include "portable/DatabaseFile.h"
#include "portable/DebugLogSink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace {

// The current user's database installed as the shared facade, and another database file made from a copy of it,
// so both hold the same records under the same ids.
class FileSessionTest : public SyncFacadeFixture {
protected:
    QString otherFile(const QString& name = QStringLiteral("other.tdb"))
    {
        return homePath(QStringLiteral("other/") + name);
    }

    // Gives the record titled `title` the title `changed` and the time stamp.
    static void retitle(TessarinDataBaseWrapper& facade, const QString& title, const QString& changed, double stamp)
    {
        const QVariantList records = facade.mItems();
        for (qsizetype i = 0; i < records.size(); ++i) {
            QVariantMap record = records.at(i).toMap();
            if (record.value(fieldKey(0)).toString() != title)
                continue;
            record.insert(fieldKey(0), changed);
            record.insert(kItemTimestamp, stamp);
            ASSERT_EQ(facade.replaceItem(record, std::uint32_t(i), false), FacadeResult::Success);
            return;
        }
        FAIL() << "no record " << title.toStdString();
    }
    QStringList otherTitles(const QString& path, const QString& password = QString())
    {
        auto other = TessarinDataBaseWrapper::initWithFilePath(path);
        if (!password.isEmpty()) {
            EXPECT_TRUE(other->decryptWrapperWithPassword(password));
        }
        return titles(*other);
    }
    static QByteArray bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The other file as a copy of the current one (same records, same ids), then protected when asked.
    void copyToOther(const QString& path, const QString& password = QString())
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(QFile::copy(currentFile(), path));
        if (password.isEmpty())
            return;
        auto other = TessarinDataBaseWrapper::initWithFilePath(path);
        if (other->isDBEncrypted()) {
            other->copyContextFrom(wrapper());
            other->reloadData();
        }
        ASSERT_EQ(other->storePassword(password), FacadeResult::Success);
    }

    static QVariantMap entry(const QString& path, int mode, int rule, std::optional<QString> password = std::nullopt)
    {
        QVariantMap session{{QStringLiteral("SyncFile"), path}, {QStringLiteral("ModeState"), mode},
            {QStringLiteral("ConflictState"), rule}};
        if (password)
            session.insert(QStringLiteral("RemoteDBPass"), *password);
        return session;
    }
};

// --- Passwords ---

struct SessionPasswordCase {
    const char* name;
    const char* currentPassword; // "" none
    const char* otherPassword; // "" none
    bool passwordMatched;
    std::optional<QString> remotePassword;
    int result;
};

void PrintTo(const SessionPasswordCase& row, std::ostream* os)
{
    *os << row.name;
}

class FileSessionPasswordTest : public FileSessionTest, public ::testing::WithParamInterface<SessionPasswordCase> { };

TEST_P(FileSessionPasswordTest, OpensTheOtherFileOnlyWithItsPassword)
{
    const SessionPasswordCase& row = GetParam();
    add(wrapper(), QStringLiteral("Bank"));
    if (*row.currentPassword) {
        ASSERT_EQ(wrapper().storePassword(QString::fromUtf8(row.currentPassword)), FacadeResult::Success);
    }
    copyToOther(otherFile(), QString::fromUtf8(row.otherPassword));
    add(wrapper(), QStringLiteral("Mail"));
    const QByteArray currentBefore = bytes(currentFile());
    const QByteArray otherBefore = bytes(otherFile());

    TessarinDataBaseSync engine;
    engine.setMPasswordMatched(row.passwordMatched);
    EXPECT_EQ(engine.syncdataBase(entry(otherFile(), 2, 2, row.remotePassword)), row.result);
    if (row.result != 0) {
        EXPECT_EQ(bytes(currentFile()), currentBefore);
        EXPECT_EQ(bytes(otherFile()), otherBefore);
        return;
    }
    const QString otherPassword = *row.otherPassword ? QString::fromUtf8(row.otherPassword) : QString();
    EXPECT_EQ(otherTitles(otherFile(), otherPassword), (QStringList{QStringLiteral("Bank"), QStringLiteral("Mail")}));
}

INSTANTIATE_TEST_SUITE_P(Passwords, FileSessionPasswordTest,
    ::testing::Values(SessionPasswordCase{"plain", "", "", false, std::nullopt, 0},
        SessionPasswordCase{"same password", "master", "master", true, std::nullopt, 0},
        SessionPasswordCase{"other password given", "master", "other", false, QStringLiteral("other"), 0},
        SessionPasswordCase{"other password, none given", "master", "other", false, std::nullopt, 4},
        SessionPasswordCase{"other password, wrong one", "master", "other", false, QStringLiteral("nope"), 4},
        SessionPasswordCase{"other password, empty one", "", "other", false, QString(""), 4},
        SessionPasswordCase{"said to match but does not", "master", "other", true, std::nullopt, 4}),
    [](const ::testing::TestParamInfo<SessionPasswordCase>& testCase) { return rowTestName(testCase.param.name); });

// --- Modes and rules ---

struct SessionModeCase {
    int mode;
    int rule;
    bool currentChanges;
    bool otherChanges;
    const char* currentTitles;
    const char* otherTitles;
};

void PrintTo(const SessionModeCase& row, std::ostream* os)
{
    *os << "mode " << row.mode << " rule " << row.rule;
}

class FileSessionModeTest : public FileSessionTest, public ::testing::WithParamInterface<SessionModeCase> { };

// The shared record "Bank" was changed on both sides, later on the current one; each side has a record of its own.
TEST_P(FileSessionModeTest, WritesTheSideTheModeNamesWithTheCopyTheRuleKeeps)
{
    const SessionModeCase& row = GetParam();
    add(wrapper(), QStringLiteral("Bank"));
    copyToOther(otherFile());
    {
        auto other = TessarinDataBaseWrapper::initWithFilePath(otherFile());
        add(*other, QStringLiteral("There"));
        retitle(*other, QStringLiteral("Bank"), QStringLiteral("Bank R"), 1.9e9);
    }
    add(wrapper(), QStringLiteral("Here"));
    retitle(wrapper(), QStringLiteral("Bank"), QStringLiteral("Bank C"), 2.0e9);
    const QByteArray currentBefore = bytes(currentFile());
    const QByteArray otherBefore = bytes(otherFile());

    TessarinDataBaseSync engine;
    EXPECT_EQ(engine.syncdataBase(entry(otherFile(), row.mode, row.rule)), 0);
    EXPECT_EQ(bytes(currentFile()) != currentBefore, row.currentChanges);
    EXPECT_EQ(bytes(otherFile()) != otherBefore, row.otherChanges);
    EXPECT_EQ(titles(wrapper()).join(QLatin1Char(',')), QString::fromUtf8(row.currentTitles));
    EXPECT_EQ(otherTitles(otherFile()).join(QLatin1Char(',')), QString::fromUtf8(row.otherTitles));
}

INSTANTIATE_TEST_SUITE_P(Modes, FileSessionModeTest,
    ::testing::Values(SessionModeCase{0, 0, false, true, "Bank C,Here", "Bank C,Here,There"},
        SessionModeCase{0, 1, false, true, "Bank C,Here", "Bank R,Here,There"},
        // One-way "Latest Wins" reads the records' modification date texts, which neither copy has.
        SessionModeCase{0, 2, false, true, "Bank C,Here", "Bank R,Here,There"},
        SessionModeCase{1, 2, true, false, "Bank C,Here,There", "Bank R,There"},
        SessionModeCase{1, 0, true, false, "Bank C,Here,There", "Bank R,There"},
        // Merging a user into the default user's.
        SessionModeCase{1, 1, true, false, "Bank R,Here,There", "Bank R,There"},
        SessionModeCase{2, 0, true, true, "Bank C,Here,There", "Bank C,Here,There"},
        SessionModeCase{2, 1, true, true, "Bank R,Here,There", "Bank R,Here,There"},
        SessionModeCase{2, 2, true, true, "Bank C,Here,There", "Bank C,Here,There"}));

TEST_F(FileSessionTest, ARecordOnlyInTheOtherFileStaysThereWithEitherMerge)
{
    add(wrapper(), QStringLiteral("Bank"));
    for (const QString& name : {QStringLiteral("other.XML"), QStringLiteral("other.tdb")}) {
        SCOPED_TRACE(name.toStdString());
        copyToOther(otherFile(name));
        {
            auto other = TessarinDataBaseWrapper::initWithFilePath(otherFile(name));
            add(*other, QStringLiteral("There ") + name);
        }
        TessarinDataBaseSync engine;
        EXPECT_EQ(engine.syncdataBase(entry(otherFile(name), 2, 2)), 0);
        EXPECT_TRUE(otherTitles(otherFile(name)).contains(QStringLiteral("There ") + name));
        EXPECT_TRUE(titles(wrapper()).contains(QStringLiteral("There ") + name));
        // One record added to the current database, none deleted or replaced.
        EXPECT_EQ(wrapper().mSyncResultsArray(),
            (QVariantList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")}));
    }
}

// The other file a copy in which one record was deleted and others changed, the current database moved on four steps,
// one change made on both sides at the same time: a two-way merge leaves both files with the same records, and a
// second merge changes neither.
TEST_F(FileSessionTest, BothWaysTheFilesEndTheSameAndASecondMergeChangesNothing)
{
    for (const QString& name : {QStringLiteral("other.tdb"), QStringLiteral("other.xml")}) {
        for (int rule : {0, 1, 2}) {
            SCOPED_TRACE(name.toStdString() + " rule " + std::to_string(rule));
            emptyHome();
            wrapper().init();
            for (const char* title : {"A", "B", "C", "D", "E"})
                add(wrapper(), QString::fromLatin1(title));
            copyToOther(otherFile(name));
            {
                auto other = TessarinDataBaseWrapper::initWithFilePath(otherFile(name));
                ASSERT_EQ(other->removeItemAtIndex(std::uint32_t(titles(*other).indexOf(QStringLiteral("B"))), false),
                    FacadeResult::Success);
                retitle(*other, QStringLiteral("C"), QStringLiteral("C other"), 2.0e9);
                retitle(*other, QStringLiteral("D"), QStringLiteral("D other"), 2.1e9);
            }
            add(wrapper(), QStringLiteral("F"));
            retitle(wrapper(), QStringLiteral("D"), QStringLiteral("D here"), 2.1e9);
            retitle(wrapper(), QStringLiteral("E"), QStringLiteral("E here"), 2.2e9);
            retitle(wrapper(), QStringLiteral("A"), QStringLiteral("A here"), 2.3e9);

            QStringList once;
            for (int round = 0; round < 2; ++round) {
                TessarinDataBaseSync engine;
                ASSERT_EQ(engine.syncdataBase(entry(otherFile(name), 2, rule)), 0);
                const QStringList current = titles(wrapper());
                EXPECT_EQ(otherTitles(otherFile(name)), current) << "round " << round;
                if (round == 0)
                    once = current;
                EXPECT_EQ(current, once) << "round " << round;
            }
            // "Current Wins" and "Remote Wins" decide every record both files hold; "Latest Wins" keeps the current
            // copy where the two changes carry the same time.
            const char* expected[] = {
                "A here,C,D here,E here,F", "A,C other,D other,E,F", "A here,C other,D here,E here,F"};
            EXPECT_EQ(once.join(QLatin1Char(',')), QString::fromLatin1(expected[rule]));
        }
    }
}

struct ResyncCase {
    const char* name;
    bool addedKeepTheirOriginalsUID; // each added record a copy of another, only its id and title new
};

void PrintTo(const ResyncCase& row, std::ostream* os)
{
    *os << row.name;
}

class FileSessionResyncTest : public FileSessionTest, public ::testing::WithParamInterface<ResyncCase> { };

// The titles of the facade's records that hold an attachment, sorted.
QStringList attachedTitles(TessarinDataBaseWrapper& facade)
{
    QStringList values;
    for (const QVariant& value : facade.mItems()) {
        const QVariantMap record = value.toMap();
        if (record.contains(kKeyAttachment))
            values.append(record.value(fieldKey(0)).toString());
    }
    values.sort();
    return values;
}

// Twelve records in both files, four with an attachment; the other file then has every fourth one changed later and
// a record of its own added beside each, made from the next one with only its id and title new: the first two-way
// session leaves both files with every record and attachment, and a second one over the two files, now in step,
// keeps them all and changes nothing.
TEST_P(FileSessionResyncTest, ASecondSessionOverFilesInStepKeepsEveryRecord)
{
    const ResyncCase& row = GetParam();
    QVariantList records;
    for (int i = 1; i <= 12; ++i) {
        QVariantMap record = recordNamed(QStringLiteral("record %1").arg(i, 2, 10, QLatin1Char('0')));
        record.insert(kRecordUniqueID, i);
        record.insert(kItemTimestamp, 1000.0 + i);
        if (QList<int>{3, 5, 8, 12}.contains(i))
            record.insert(kKeyAttachment,
                QVariantMap{{kAttachmentName, QStringLiteral("scan%1.pdf").arg(i)}, {kAttachmentPasskey, "key"}});
        records.append(record);
    }
    ASSERT_EQ(wrapper().writeNewDatabase(QVariantMap{{kSyncRecords, records}}, QString()), FacadeResult::Success);
    copyToOther(otherFile());
    QStringList merged = titles(wrapper());
    QStringList attached = attachedTitles(wrapper());
    ASSERT_EQ(attached.size(), 4);
    {
        // Changed and added as edits and a peer's additions are, so the session is the first to write the file back.
        auto other = TessarinDataBaseWrapper::initWithFilePath(otherFile());
        records = other->mItems();
        for (qsizetype i = 0; i < records.size(); i += 4) {
            const QString title = records.at(i).toMap().value(fieldKey(0)).toString();
            for (QStringList* list : {&merged, &attached})
                if (list->contains(title))
                    list->replace(list->indexOf(title), title + QStringLiteral(" there"));
            retitle(*other, title, title + QStringLiteral(" there"), 1000.0 + 3600 + double(i));
            QVariantMap added = records.at(i + 1).toMap();
            added.insert(kRecordUniqueID, added.value(kRecordUniqueID).toUInt() + 100000000u);
            added.insert(fieldKey(0), QStringLiteral("added %1").arg(i, 2, 10, QLatin1Char('0')));
            if (!row.addedKeepTheirOriginalsUID)
                added.insert(kItemUID, TSNUID::uniqueUID());
            ASSERT_EQ(other->addRecordWithDictionary(added), FacadeResult::Success);
            merged.append(added.value(fieldKey(0)).toString());
        }
        ASSERT_EQ(other->saveToDataBase(), FacadeResult::Success);
    }
    merged.sort();
    attached.sort();
    ASSERT_EQ(otherTitles(otherFile()).size(), 15);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("session " + std::to_string(round + 1));
        TessarinDataBaseSync engine;
        ASSERT_EQ(engine.syncdataBase(entry(otherFile(), 2, 2)), 0);
        EXPECT_EQ(titles(wrapper()), merged);
        auto other = TessarinDataBaseWrapper::initWithFilePath(otherFile());
        EXPECT_EQ(titles(*other), merged);
        EXPECT_EQ(attachedTitles(*other), attached);
        wrapper().reloadData();
        EXPECT_EQ(titles(wrapper()), merged);
        EXPECT_EQ(attachedTitles(wrapper()), attached);
    }
    // The second session found nothing to add, delete or replace.
    EXPECT_EQ(
        wrapper().mSyncResultsArray(), (QVariantList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
}

INSTANTIATE_TEST_SUITE_P(AddedRecords, FileSessionResyncTest,
    ::testing::Values(ResyncCase{"fresh_UIDs", false}, ResyncCase{"their_originals_UIDs", true}),
    [](const ::testing::TestParamInfo<ResyncCase>& testCase) { return std::string(testCase.param.name); });

// --- Failures ---

TEST_F(FileSessionTest, AnOtherFileThatIsNoDatabaseIsNeverMergedOrWritten)
{
    add(wrapper(), QStringLiteral("Bank"));
    const QByteArray currentBefore = bytes(currentFile());
    ASSERT_TRUE(QDir().mkpath(homePath(QStringLiteral("other"))));
    QFile garbage(otherFile(QStringLiteral("garbage.tdb")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a database file at all");
    garbage.close();
    for (const QString& path : {otherFile(QStringLiteral("missing.tdb")), otherFile(QStringLiteral("garbage.tdb")),
             homePath(QStringLiteral("other")), QString()}) {
        for (int mode : {0, 1, 2}) {
            TessarinDataBaseSync engine;
            EXPECT_EQ(engine.syncdataBase(entry(path, mode, 2)), TessarinDataBaseSync::kSyncCannotOpenOrWrite)
                << path.toStdString() << " mode " << mode;
        }
    }
    EXPECT_EQ(bytes(currentFile()), currentBefore);
    EXPECT_EQ(bytes(otherFile(QStringLiteral("garbage.tdb"))), QByteArray("not a database file at all"));
    EXPECT_FALSE(QFileInfo::exists(otherFile(QStringLiteral("missing.tdb"))));
}

struct SessionWriteFault {
    const char* name;
    int mode;
    bool failOther; // else the current file's write fails
};

void PrintTo(const SessionWriteFault& row, std::ostream* os)
{
    *os << row.name;
}

class FileSessionWriteFaultTest : public FileSessionTest, public ::testing::WithParamInterface<SessionWriteFault> { };

// Every write of a session: a failure ends it as failed and leaves that file as it was; in the two-way mode the
// current file is written only after the other one.
TEST_P(FileSessionWriteFaultTest, AFailedWriteFailsTheSessionAndLeavesTheFile)
{
    const SessionWriteFault& row = GetParam();
    add(wrapper(), QStringLiteral("Bank"));
    copyToOther(otherFile());
    {
        auto other = TessarinDataBaseWrapper::initWithFilePath(otherFile());
        add(*other, QStringLiteral("There"));
    }
    add(wrapper(), QStringLiteral("Here"));
    const QByteArray currentBefore = bytes(currentFile());
    const QByteArray otherBefore = bytes(otherFile());
    const std::string failing = QFileInfo(row.failOther ? otherFile() : currentFile()).absolutePath().toStdString();
    DBFileSetFaultHookForTesting([failing](DBFileStep step, const std::string& path) {
        const bool writes = step == DBFileStep::Create || step == DBFileStep::Write;
        return writes && path.rfind(failing, 0) == 0 ? EIO : 0;
    });

    TessarinDataBaseSync engine;
    EXPECT_EQ(engine.syncdataBase(entry(otherFile(), row.mode, 2)), TessarinDataBaseSync::kSyncCannotOpenOrWrite);
    DBFileSetFaultHookForTesting({});
    EXPECT_EQ(bytes(currentFile()), currentBefore);
    // Only the two-way mode writes the other file before the current one.
    EXPECT_EQ(bytes(otherFile()) == otherBefore, row.mode != 2 || row.failOther);
}

INSTANTIATE_TEST_SUITE_P(Writes, FileSessionWriteFaultTest,
    ::testing::Values(SessionWriteFault{"mode 0, the other file", 0, true},
        SessionWriteFault{"mode 1, the current file", 1, false}, SessionWriteFault{"mode 2, the other file", 2, true},
        SessionWriteFault{"mode 2, the current file", 2, false}));

TEST_F(FileSessionTest, StoringTheOtherFilesPasswordAgainAnnouncesNothing)
{
    add(wrapper(), QStringLiteral("Bank"));
    copyToOther(otherFile(), QStringLiteral("other"));
    {
        const std::lock_guard<std::mutex> hold(m_poster.lock);
        m_poster.posted.clear();
    }
    TessarinDataBaseSync engine;
    EXPECT_EQ(engine.syncdataBase(entry(otherFile(), 1, 1, QStringLiteral("other"))), 0);
    const std::lock_guard<std::mutex> hold(m_poster.lock);
    EXPECT_FALSE(m_poster.posted.contains(QStringLiteral("DefaultUserChanged")));
}

// --- Passes ---

struct SessionPassCase {
    const char* name;
    const char* password; // "" none; else both files have it
    int mode;
    int listReads; // the facades' lists filled again from their file objects
    int currentSaves;
    int otherSaves;
};

void PrintTo(const SessionPassCase& row, std::ostream* os)
{
    *os << row.name;
}

class FileSessionPassTest : public FileSessionTest, public ::testing::WithParamInterface<SessionPassCase> { };

// A session fills each facade's lists from its file only where they would not show it otherwise (the other file's
// once it is unlocked, the current one's after its write) and saves each file it writes once, counted through the
// debug log's lines and the new files the file layer makes beside each database file.
TEST_P(FileSessionPassTest, ReadsEachSidesListsOnceAndSavesEachWrittenFileOnce)
{
    const SessionPassCase& row = GetParam();
    const QString password = QString::fromUtf8(row.password);
    add(wrapper(), QStringLiteral("Bank"));
    if (!password.isEmpty()) {
        ASSERT_EQ(wrapper().storePassword(password), FacadeResult::Success);
    }
    copyToOther(otherFile(), password);
    {
        auto other = TessarinDataBaseWrapper::initWithFilePath(otherFile());
        if (!password.isEmpty()) {
            ASSERT_TRUE(other->decryptWrapperWithPassword(password));
        }
        add(*other, QStringLiteral("There"));
    }
    add(wrapper(), QStringLiteral("Here"));
    // The current lists as a start reads them.
    wrapper().reloadData();

    std::mutex lock;
    int listReads = 0;
    std::map<std::string, int> saves;
    SetDebugLogSink([&](std::string_view line) {
        const std::lock_guard<std::mutex> hold(lock);
        listReads += line == "reloadData" ? 1 : 0;
    });
    DBFileSetFaultHookForTesting([&](DBFileStep step, const std::string& path) {
        const std::lock_guard<std::mutex> hold(lock);
        if (step == DBFileStep::Create)
            ++saves[DBFileFolderOf(path)];
        return 0;
    });
    TessarinDataBaseSync engine;
    engine.setMPasswordMatched(!password.isEmpty());
    const int result = engine.syncdataBase(entry(otherFile(), row.mode, 2));
    DBFileSetFaultHookForTesting({});
    SetDebugLogSink({});

    EXPECT_EQ(result, 0);
    EXPECT_EQ(listReads, row.listReads);
    EXPECT_EQ(saves[QFileInfo(currentFile()).absolutePath().toStdString()], row.currentSaves);
    EXPECT_EQ(saves[QFileInfo(otherFile()).absolutePath().toStdString()], row.otherSaves);
    const QStringList merged{QStringLiteral("Bank"), QStringLiteral("Here"), QStringLiteral("There")};
    if (row.mode != 0) {
        EXPECT_EQ(titles(wrapper()), merged);
    }
    if (row.mode != 1) {
        EXPECT_EQ(otherTitles(otherFile(), password), merged);
    }
}

INSTANTIATE_TEST_SUITE_P(Passes, FileSessionPassTest,
    ::testing::Values(SessionPassCase{"both ways", "", 2, 1, 1, 1},
        SessionPassCase{"both ways, one password", "master", 2, 2, 1, 1},
        SessionPassCase{"to the other file", "", 0, 0, 0, 1},
        SessionPassCase{"to the other file, one password", "master", 0, 1, 0, 1},
        SessionPassCase{"from the other file", "", 1, 1, 1, 0}),
    [](const ::testing::TestParamInfo<SessionPassCase>& testCase) { return rowTestName(testCase.param.name); });

// --- Records both files hold alike ---

// Thirty records in both files, two changed in the other file and one added on each side: a two-way session builds
// the current side's dictionaries only for the records that differ, and both files still end with every change.
TEST_F(FileSessionTest, BuildsDictionariesOnlyForTheRecordsTheFilesHoldDifferently)
{
    for (int i = 0; i < 30; ++i)
        add(wrapper(), QStringLiteral("record %1").arg(i, 2, 10, QLatin1Char('0')));
    copyToOther(otherFile());
    {
        auto other = TessarinDataBaseWrapper::initWithFilePath(otherFile());
        retitle(*other, QStringLiteral("record 03"), QStringLiteral("record 03 there"), 2.0e9);
        retitle(*other, QStringLiteral("record 17"), QStringLiteral("record 17 there"), 2.0e9);
        add(*other, QStringLiteral("There"));
    }
    add(wrapper(), QStringLiteral("Here"));
    wrapper().reloadData();

    const std::uint64_t builtBefore = wrapper().recordDictionariesBuilt();
    TessarinDataBaseSync engine;
    ASSERT_EQ(engine.syncdataBase(entry(otherFile(), 2, 2)), 0);
    // "record 03", "record 17" and "Here".
    EXPECT_EQ(wrapper().recordDictionariesBuilt() - builtBefore, 3u);

    QStringList merged;
    for (int i = 0; i < 30; ++i)
        merged.append(QStringLiteral("record %1").arg(i, 2, 10, QLatin1Char('0')));
    merged[3] = QStringLiteral("record 03 there");
    merged[17] = QStringLiteral("record 17 there");
    merged << QStringLiteral("Here") << QStringLiteral("There");
    merged.sort();
    EXPECT_EQ(titles(wrapper()), merged);
    EXPECT_EQ(otherTitles(otherFile()), merged);
    EXPECT_EQ(
        wrapper().mSyncResultsArray(), (QVariantList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2")}));
}

struct AlikeCase {
    const char* name;
    const char* key; // the value the other file's copy has another of; none: both the same
    QVariant otherValue;
};

void PrintTo(const AlikeCase& row, std::ostream* os)
{
    *os << row.name;
}

class FileSessionAlikeTest : public FileSessionTest, public ::testing::WithParamInterface<AlikeCase> { };

// One record stored the same way in both files, the other file's copy then differing in one value: only the copies
// that agree in every value are left out of the merge.
TEST_P(FileSessionAlikeTest, OnlyRecordsTheSameInEveryValueAreAlike)
{
    const AlikeCase& row = GetParam();
    add(wrapper(), QStringLiteral("Bank"));
    copyToOther(otherFile());
    QVariantMap record = wrapper().mItems().value(0).toMap();
    record.insert(fieldKey(2), QStringLiteral("user"));
    record.insert(kRecordNote, QStringLiteral("note"));
    record.insert(kItemTimestamp, 2.0e9);
    ASSERT_EQ(wrapper().replaceItem(record, 0, false), FacadeResult::Success);
    {
        auto other = TessarinDataBaseWrapper::initWithFilePath(otherFile());
        if (*row.key)
            record.insert(QString::fromUtf8(row.key), row.otherValue);
        ASSERT_EQ(other->replaceItem(record, 0, false), FacadeResult::Success);
    }
    // Both as a session reads them: from their files.
    wrapper().reloadData();
    auto other = TessarinDataBaseWrapper::initWithFilePath(otherFile());

    const QSet<std::uint32_t> alike = wrapper().recordsAlikeIn(*other);
    EXPECT_EQ(alike.contains(record.value(kRecordUniqueID).toUInt()), !*row.key);
    EXPECT_EQ(alike.size(), *row.key ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Values, FileSessionAlikeTest,
    ::testing::Values(AlikeCase{"the same", "", QVariant()},
        AlikeCase{"first field", "Field 1", QStringLiteral("Bank there")},
        AlikeCase{"third field", "Field 3", QStringLiteral("user2")},
        AlikeCase{"tenth field", "Field 10", QStringLiteral("2026-01-01")},
        AlikeCase{"note", "NoteColumn", QStringLiteral("note there")}, AlikeCase{"time stamp", "timestamp", 2.1e9},
        AlikeCase{"favourite", "FLAGS", 0x20u}, AlikeCase{"icon", "IconID", 7},
        AlikeCase{"viewed", "RecordViewedCounter", 5u}, AlikeCase{"hand-held number", "PalmUID", 77u}),
    [](const ::testing::TestParamInfo<AlikeCase>& testCase) { return rowTestName(testCase.param.name); });

// --- Copied attachments ---

struct CopiedAttachmentCase {
    const char* name;
    bool duplicate; // the copy names its original ("DUPRecID"), as the copy command does
    bool originalFileGoneBeforeTheCopy; // else after it
};

void PrintTo(const CopiedAttachmentCase& row, std::ostream* os)
{
    *os << row.name;
}

class FileSessionCopiedAttachmentTest : public FileSessionTest,
                                        public ::testing::WithParamInterface<CopiedAttachmentCase> { };

// Each record's title with its attachment's name and pass key, sorted; the copy of a record holds the same ones.
QStringList attachmentEntries(TessarinDataBaseWrapper& facade)
{
    QStringList entries;
    for (const QVariant& value : facade.mItems()) {
        const QVariantMap record = value.toMap();
        const QVariantMap attachment = record.value(kKeyAttachment).toMap();
        entries.append(record.value(fieldKey(0)).toString() + QLatin1Char('=')
            + attachment.value(kAttachmentName).toString() + QLatin1Char('/')
            + attachment.value(kAttachmentPasskey).toString());
    }
    entries.sort();
    return entries;
}

// A record copied from one whose attachment file is missing (or goes missing) names the attachment as its original
// does; two sessions in a row keep both records, once each, with their attachment names and pass keys on both sides.
TEST_P(FileSessionCopiedAttachmentTest, ACopyKeepsItsAttachmentEntryWhateverFileIsMissing)
{
    const CopiedAttachmentCase& row = GetParam();
    add(wrapper(), QStringLiteral("Original"));
    const QString plain = homePath(QStringLiteral("scan.pdf"));
    {
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the scanned page");
    }
    ASSERT_TRUE(wrapper().addAttachment(plain, 0));
    ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
    const QVariantMap original = wrapper().mItems().at(0).toMap();
    const QString originalFile = wrapper().completePathToAttachment(0);
    ASSERT_TRUE(QFileInfo::exists(originalFile));
    if (row.originalFileGoneBeforeTheCopy) {
        ASSERT_TRUE(QFile::remove(originalFile));
    }
    QVariantMap copy = original;
    copy.insert(fieldKey(0), QStringLiteral("Original Copy"));
    if (row.duplicate) {
        QVariantMap attachment = copy.value(kKeyAttachment).toMap();
        attachment.insert(kDuplicateAttachment, original.value(kRecordUniqueID));
        copy.insert(kKeyAttachment, attachment);
    }
    ASSERT_EQ(wrapper().addNewItem(copy), FacadeResult::Success);
    if (!row.originalFileGoneBeforeTheCopy) {
        ASSERT_TRUE(QFile::remove(originalFile));
    }
    const QString named =
        QStringLiteral("=scan.pdf/") + original.value(kKeyAttachment).toMap().value(kAttachmentPasskey).toString();
    QStringList expected{QStringLiteral("Original") + named, QStringLiteral("Original Copy") + named};
    expected.sort();
    ASSERT_EQ(attachmentEntries(wrapper()), expected);
    copyToOther(otherFile());

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("session " + std::to_string(round + 1));
        TessarinDataBaseSync engine;
        ASSERT_EQ(engine.syncdataBase(entry(otherFile(), 2, 2)), 0);
        EXPECT_EQ(attachmentEntries(wrapper()), expected);
        auto other = TessarinDataBaseWrapper::initWithFilePath(otherFile());
        EXPECT_EQ(attachmentEntries(*other), expected);
        wrapper().reloadData();
        EXPECT_EQ(attachmentEntries(wrapper()), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Copies, FileSessionCopiedAttachmentTest,
    ::testing::Values(CopiedAttachmentCase{"copied_dictionary_file_gone_before", false, true},
        CopiedAttachmentCase{"duplicate_file_gone_before", true, true},
        CopiedAttachmentCase{"duplicate_file_gone_after", true, false}),
    [](const ::testing::TestParamInfo<CopiedAttachmentCase>& testCase) { return std::string(testCase.param.name); });

// --- Lost updates ---

TEST_F(FileSessionTest, AnEditMadeDuringTheSessionIsNotWrittenOver)
{
    QVariantList records;
    for (int i = 1; i <= 2000; ++i) {
        QVariantMap record = recordNamed(QStringLiteral("record %1").arg(i));
        record.insert(kRecordUniqueID, i);
        record.insert(kItemTimestamp, 1000.0 + i);
        records.append(record);
    }
    ASSERT_EQ(wrapper().writeNewDatabase(QVariantMap{{kSyncRecords, records}}, QString()), FacadeResult::Success);
    ASSERT_EQ(wrapper().mItems().size(), 2000);
    copyToOther(otherFile());

    std::future<FacadeResult> writer;
    TessarinDataBaseSync engine;
    engine.setBeforeWriteBackForTesting([&] {
        std::atomic<bool> started{false};
        writer = std::async(std::launch::async, [&] {
            started = true;
            return wrapper().addNewItem(recordNamed(QStringLiteral("Late")));
        });
        while (!started)
            std::this_thread::yield();
        // The writer must be kept waiting by the session, not have finished while it was paused.
        EXPECT_EQ(writer.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    });
    EXPECT_EQ(engine.syncdataBase(entry(otherFile(), 2, 2)), 0);
    ASSERT_TRUE(writer.valid());
    EXPECT_EQ(writer.get(), FacadeResult::Success);
    EXPECT_TRUE(titles(wrapper()).contains(QStringLiteral("Late")));
    wrapper().reloadData();
    EXPECT_TRUE(titles(wrapper()).contains(QStringLiteral("Late")));
    EXPECT_EQ(wrapper().mItems().size(), 2001);
}

} // namespace
