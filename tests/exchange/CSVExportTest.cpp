#include "ExchangeTestSupport.h"
#include "ExportFixtures.h"

#include "exchange/CSVExport.h"
#include "exchange/CSVRecordReader.h"
#include "exchange/TextTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace exchangetest;

std::string commas(std::size_t count)
{
    return std::string(count, ',');
}

const std::string kHeader = "Tessarin Export File\r\n";

// Lines end with CR LF, and so does each line break inside a quoted value.
TEST(CSVFileGolden, EveryRecordAsThirteenValues)
{
    OpenDatabase db(ExportImage());
    const std::string path = db.pathFor("export.csv");
    ASSERT_EQ(ExportCSVFile(db.database(), nullptr, true, path), kDBNoErr);
    const std::string written = ReadWholeFile(path);
    EXPECT_EQ(written,
        kHeader + "Alpha,me,\"pw,1\"," + commas(7) + "\"January 05,2020\",\"line1\r\nline2\",Home\r\n"
            + "Beta,\"b1\r\nx\",\"say \"\"hi\"\"\"," + commas(7)
            + "xyz,,Unfiled\r\n" // a date that is no date, no notes
            + "Alpha,x," + commas(8) + "\"December 31,2021\",,Home\r\n" //
            + "Unfiled,z," + commas(8) + ",,Home\r\n");
    WriteFuzzSeed("csv_reader", "export", written);
}

TEST(CSVFileGolden, NoRecordsGivesTheHeaderAlone)
{
    OpenDatabase db(ExportImage());
    const std::string path = db.pathFor("none.csv");
    const std::vector<std::uint16_t> none;
    ASSERT_EQ(ExportCSVFile(db.database(), &none, false, path), kDBNoErr);
    EXPECT_EQ(ReadWholeFile(path), kHeader);
    ASSERT_EQ(ExportCSVFile(db.database(), nullptr, false, path), kDBNoErr);
    EXPECT_EQ(ReadWholeFile(path), kHeader);
}

// Reads every record line of a text as the import does.
std::vector<TessarinRecordLine> readBack(const std::string& text)
{
    const ExactText exact(text);
    std::vector<TessarinRecordLine> records;
    const char* position = exact.begin();
    while (!IsEndOfText(SkipReturns(position, exact.end()), exact.end())) {
        TessarinRecordLine line;
        const char* after = ProcessTessarinRecord(position, exact.end(), &line);
        EXPECT_GT(after, position) << "no progress";
        if (after <= position)
            break;
        position = after;
        // The header with nothing after it reads as a line without values.
        if (!line.values.empty())
            records.push_back(line);
    }
    return records;
}

TEST(CSVReader, ReadsEachExportedLineBackToItsValues)
{
    OpenDatabase db(ExportImage());
    const std::string path = db.pathFor("export.csv");
    ASSERT_EQ(ExportCSVFile(db.database(), nullptr, true, path), kDBNoErr);
    const std::vector<TessarinRecordLine> records = readBack(ReadWholeFile(path));
    using Values = std::vector<std::string>;
    const std::vector<std::pair<Values, std::string>> expected = {
        {{"Alpha", "me", "pw,1", "", "", "", "", "", "", "", "January 05,2020", "line1\rline2"}, "Home"},
        {{"Beta", "b1\rx", "say \"hi\"", "", "", "", "", "", "", "", "xyz", ""}, "Unfiled"},
        {{"Alpha", "x", "", "", "", "", "", "", "", "", "December 31,2021", ""}, "Home"},
        {{"Unfiled", "z", "", "", "", "", "", "", "", "", "", ""}, "Home"},
    };
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(records[i].values, expected[i].first) << "record " << i;
        EXPECT_EQ(records[i].category, expected[i].second) << "record " << i;
    }
}

TEST(CSVReader, FifteenValuesSpillIntoAFurtherRecord)
{
    const std::string text = kHeader + "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\r\n16,17\n";
    WriteFuzzSeed("csv_reader", "fifteen_values", text);
    const std::vector<TessarinRecordLine> records = readBack(text);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(
        records[0].values, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
    EXPECT_EQ(records[0].category, "13");
    EXPECT_EQ(records[1].values, (std::vector<std::string>{"14", "15"}));
    EXPECT_FALSE(records[1].category.has_value());
    EXPECT_EQ(records[2].values, (std::vector<std::string>{"16", "17"}));
}

TEST(CSVReader, SkipsTheHeadersItKnows)
{
    for (const std::string& text : {std::string("Tessarin qRF File -v1.0\rF\ra,b\r"), std::string("a,b")}) {
        const std::vector<TessarinRecordLine> records = readBack(text);
        ASSERT_EQ(records.size(), 1u) << text;
        EXPECT_EQ(records[0].values, (std::vector<std::string>{"a", "b"}));
    }
    EXPECT_TRUE(readBack(kHeader).empty());
    EXPECT_TRUE(readBack(kHeader + "\r\n\r\n").empty());
}

TEST(CSVFileGolden, LongValuesLeaveWhole)
{
    const std::string note(20000, 'n');
    const std::string field(5000, 'f');
    dbimage::Image image = ExportImage();
    image.items.resize(kFirstRecordIndex);
    image.items.push_back(
        ExportRecord(0x55, kTypeA, kHome, 7, 0, {field + ",", "", "", "", "", "", "", "", "", "", note + "\r" + note}));
    OpenDatabase db(image);
    const std::string path = db.pathFor("long.csv");
    ASSERT_EQ(ExportCSVFile(db.database(), nullptr, true, path), kDBNoErr);
    const std::vector<TessarinRecordLine> records = readBack(ReadWholeFile(path));
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].values.size(), 12u);
    EXPECT_EQ(records[0].values[1], field + ",");
    EXPECT_EQ(records[0].values[11], note + "\r" + note);
}

} // namespace
