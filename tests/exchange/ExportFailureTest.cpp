#include "ExchangeTestSupport.h"
#include "ExportFixtures.h"

#include "exchange/CSVExport.h"
#include "exchange/QRFWriter.h"

#include "portable/DatabaseFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

namespace {

using namespace exchangetest;

// Every export that writes a file, as one call on the database and a path.
struct EntryPoint {
    const char* name;
    std::function<OSErr(const CTessarinDatabase&, const std::string&)> run;
};

const EntryPoint kEntryPoints[] = {
    {"qrf_version4_all",
        [](const CTessarinDatabase& db, const std::string& path) {
            return ExportQRFFile(db, nullptr, true, path, kQRF4FileType);
        }},
    {"qrf_version3_selected",
        [](const CTessarinDatabase& db, const std::string& path) {
            const std::vector<std::uint16_t> indexes{0, kFirstRecordIndex, kFirstRecordIndex + 4};
            return ExportQRFFile(db, &indexes, false, path, kQRF3FileType);
        }},
    {"csv_all",
        [](const CTessarinDatabase& db, const std::string& path) { return ExportCSVFile(db, nullptr, true, path); }},
    {"csv_selected",
        [](const CTessarinDatabase& db, const std::string& path) {
            const std::vector<std::uint16_t> indexes{kFirstRecordIndex + 4, 0};
            return ExportCSVFile(db, &indexes, false, path);
        }},
};

// A way an export fails: a file step failing with an errno, or a record that cannot be read.
struct Failure {
    const char* name;
    DBFileStep step;
    int error; // 0: no file step fails, the database holds an unreadable record
    OSErr expected;
};

const Failure kFailures[] = {
    {"create_fails", DBFileStep::Create, ENOSPC, kFileDiskFullErr},
    {"write_fails", DBFileStep::Write, EIO, kFileIOErr},
    {"flush_fails", DBFileStep::Sync, EIO, kFileIOErr},
    {"close_fails", DBFileStep::Close, EIO, kFileIOErr},
    {"rename_fails", DBFileStep::Rename, EACCES, kFilePermErr},
    {"unreadable_record", DBFileStep::Write, 0, kDBChainErr},
};

class ExportFailureTable : public ::testing::TestWithParam<std::tuple<EntryPoint, Failure>> {
protected:
    void TearDown() override { DBFileSetFaultHookForTesting(nullptr); }
};

TEST_P(ExportFailureTable, AnswersTheCodeAndLeavesThePathAsItWas)
{
    const auto& [entry, failure] = GetParam();
    dbimage::Image image = ExportImage();
    if (failure.error == 0) {
        // A record whose body holds a single string: it cannot be read as a record.
        dbimage::Item broken = ExportRecord(0x66, kTypeA, kHome, 7, 0, {});
        broken.strings = {"only"};
        image.items.push_back(broken);
    }
    OpenDatabase db(image);
    const std::string path = db.pathFor("existing.export");
    const std::string before = "what the person had here\r";
    ASSERT_TRUE(dbimage::WriteFileBytes(path, dbimage::Bytes(before.begin(), before.end())));
    const std::vector<std::string> entries = FolderEntries(db.folder());

    if (failure.error != 0) {
        const DBFileStep step = failure.step;
        const int error = failure.error;
        DBFileSetFaultHookForTesting(
            [step, error](DBFileStep asked, const std::string&) { return asked == step ? error : 0; });
    }
    EXPECT_EQ(entry.run(db.database(), path), failure.expected);
    DBFileSetFaultHookForTesting(nullptr);

    EXPECT_EQ(ReadWholeFile(path), before);
    EXPECT_EQ(FolderEntries(db.folder()), entries) << "a temporary file was left";
}

INSTANTIATE_TEST_SUITE_P(EveryExport, ExportFailureTable,
    ::testing::Combine(::testing::ValuesIn(kEntryPoints), ::testing::ValuesIn(kFailures)),
    [](const ::testing::TestParamInfo<std::tuple<EntryPoint, Failure>>& testCase) {
        return std::string(std::get<0>(testCase.param).name) + "_" + std::get<1>(testCase.param).name;
    });

// A long export writes its text in several pieces: a write failing after the first piece went out still leaves the
// path as it was and no temporary file.
TEST(ExportFile, WriteFailingOnALaterPieceLeavesThePathAsItWas)
{
    // The exports of every record: their text is long enough.
    for (const EntryPoint& entry : {kEntryPoints[0], kEntryPoints[2]}) {
        OpenDatabase db(LargeExportImage("later piece"));
        const std::string path = db.pathFor("existing.export");
        const std::string before = "what the person had here\r";
        ASSERT_TRUE(dbimage::WriteFileBytes(path, dbimage::Bytes(before.begin(), before.end())));
        const std::vector<std::string> entries = FolderEntries(db.folder());

        int writes = 0;
        DBFileSetFaultHookForTesting([&writes](DBFileStep asked, const std::string&) {
            return asked == DBFileStep::Write && ++writes == 2 ? EIO : 0;
        });
        EXPECT_EQ(entry.run(db.database(), path), kFileIOErr) << entry.name;
        DBFileSetFaultHookForTesting(nullptr);

        EXPECT_EQ(writes, 2) << entry.name << ": the text went out in one piece";
        EXPECT_EQ(ReadWholeFile(path), before) << entry.name;
        EXPECT_EQ(FolderEntries(db.folder()), entries) << entry.name << ": a temporary file was left";
    }
}

// Long exports format shares of records side by side: a record that cannot be read in a later share still ends the
// export with its code and leaves the path as it was.
TEST(ExportFile, UnreadableRecordInALaterShareEndsTheExport)
{
    dbimage::Image image = LargeExportImage("later share");
    dbimage::Item broken = ExportRecord(0x66, kTypeA, kHome, 7, 0, {});
    broken.strings = {"only"};
    image.items.insert(image.items.end() - 100, broken);
    OpenDatabase db(image);
    for (const EntryPoint& entry : {kEntryPoints[0], kEntryPoints[2]}) {
        const std::string path = db.pathFor("existing.export");
        const std::string before = "what the person had here\r";
        ASSERT_TRUE(dbimage::WriteFileBytes(path, dbimage::Bytes(before.begin(), before.end())));
        const std::vector<std::string> entries = FolderEntries(db.folder());

        EXPECT_EQ(entry.run(db.database(), path), kDBChainErr) << entry.name;
        EXPECT_EQ(ReadWholeFile(path), before) << entry.name;
        EXPECT_EQ(FolderEntries(db.folder()), entries) << entry.name << ": a temporary file was left";
    }
}

TEST(ExportFile, ReplacesAnExistingFileOwnerOnly)
{
    OpenDatabase db(ExportImage());
    const std::string path = db.pathFor("replaced.csv");
    ASSERT_TRUE(dbimage::WriteFileBytes(path, dbimage::Bytes(100000, 'x')));
    ASSERT_EQ(ExportCSVFile(db.database(), nullptr, true, path), kDBNoErr);
    EXPECT_EQ(ReadWholeFile(path).substr(0, 21), "Tessarin Export File\r");
    EXPECT_LT(ReadWholeFile(path).size(), 1000u);
    EXPECT_EQ(FolderEntries(db.folder()), (std::vector<std::string>{"records.tdb", "replaced.csv"}));
}

TEST(ExportFile, MissingFolderAnswersNotFound)
{
    OpenDatabase db(ExportImage());
    EXPECT_EQ(ExportCSVFile(db.database(), nullptr, true, db.pathFor("no/such/folder.csv")), kFileNotFoundErr);
    EXPECT_EQ(
        ExportQRFFile(db.database(), nullptr, true, db.pathFor("no/such/folder.qrf"), kQRF4FileType), kFileNotFoundErr);
}

} // namespace
