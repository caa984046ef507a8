#include "ExchangeTestSupport.h"
#include "ImportTestSupport.h"

#include "exchange/ImportedRecordBatches.h"

#include "portable/SecretBuffer.h"
#include "portable/StringTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace exchangetest;

constexpr std::size_t kBatch = ImportedRecordBatches::kBatchRecords;

// Every item of the table as "<kind> <body string 0>", in table order, read by deciphering it.
std::vector<std::string> tableItems(const CTessarinDatabase& database)
{
    std::vector<std::string> items;
    SecretBuffer room;
    DBRecord* item = nullptr;
    for (std::uint16_t cursor = 0; database.GetNextRecord(&cursor, &item); ++cursor) {
        const ReadableBody readable(database, item, room);
        StringWalker strings = readable.strings();
        std::string_view name;
        strings.next(&name);
        items.push_back(std::to_string(+item->kind) + " " + std::string(name));
    }
    return items;
}

// A comma-separated import of records over several batches, whose new types and categories come in the middle of
// batches: the table holds each new type, then each new category, before the first record that names it, and every
// record in the order of its line, as storing each record at once puts them. In a protected file, with and without
// the clear bodies kept for reading the records back.
class ImportInBatchesTest : public ::testing::TestWithParam<bool> { };

TEST_P(ImportInBatchesTest, TheTableHoldsTheItemsInTheOrderTheLinesMadeThem)
{
    dbimage::Image image;
    image.password = "secret";
    OpenDatabase target(image);
    CTessarinDatabase& database = target.database();

    std::string text = "Tessarin Export File\r";
    std::vector<std::string> expected;
    std::set<std::string> types;
    std::set<std::string> categories;
    const std::size_t count = 3 * kBatch + 7;
    for (std::size_t i = 0; i < count; ++i) {
        // New names now and then, at and away from the batches' bounds; old ones in between.
        const std::string type = "Type " + std::to_string(i % 997 == 5 || i == kBatch ? i : i % 3);
        const std::string category = "Category " + std::to_string(i % 700 == 3 || i == 2 * kBatch - 1 ? i : i % 2);
        const std::string name = "record " + std::to_string(i);
        text += type + "," + name + ",,,,,,,,,,notes," + category + "\r";
        if (types.insert(type).second)
            expected.push_back(std::to_string(kDBKindType) + " " + type);
        if (categories.insert(category).second)
            expected.push_back(std::to_string(kDBKindCategory) + " " + category);
        expected.push_back(std::to_string(kDBKindRecord) + " " + name);
    }

    std::vector<std::string> whileKept;
    if (GetParam()) {
        const CTessarinDatabase::ClearBodiesKept kept(database);
        ASSERT_EQ(ImportText(database, text, kTessarinExportFileType), kDBNoErr);
        whileKept = tableItems(database);
    } else {
        ASSERT_EQ(ImportText(database, text, kTessarinExportFileType), kDBNoErr);
    }
    const std::vector<std::string> items = tableItems(database);
    EXPECT_EQ(items, expected);
    if (GetParam()) {
        EXPECT_EQ(whileKept, items);
    }
    const std::vector<StoredRecord> records = storedRecords(database);
    ASSERT_EQ(records.size(), count);
    EXPECT_EQ(records[kBatch + 1].texts[10], "notes");

    // Saved and opened again, the file holds the same.
    ASSERT_EQ(database.SaveDatabase(), kDBNoErr);
    CTessarinDatabase again(database.FilePath());
    ASSERT_EQ(again.LoadDatabase(true), kDBNoErr);
    ASSERT_TRUE(again.CheckPassword("secret", true));
    EXPECT_EQ(tableItems(again), expected);
}

INSTANTIATE_TEST_SUITE_P(ClearBodies, ImportInBatchesTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& testCase) { return std::string(testCase.param ? "kept" : "notKept"); });

// A record block the table refuses: the records before it are stored and their attachment ids entered, it and every
// record after it stay out, and the import is told at the next record it hands over or at the flush.
TEST(ImportedRecordBatches, ARefusedRecordStopsTheStoringThere)
{
    OpenDatabase target(dbimage::Image{});
    CTessarinDatabase& database = target.database();
    const auto record = [](const std::string& name) {
        UniqueHandle block = CTessarinDatabase::NewEmptyRecord(kDBKindRecord);
        EXPECT_TRUE(STReplaceString(block.get(), kDBItemHeaderSize, 0, name.c_str()));
        return block;
    };
    std::map<std::string, std::string> attachments;
    ImportedRecordBatches batches(database, &attachments);
    const std::size_t refusedAt = kBatch + 10;
    OSErr status = kDBNoErr;
    for (std::size_t i = 0; i < 3 * kBatch && status == kDBNoErr; ++i) {
        // A block too small to be an item.
        UniqueHandle block = i == refusedAt ? UniqueHandle(NewHandle(8)) : record("r" + std::to_string(i));
        status = batches.add(std::move(block), std::pair<std::string, std::string>("old" + std::to_string(i), "new"));
    }
    // Told once the batch holding it was stored, when the third batch was handed over.
    EXPECT_EQ(status, kDBMemFullErr);
    EXPECT_EQ(batches.flush(), kDBMemFullErr);
    EXPECT_EQ(database.GetRecordCount(), refusedAt);
    EXPECT_EQ(attachments.size(), refusedAt);
    EXPECT_TRUE(attachments.contains("old" + std::to_string(refusedAt - 1)));
    EXPECT_FALSE(attachments.contains("old" + std::to_string(refusedAt)));
    EXPECT_EQ(tableItems(database).back(), std::to_string(kDBKindRecord) + " r" + std::to_string(refusedAt - 1));
}

} // namespace
