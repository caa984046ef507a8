#include "ExchangeTestSupport.h"
#include "ExportFixtures.h"

#include "exchange/FieldWriters.h"
#include "exchange/QRFRecordReader.h"
#include "exchange/QRFWriter.h"
#include "exchange/TextTokenizer.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace exchangetest;
using Texts = std::vector<std::string>;

// An entry as the test expects it.
struct Entry {
    bool isType = false;
    std::uint16_t icon = 0;
    std::uint16_t mask = 0;
    Texts values;
    Texts labels;
    std::string category;
    Texts attachment;
};

bool operator==(const Entry& a, const ImportEntry& b)
{
    return a.isType == b.isType && a.icon == b.icon && a.mask == b.mask && a.values == b.values && a.labels == b.labels
        && a.category == b.category && a.attachment == b.attachment;
}

std::ostream& operator<<(std::ostream& out, const Texts& texts)
{
    out << "{";
    for (const std::string& text : texts)
        out << "\"" << text << "\" ";
    return out << "}";
}

std::string describe(const ImportEntry& entry)
{
    std::ostringstream out;
    out << (entry.isType ? "T" : "F") << " icon " << entry.icon << " mask " << entry.mask << " values " << entry.values
        << " labels " << entry.labels << " category \"" << entry.category << "\" attachment " << entry.attachment;
    return out.str();
}

using RecordReaderCall = std::function<const char*(const char*, const char*, const BLOWFISH_CTX*, ImportEntry*)>;

// Reads every entry of the text.
void expectEntries(const std::string& text, const RecordReaderCall& read, const BLOWFISH_CTX* cipher,
    const std::vector<Entry>& expected)
{
    const ExactText exact(text);
    ImportEntry entry;
    std::size_t count = 0;
    for (const char* position = exact.begin(); !IsEndOfText(SkipReturns(position, exact.end()), exact.end());) {
        const char* after = read(position, exact.end(), cipher, &entry);
        ASSERT_GT(after, position);
        position = after;
        ASSERT_LT(count, expected.size()) << "one entry too many: " << describe(entry);
        EXPECT_TRUE(expected[count] == entry) << "entry " << count << ": " << describe(entry);
        ++count;
    }
    EXPECT_EQ(count, expected.size());
}

Texts blanks(std::size_t count)
{
    return Texts(count, "");
}

Texts concat(Texts first, const Texts& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The fixture's entries as the version 3.0 or 4.0 reader gives them back.
std::vector<Entry> fixtureEntries(bool version4, bool enciphered)
{
    const Texts noAttachment = version4 ? blanks(3) : Texts();
    const Entry typeA{true, 7, 2, concat({"Alpha", "User", "Pass"}, blanks(8)), {}, "", {}};
    const Entry typeB{true, 9, 0, concat({"Beta"}, blanks(10)), {}, "", {}};
    const Entry unfiled{true, 24, 0, concat({"Unfiled"}, blanks(10)), {}, "", {}};
    return {
        typeA,
        {false, 7, 2, concat(concat({"me", "pw,1"}, blanks(7)), {"January 05,2020", "line1\rline2"}),
            concat({"PIN"}, blanks(9)), "Home", noAttachment},
        typeB,
        // Plain values leave the LF out; enciphered ones keep it.
        {false, 9, 0, concat({enciphered ? "b1\nx" : "b1x", "say \"hi\""}, blanks(9)), blanks(10), "Unfiled",
            noAttachment},
        typeA,
        {false, 7, 2, concat(concat({"x"}, blanks(8)), {"December 31,2021", ""}), blanks(10), "Home",
            version4 ? Texts{"doc.pdf", "KEY0123456789abcdefg", "beef"} : Texts()},
        unfiled,
        {false, 5, 1, concat({"z"}, blanks(10)), blanks(10), "Home", noAttachment},
    };
}

struct ReaderRoundTripCase {
    const char* name;
    int kind;
    std::string password;
};

class QRFRoundTrip : public ::testing::TestWithParam<ReaderRoundTripCase> { };

TEST_P(QRFRoundTrip, ReaderGivesBackWhatTheWriterWrote)
{
    const ReaderRoundTripCase& c = GetParam();
    OpenDatabase db(ExportImage(c.password));
    const std::string path = db.pathFor("round.qrf");
    ASSERT_EQ(ExportQRFFile(db.database(), nullptr, true, path, c.kind), kDBNoErr);
    const std::string text = ReadWholeFile(path);
    const BLOWFISH_CTX key = KeyFor(c.password);
    const bool version4 = c.kind == kQRF4FileType;
    expectEntries(text, version4 ? RecordReaderCall(GetNextQRFRecordV4) : RecordReaderCall(GetNextQRFRecordV3),
        c.password.empty() ? nullptr : &key, fixtureEntries(version4, !c.password.empty()));
    WriteFuzzSeed("qrf_info", c.name, text);
}

const ReaderRoundTripCase kReaderRoundTrips[] = {
    {"version4_plain", kQRF4FileType, ""},
    {"version4_protected", kQRF4FileType, "round trip"},
    {"version3_plain", kQRF3FileType, ""},
    {"version3_protected", kQRF3FileType, "round trip"},
};

INSTANTIATE_TEST_SUITE_P(Writers, QRFRoundTrip, ::testing::ValuesIn(kReaderRoundTrips),
    [](const ::testing::TestParamInfo<ReaderRoundTripCase>& testCase) { return std::string(testCase.param.name); });

TEST(QRFRoundTripLong, LongNotesAndFieldsComeBackWhole)
{
    const std::string note = std::string(20000, 'n') + "\r" + std::string(100, 'm');
    const std::string field(5000, 'f');
    for (const std::string password : {"", "long"}) {
        dbimage::Image image = ExportImage(password);
        image.items.resize(kFirstRecordIndex);
        image.items.push_back(
            ExportRecord(0x55, kTypeA, kHome, 7, 0, {field + ",", "", "", "", "", "", "", "", "", "", note}));
        OpenDatabase db(image);
        const std::string path = db.pathFor("long.qrf");
        ASSERT_EQ(ExportQRFFile(db.database(), nullptr, true, path, kQRF4FileType), kDBNoErr);
        const BLOWFISH_CTX key = KeyFor(password);
        expectEntries(ReadWholeFile(path), GetNextQRFRecordV4, password.empty() ? nullptr : &key,
            {{true, 7, 2, concat({"Alpha", "User", "Pass"}, blanks(8)), {}, "", {}},
                {false, 7, 0, concat(concat({field + ","}, blanks(9)), {note}), blanks(10), "Home", blanks(3)}});
    }
}

// Texts of the older versions, written here as those versions laid them out.
struct VersionCase {
    const char* name;
    RecordReaderCall read;
    std::string text;
    std::vector<Entry> entries;
};

class QRFVersionTable : public ::testing::TestWithParam<VersionCase> { };

TEST_P(QRFVersionTable, ReadsTheLayoutOfTheVersion)
{
    expectEntries(GetParam().text, GetParam().read, nullptr, GetParam().entries);
    WriteFuzzSeed("tokenizer", GetParam().name, GetParam().text);
}

const VersionCase kReaderVersions[] = {
    {"version1_notes_after_six_fields", GetNextQRFRecord,
        "Tessarin qRF File -v1.0\rF\rT,3,Bank,Account,PIN,,,,,ignored\rF,3,a,b,c,d,e,f,the notes,ignored\r"
        "F,3,a,b\r",
        {{true, 3, 0, {"Bank", "Account", "PIN", "", "", "", ""}, {}, "", {}},
            {false, 3, 0, concat(concat({"a", "b", "c", "d", "e", "f"}, blanks(4)), {"the notes"}), {}, "", {}},
            {false, 3, 0, {"a", "b"}, {}, "", {}}}},
    {"version2_mask_labels_category", GetNextQRFRecordV2,
        "Tessarin qRF File -v2.0\nF\nT,4,Card,Number,,,,,,6,ignored\n"
        "F,4,1234,b,c,d,e,f,5,L1,L2,,,,,Work,\"two\rlines\"\n",
        {{true, 4, 6, {"Card", "Number", "", "", "", "", ""}, {}, "", {}},
            {false, 4, 5, concat(concat({"1234", "b", "c", "d", "e", "f"}, blanks(4)), {"two\rlines"}),
                concat({"L1", "L2"}, blanks(4)), "Work", {}}}},
    {"version3_trims_trailing_blanks", GetNextQRFRecordV3,
        "Tessarin qRF File -v3.0\r\nF\r\nT,1,Name  ,Label \t," + std::string(9, ',')
            + "0,\r\n"
              "F,1,a  ,b,,,,,,,,\"January 05,2020\",0,,,,,,,,,,,Home,notes  \r\n",
        {{true, 1, 0, concat({"Name", "Label"}, blanks(9)), {}, "", {}},
            {false, 1, 0, concat(concat({"a", "b"}, blanks(7)), {"January 05,2020", "notes  "}), blanks(10), "Home",
                {}}}},
    {"version3_keeps_trailing_blanks_in_quotes", GetNextQRFRecordV3,
        "Tessarin qRF File -v3.0\r\nF\r\nF,1,\"a  \",\" b\t\",c ,,,,,,,,0,,,,,,,,,,,Home,notes\r\n",
        {{false, 1, 0, concat(concat({"a  ", " b\t", "c"}, blanks(7)), {"notes"}), blanks(10), "Home", {}}}},
    {"version4_keeps_trailing_blanks", GetNextQRFRecordV4,
        "Tessarin qRF File -v4.0\rF\rT,1,Name  ," + std::string(10, ',')
            + "0,\r"
              "F,1,a  ,b,,,,,,,,,n,k,1f,0,,,,,,,,,,,Home,notes\r",
        {{true, 1, 0, concat({"Name  "}, blanks(10)), {}, "", {}},
            {false, 1, 0, concat(concat({"a  ", "b"}, blanks(8)), {"notes"}), blanks(10), "Home", {"n", "k", "1f"}}}},
    {"comma_after_notes_reads_the_same", GetNextQRFRecordV4,
        "Tessarin qRF File -v4.0\rF\rF,1,a,,,,,,,,,,,,,0,,,,,,,,,,,Home,notes,\rF,1,a,,,,,,,,,,,,,0,,,,,,,,,,,Home,"
        "notes\r",
        {{false, 1, 0, concat(concat({"a"}, blanks(9)), {"notes"}), blanks(10), "Home", blanks(3)},
            {false, 1, 0, concat(concat({"a"}, blanks(9)), {"notes"}), blanks(10), "Home", blanks(3)}}},
    {"record_before_any_type_line", GetNextQRFRecordV3,
        "Tessarin qRF File -v3.0\rF\rF,2,Bank,f1,f2,f3,f4,f5,f6,f7,f8,\"May 01,2001\",0,,,,,,,,,,,,notes\r",
        {{false, 2, 0, {"Bank", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "May 01,2001", "notes"}, blanks(10), "",
            {}}}},
    {"line_ending_in_the_fields", GetNextQRFRecordV4, "Tessarin qRF File -v4.0\rF\rF,1,a,b\rF\r",
        {{false, 1, 0, {"a", "b"}, {}, "", {}}, {false, 0, 0, {}, {}, "", {}}}},
};

INSTANTIATE_TEST_SUITE_P(Versions, QRFVersionTable, ::testing::ValuesIn(kReaderVersions),
    [](const ::testing::TestParamInfo<VersionCase>& testCase) { return std::string(testCase.param.name); });

TEST(QRFRecordReader, DecipheredNotesTurnVerticalTabsIntoLineBreaks)
{
    const BLOWFISH_CTX key = KeyFor("vt");
    std::string line = "F,1,";
    for (int i = 0; i < 10; ++i) {
        WriteFieldString(line, &key, i == 0 ? "a\vb" : "");
        line += ",";
    }
    line += "0,";
    for (int i = 0; i < 11; ++i) {
        WriteFieldString(line, &key, "");
        line += ",";
    }
    WriteFieldString(line, &key, "one\vtwo\n");
    expectEntries(line + "\n", GetNextQRFRecordV3, &key,
        {{false, 1, 0, concat(concat({"a\vb"}, blanks(9)), {"one\rtwo"}), blanks(10), "", {}}});
}

} // namespace
