#include "portable/CTessarinDatabase.h"
#include "portable/OwnTemporaries.h"

#include "DatabaseFolderFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using dbimage::Bytes;

namespace {

dbimage::Image threeRecords()
{
    dbimage::Image image;
    image.items = {dbimage::Record(1, {"alpha", "one"}), dbimage::Record(2, {"bravo", "two"}),
        dbimage::Record(3, {"charlie", "three"})};
    return image;
}

// Changes the first letter of a record's first field in place (same length), as a stored edit would.
DBRecord* editFirstLetter(CTessarinDatabase& db, DBRecord* item, char letter)
{
    DBRecord* changeable = db.MakeRecordChangeable(item);
    if (changeable)
        DBRecordBody(changeable)[0] = static_cast<std::uint8_t>(letter);
    return changeable;
}

// Records every step the file layer takes, and fails the chosen one.
struct StepRecorder {
    std::vector<std::pair<DBFileStep, std::string>> steps;
    DBFileStep failing = DBFileStep::Open;
    int error = 0;

    ~StepRecorder() { DBFileSetFaultHookForTesting({}); }

    void install()
    {
        DBFileSetFaultHookForTesting([this](DBFileStep step, const std::string& path) {
            steps.emplace_back(step, path);
            return step == failing ? error : 0;
        });
    }

    int count(DBFileStep step) const
    {
        return static_cast<int>(
            std::count_if(steps.begin(), steps.end(), [&](const auto& s) { return s.first == step; }));
    }
};

} // namespace

using DatabaseSaveTest = DatabaseFolderFixture;

TEST_F(DatabaseSaveTest, UnchangedDatabaseIsNeverWrittenAndAChangeIsWrittenOnce)
{
    writeDatabase(threeRecords());
    CTessarinDatabase db(dbPath());
    ASSERT_EQ(db.LoadDatabase(true), kDBNoErr);
    StepRecorder recorder;
    recorder.install();

    EXPECT_EQ(db.SaveDatabase(), kDBNoErr);
    EXPECT_TRUE(recorder.steps.empty());

    const ino_t before = inode(dbPath());
    ASSERT_NE(editFirstLetter(db, items(db)[1], 'B'), nullptr);
    EXPECT_TRUE(db.NeedsSaving());
    EXPECT_EQ(db.SaveDatabase(), kDBNoErr);
    EXPECT_EQ(recorder.count(DBFileStep::Write), 1);
    const ino_t afterFirst = inode(dbPath());
    EXPECT_NE(afterFirst, before);

    EXPECT_FALSE(db.NeedsSaving());
    EXPECT_EQ(db.SaveDatabase(), kDBNoErr);
    EXPECT_EQ(recorder.count(DBFileStep::Write), 1);
    EXPECT_EQ(inode(dbPath()), afterFirst);
}

TEST_F(DatabaseSaveTest, SavedFileHoldsTheImageAndNothingIsLeftBehind)
{
    dbimage::Image image = threeRecords();
    writeDatabase(image);
    std::filesystem::permissions(dbPath(), std::filesystem::perms(0640));
    CTessarinDatabase db(dbPath());
    ASSERT_EQ(db.LoadDatabase(true), kDBNoErr);
    ASSERT_NE(editFirstLetter(db, items(db)[2], 'C'), nullptr);
    StepRecorder recorder;
    recorder.install();
    ASSERT_EQ(db.SaveDatabase(), kDBNoErr);

    image.items[2].strings[0] = "Charlie";
    EXPECT_EQ(databaseBytes(), Build(image));
    EXPECT_EQ(entries(), std::set<std::string>{kDBFileName});
    EXPECT_EQ(db.CalcFileSize(false), Build(image).size());
    EXPECT_FALSE(db.HasDBChanged());
    EXPECT_EQ(BodyString(items(db)[2], 0), "Charlie");
    // The replacement is its owner's alone, whatever the file allowed others, and reached the disk before and
    // after the swap.
    EXPECT_EQ(std::filesystem::status(dbPath()).permissions(), std::filesystem::perms(0600));
    EXPECT_EQ(recorder.count(DBFileStep::Sync), 1);
    EXPECT_EQ(recorder.count(DBFileStep::SyncFolder), 1);
}

TEST_F(DatabaseSaveTest, ExistingTempFileIsSkippedAndKept)
{
    writeDatabase(threeRecords());
    const std::string first = OwnTemporaries::databaseSaveName(kDBFileName, 0);
    const std::string second = OwnTemporaries::databaseSaveName(kDBFileName, 1);
    ASSERT_TRUE(dbimage::WriteFileBytes(path(first), Bytes{'k', 'e', 'e', 'p'}));
    CTessarinDatabase db(dbPath());
    ASSERT_EQ(db.LoadDatabase(true), kDBNoErr);
    ASSERT_NE(editFirstLetter(db, items(db)[0], 'A'), nullptr);
    StepRecorder recorder;
    recorder.install();
    ASSERT_EQ(db.SaveDatabase(), kDBNoErr);

    std::vector<std::string> created;
    for (const auto& [step, file] : recorder.steps) {
        if (step == DBFileStep::Create)
            created.push_back(DBFileNameOf(file));
    }
    EXPECT_EQ(created, (std::vector<std::string>{first, second}));
    EXPECT_EQ(entries(), (std::set<std::string>{kDBFileName, first}));
    EXPECT_EQ(dbimage::ReadFileBytes(path(first)), (Bytes{'k', 'e', 'e', 'p'}));
}

TEST_F(DatabaseSaveTest, PurgeDropsDeletedItemsFromTheFileAndTheTable)
{
    dbimage::Image image = threeRecords();
    image.items[0].attributes = kDBAttrEdited | kDBAttrFavourite;
    writeDatabase(image);
    CTessarinDatabase db(dbPath());
    ASSERT_EQ(db.LoadDatabase(true), kDBNoErr);
    DBRecord* deleted = db.DeleteRecord(items(db)[1]);
    ASSERT_NE(deleted, nullptr);
    EXPECT_EQ(deleted->attributes, kDBAttrDeletedAndEdited);

    // Without a purge a deleted item keeps its place.
    ASSERT_EQ(db.SaveDatabase(), kDBNoErr);
    image.items[1].attributes = kDBAttrDeletedAndEdited;
    EXPECT_EQ(databaseBytes(), Build(image));

    EXPECT_EQ(db.PurgeRecords(), 3);
    EXPECT_TRUE(db.NeedsSaving());
    ASSERT_EQ(db.SaveDatabase(), kDBNoErr);
    image.items.erase(image.items.begin() + 1);
    image.items[0].attributes = 0;
    EXPECT_EQ(databaseBytes(), Build(image));
    ASSERT_EQ(db.GetRecordCount(), 2);
    EXPECT_EQ(BodyString(items(db)[1], 0), "charlie");
    EXPECT_FALSE(db.NeedsSaving());
}

struct FailingStep {
    const char* name;
    DBFileStep step;
    int error;
    OSErr status;
};

class SaveFailureTest : public DatabaseFolderFixture, public ::testing::WithParamInterface<FailingStep> { };

// A save that fails before the database file is replaced changes nothing: the file keeps its bytes, the edit stays
// in memory, no temporary file is left, and the next save succeeds.
TEST_P(SaveFailureTest, BeforeTheReplaceLeavesEverythingAsItWas)
{
    dbimage::Image image = threeRecords();
    writeDatabase(image);
    const Bytes original = databaseBytes();
    CTessarinDatabase db(dbPath());
    ASSERT_EQ(db.LoadDatabase(true), kDBNoErr);
    DBRecord* edited = editFirstLetter(db, items(db)[0], 'A');
    ASSERT_NE(edited, nullptr);

    StepRecorder recorder;
    recorder.failing = GetParam().step;
    recorder.error = GetParam().error;
    recorder.install();
    EXPECT_EQ(db.SaveDatabase(), GetParam().status);

    EXPECT_EQ(databaseBytes(), original);
    EXPECT_EQ(entries(), std::set<std::string>{kDBFileName});
    EXPECT_TRUE(db.HasDBChanged());
    EXPECT_EQ(items(db)[0], edited);
    EXPECT_EQ(BodyString(edited, 0), "Alpha");

    DBFileSetFaultHookForTesting({});
    ASSERT_EQ(db.SaveDatabase(), kDBNoErr);
    image.items[0].strings[0] = "Alpha";
    EXPECT_EQ(databaseBytes(), Build(image));
    EXPECT_EQ(entries(), std::set<std::string>{kDBFileName});
}

INSTANTIATE_TEST_SUITE_P(Table, SaveFailureTest,
    ::testing::Values(FailingStep{"CreateTemp", DBFileStep::Create, EACCES, kFilePermErr},
        FailingStep{"WriteTemp", DBFileStep::Write, ENOSPC, kFileDiskFullErr},
        FailingStep{"FlushTemp", DBFileStep::Sync, EIO, kFileIOErr},
        FailingStep{"Exchange", DBFileStep::Exchange, EBUSY, kFileBusyErr},
        FailingStep{"NameTooLong", DBFileStep::Create, ENAMETOOLONG, kFileBadNameErr}),
    [](const ::testing::TestParamInfo<FailingStep>& testCase) { return std::string(testCase.param.name); });

TEST_F(DatabaseSaveTest, RenameFailureAfterAnUnsupportedExchangeLeavesEverythingAsItWas)
{
    writeDatabase(threeRecords());
    const Bytes original = databaseBytes();
    CTessarinDatabase db(dbPath());
    ASSERT_EQ(db.LoadDatabase(true), kDBNoErr);
    ASSERT_NE(editFirstLetter(db, items(db)[0], 'A'), nullptr);
    DBFileSetFaultHookForTesting([](DBFileStep step, const std::string&) {
        return step == DBFileStep::Exchange ? EINVAL : step == DBFileStep::Rename ? EIO : 0;
    });
    EXPECT_EQ(db.SaveDatabase(), kFileIOErr);
    EXPECT_EQ(databaseBytes(), original);
    EXPECT_EQ(entries(), std::set<std::string>{kDBFileName});
    EXPECT_TRUE(db.HasDBChanged());
}

TEST_F(DatabaseSaveTest, WithoutExchangeTheTempFileIsRenamedOverTheDatabase)
{
    dbimage::Image image = threeRecords();
    writeDatabase(image);
    CTessarinDatabase db(dbPath());
    ASSERT_EQ(db.LoadDatabase(true), kDBNoErr);
    ASSERT_NE(editFirstLetter(db, items(db)[0], 'A'), nullptr);
    StepRecorder recorder;
    recorder.failing = DBFileStep::Exchange;
    recorder.error = EINVAL; // what a file system without exchange answers
    recorder.install();
    ASSERT_EQ(db.SaveDatabase(), kDBNoErr);
    EXPECT_EQ(recorder.count(DBFileStep::Rename), 1);
    image.items[0].strings[0] = "Alpha";
    EXPECT_EQ(databaseBytes(), Build(image));
    EXPECT_EQ(entries(), std::set<std::string>{kDBFileName});

    // The handle follows the new file: the next save works from it.
    ASSERT_NE(editFirstLetter(db, items(db)[1], 'B'), nullptr);
    ASSERT_EQ(db.SaveDatabase(), kDBNoErr);
    image.items[1].strings[0] = "Bravo";
    EXPECT_EQ(databaseBytes(), Build(image));
}

// Once the file is replaced the object follows it even if flushing the folder fails; the failure is reported.
TEST_F(DatabaseSaveTest, FailureAfterTheReplaceIsReportedAndTheNewContentsAreKept)
{
    dbimage::Image image = threeRecords();
    writeDatabase(image);
    CTessarinDatabase db(dbPath());
    ASSERT_EQ(db.LoadDatabase(true), kDBNoErr);
    ASSERT_NE(editFirstLetter(db, items(db)[0], 'A'), nullptr);
    DBFileSetFaultHookForTesting(
        [](DBFileStep step, const std::string&) { return step == DBFileStep::SyncFolder ? EIO : 0; });
    EXPECT_EQ(db.SaveDatabase(), kFileIOErr);
    image.items[0].strings[0] = "Alpha";
    EXPECT_EQ(databaseBytes(), Build(image));
    EXPECT_FALSE(db.NeedsSaving());
    EXPECT_EQ(BodyString(items(db)[0], 0), "Alpha");
}

TEST_F(DatabaseSaveTest, SaveThatRunsOutOfMemoryChangesNothing)
{
    writeDatabase(threeRecords());
    const Bytes original = databaseBytes();
    CTessarinDatabase db(dbPath());
    ASSERT_EQ(db.LoadDatabase(true), kDBNoErr);
    ASSERT_NE(editFirstLetter(db, items(db)[0], 'A'), nullptr);
    MemSetAllocationFailure(true);
    EXPECT_EQ(db.SaveDatabase(), kDBMemFullErr);
    MemSetAllocationFailure(false);
    EXPECT_EQ(databaseBytes(), original);
    EXPECT_EQ(entries(), std::set<std::string>{kDBFileName});
    EXPECT_EQ(db.SaveDatabase(), kDBNoErr);
}

TEST_F(DatabaseSaveTest, DestructorSavesChanges)
{
    dbimage::Image image = threeRecords();
    writeDatabase(image);
    {
        CTessarinDatabase db(dbPath());
        ASSERT_EQ(db.LoadDatabase(true), kDBNoErr);
        ASSERT_NE(editFirstLetter(db, items(db)[2], 'C'), nullptr);
    }
    image.items[2].strings[0] = "Charlie";
    EXPECT_EQ(databaseBytes(), Build(image));
}

TEST_F(DatabaseSaveTest, AppInfoChangeAloneIsSaved)
{
    dbimage::Image image = threeRecords();
    writeDatabase(image);
    CTessarinDatabase db(dbPath());
    ASSERT_EQ(db.LoadDatabase(true), kDBNoErr);
    db.GetAppInfo()->checkValue[0] = 0x42;
    db.SetAppInfoModified();
    ASSERT_EQ(db.SaveDatabase(), kDBNoErr);
    image.checkValue[0] = 0x42;
    EXPECT_EQ(databaseBytes(), Build(image));
    EXPECT_FALSE(db.NeedsSaving());
}

namespace {

constexpr int kCrashItems = 2000;

std::string generationText(unsigned generation)
{
    char text[16];
    std::snprintf(text, sizeof text, "gen-%08u", generation);
    return text;
}

// Every record starts with the generation and carries about 200 bytes of other fields.
dbimage::Image generationImage(unsigned generation)
{
    dbimage::Image image;
    image.creationTime = 0x12345678;
    image.items.reserve(kCrashItems);
    for (int i = 0; i < kCrashItems; ++i) {
        const std::string filler(130, static_cast<char>('a' + i % 26));
        image.items.push_back(dbimage::Record(static_cast<std::uint32_t>(i + 1),
            {generationText(generation), "user" + std::to_string(i), filler, filler, filler}));
    }
    return image;
}

unsigned generationOf(const DBRecord* item)
{
    return static_cast<unsigned>(std::strtoul(BodyString(item, 0).c_str() + 4, nullptr, 10));
}

// The child: saves the next generation of every record again and again until it is killed, reporting each
// completed save with one byte on the pipe.
[[noreturn]] void saveForever(const std::string& dbPath, int reportFd)
{
    alarm(30); // never outlive a test that lost track of it
    CTessarinDatabase db(dbPath);
    if (db.LoadDatabase(true) != kDBNoErr || db.GetRecordCount() != kCrashItems)
        _exit(2);
    DBRecord* first = nullptr;
    std::uint16_t cursor = 0;
    db.GetNextRecord(&cursor, &first);
    unsigned generation = generationOf(first);
    const char ready = 'r';
    if (write(reportFd, &ready, 1) != 1)
        _exit(3);
    for (;;) {
        const std::string text = generationText(++generation);
        DBRecord* item = nullptr;
        for (std::uint16_t position = 0; db.GetNextRecord(&position, &item); ++position) {
            DBRecord* changeable = db.MakeRecordChangeable(item);
            if (!changeable)
                _exit(4);
            std::memcpy(DBRecordBody(changeable), text.data(), text.size());
        }
        if (db.SaveDatabase() != kDBNoErr)
            _exit(5);
        const char saved = 's';
        if (write(reportFd, &saved, 1) != 1)
            _exit(6);
    }
}

} // namespace

// A process killed at any moment of a save leaves a database file that loads and holds one whole generation.
TEST_F(DatabaseSaveTest, KilledSaveLeavesEitherTheOldOrTheNewFile)
{
    writeDatabase(generationImage(0));
    std::mt19937 random(20240305);
    unsigned lastGeneration = 0;
    for (int round = 0; round < 20; ++round) {
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(report[0]);
            saveForever(dbPath(), report[1]);
        }
        close(report[1]);
        // Every other round waits for a completed save first, so later saves are hit as well as first ones.
        char byte = 0;
        bool started = read(report[0], &byte, 1) == 1;
        if (started && round % 2 == 1)
            started = read(report[0], &byte, 1) == 1;
        if (started)
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(report[0]);
        ASSERT_TRUE(started) << "the child could not load or save the database: " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;

        CTessarinDatabase db(dbPath());
        ASSERT_EQ(db.LoadDatabase(true), kDBNoErr) << "round " << round;
        ASSERT_EQ(db.GetRecordCount(), kCrashItems);
        const unsigned generation = generationOf(items(db)[0]);
        EXPECT_GE(generation, lastGeneration);
        lastGeneration = generation;
        ASSERT_EQ(databaseBytes(), Build(generationImage(generation))) << "round " << round << " mixes generations";
    }
    EXPECT_GE(lastGeneration, 10u);
}
