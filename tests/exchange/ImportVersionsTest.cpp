// qRF texts of every version and the name lists of one import, checked on what the import stores (the readers alone
// are checked in QRFRecordReaderTest).

#include "ExchangeTestSupport.h"
#include "ImportTestSupport.h"

#include "exchange/Import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace exchangetest;

class ImportVersions : public ::testing::TestWithParam<ImportCase> { };

TEST_P(ImportVersions, StoresTheLayoutOfTheVersion)
{
    ExpectImport(GetParam());
}

const ImportCase kVersions[] = {
    {"version1_notes_after_six_fields", kQRF1FileType,
        "Tessarin qRF File -v1.0\rF\rT,3,Bank,Account,PIN,,,,\rF,3,a,b,c,d,e,f,the notes\r",
        {{"Bank", "Unfiled", {"a", "b", "c", "d", "e", "f", "", "", "", kImportDate, "the notes"}, {}, 3, 0}}},
    {"version2_mask_labels_category_notes", kQRF2FileType,
        "Tessarin qRF File -v2.0\nF\nT,4,Card,Number,,,,,,6\nF,4,1234,b,c,d,e,f,5,L1,L2,,,,,Work,\"two\rlines\"\n",
        {{"Card", "Work", {"1234", "b", "c", "d", "e", "f", "", "", "", kImportDate, "two\rlines"}, {"L1", "L2"}, 4,
            5}}},
    {"version3_trims_trailing_blanks", kQRF3FileType,
        "Tessarin qRF File -v3.0\r\nF\r\nT,1,Name  ,Label \t,,,,,,,,,,0,\r\n"
        "F,1,a  ,b,,,,,,,,\"January 05,2020\",0,,,,,,,,,,,Home,notes  \r\n",
        {{"Name", "Home", {"a", "b", "", "", "", "", "", "", "", Midnight(2020, 1, 5), "notes  "}}}},
    {"version4_keeps_trailing_blanks", kQRF4FileType,
        "Tessarin qRF File -v4.0\rF\rT,1,Name  ,,,,,,,,,,,0,\rF,1,a  ,b,,,,,,,,,n,k,1f,0,,,,,,,,,,,Home,notes\r",
        {{"Name  ", "Home", {"a  ", "b", "", "", "", "", "", "", "", kImportDate, "notes", "n", "k"}}}},
    // Without a type line the first field names the type, and the rest move one field forward: the tenth field is
    // read as the date into Field 9 and the notes land in Field 10.
    {"record_before_any_type_line", kQRF3FileType,
        "Tessarin qRF File -v3.0\rF\rF,2,Bank,f1,f2,f3,f4,f5,f6,f7,f8,\"May 01,2001\",0,,,,,,,,,,,,notes\r",
        {{"Bank", "Unfiled", {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", Midnight(2001, 5, 1), "notes"}, {}, 24,
            0}}},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, ImportVersions, ::testing::ValuesIn(kVersions),
    [](const ::testing::TestParamInfo<ImportCase>& testCase) { return std::string(testCase.param.name); });

// The name list takes each record's first value in qRF 2.0 to 4.0 and the second elsewhere (the first names the
// type there); a value that is no UTF-8 gives no name.
TEST(ImportNameList, TakesTheValueThatNamesEachRecord)
{
    struct Case {
        int kind;
        std::string text;
        QStringList names;
    };
    const Case cases[] = {
        {kQRF4FileType,
            "Tessarin qRF File -v4.0\rF\rT,1,Bank,,,,,,,,,,,0,\rF,1,first,x\rF,1,\xFF,y\rF,1,caf\xC3\xA9,z\r",
            {QStringLiteral("first"), QString::fromUtf8("caf\xC3\xA9")}},
        {kQRF1FileType, "Tessarin qRF File -v1.0\rF\rT,1,Bank,,,,,,\rF,1,first,second,c,d,e,f,notes\r",
            {QStringLiteral("second")}},
        {kTessarinExportFileType, "Tessarin Export File\rBank,first,,,,,,,,,,n,Home\rBank\r",
            {QStringLiteral("first")}},
        // Bytes that are no UTF-8 give no name; a leading byte order mark stays in the name, as in the record.
        {kTessarinExportFileType,
            "Tessarin Export File\rBank,\xC3\xA9t\xE9,,,,,,,,,,n\rBank,\xEF\xBB\xBFmarked,,,,,,,,,,n\r"
            "Bank,\xE2\x82\xAC,,,,,,,,,,n\rBank,\xED\xA0\x80,,,,,,,,,,n\r",
            {QStringLiteral("\uFEFFmarked"), QString::fromUtf8("\xE2\x82\xAC")}},
    };
    for (const Case& c : cases) {
        OpenDatabase target(dbimage::Image{});
        QStringList names;
        EXPECT_EQ(ImportText(target.database(), c.text, c.kind, std::nullopt, nullptr, &names), kDBNoErr) << c.kind;
        EXPECT_EQ(names, c.names) << c.kind;
    }
}

// Types and categories already in the file are found by exact name (live ones only); those an import makes are made
// once, however many records name them.
TEST(ImportTypeAndCategoryNames, FoundInTheFileOrMadeOnce)
{
    dbimage::Image image;
    dbimage::Item bank = dbimage::Type("Bank");
    bank.uid = {1, 2, 3, 4, 5, 6, 7, 1};
    dbimage::Item goneType = dbimage::Type("Gone");
    goneType.attributes = kDBAttrDeletedAndEdited;
    dbimage::Item home = dbimage::Category("Home");
    home.uid = {1, 2, 3, 4, 5, 6, 7, 2};
    dbimage::Item work = dbimage::Category("Work");
    work.attributes = kDBAttrDeletedAndEdited;
    image.items = {bank, goneType, home, work};
    OpenDatabase target(image);
    const std::string text =
        "Tessarin Export File\r"
        "Bank,a,,,,,,,,,,,Home\rGone,b,,,,,,,,,,,Work\rGone,c,,,,,,,,,,,Work\rbank,d,,,,,,,,,,,Home\r";
    ASSERT_EQ(ImportText(target.database(), text, kTessarinExportFileType), kDBNoErr);

    const Texts types = TypeNames(target.database());
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0], "Bank=0102030405060701");
    EXPECT_EQ(types[1].substr(0, 5), "Gone=");
    EXPECT_EQ(types[2].substr(0, 5), "bank=");
    EXPECT_EQ(CategoryNames(target.database()), (Texts{"Home", "Work"}));
    const std::vector<StoredRecord> records = storedRecords(target.database());
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].typeUID, "0102030405060701");
    EXPECT_EQ(records[1].typeUID, records[2].typeUID);
    EXPECT_EQ(records[1].category, "Work");
    EXPECT_EQ(records[3].category, "Home");
}

} // namespace
