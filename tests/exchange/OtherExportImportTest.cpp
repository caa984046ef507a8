// Other password managers' exports, each written here as a small text in the layout its reader takes, imported into
// an empty database and checked on the stored records.

#include "ExchangeTestSupport.h"
#include "ImportTestSupport.h"

#include "exchange/Import.h"
#include "exchange/OtherExportReaders.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace exchangetest;

const std::string kNow = kImportDate;

class OtherExportImport : public ::testing::TestWithParam<ImportCase> { };

TEST_P(OtherExportImport, StoresWhatTheExportHolds)
{
    ExpectImport(GetParam());
}

const std::string k1PasswordColumns = "Title\tUsername\tPassword\tURL\tNotes\r\n";

const ImportCase kTypicalResults[] = {
    {"cryptinfo_three_values_and_a_note", kCryptInfoFileType,
        "CryptInfo Export\r\nMy Bank\r\nUser: a1\r\nPassword:  a2 \r\nURL: a3\r\nNote: the note\r\n",
        {{"Unfiled", "Unfiled", {"a1", "a2", "a3", "", "", kNow, "the note"}}}},
    {"topsecret_three_values", kTopSecretFileType, "x,y,z\r\n", {{"z", "Unfiled", {"x", "", "", "", "", kNow, "y"}}}},
    {"yaps_eight_values", kYAPSFileType, "#Yaps Data\r\n#a1,a2,a3,a4,a5,a6,05-Mar-04,a8\r\n",
        {{"a1", "Unfiled", {"a2", "a3", "a4", "a5", "a6", "", Midnight(2004, 3, 5), "a8"}}}},
    {"mobilesafe_four_values", kMobileSafeFileType,
        "Mobile AM Export:\r\nMy Bank\r\nUser: a1\r\nPassword: a2\r\nSince: 05-Mar-04\r\nNote: a4\r\n",
        {{"Unfiled", "Unfiled", {"a1", "a2", Midnight(2004, 3, 5), "a4"}}}},
    {"ewallet_card_type_five_values_and_a_note", kEWalletFileType,
        "Category: Banking\r\n\r\nCard Name: a1\r\nCard Type: Credit Card\r\nNumber: a2\r\nExpiry: a3\r\nPIN: a4\r\n"
        "Bank: a5\r\nNotes: the note\r\n",
        {{"Credit Card", "Unfiled", {"a1", "a2", "a3", "a4", "a5", "", "", "", "", kNow, "the note"}}}},
    {"1password_twelve_values", k1PasswordFileType,
        k1PasswordColumns + "a1\ta2\ta3\ta4\ta5\ta6\ta7\ta8\ta9\ta10\ta11\ta12\r\n",
        {{"Unfiled", "1Password", {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", kNow, "a10\ta11\ta12"}}}},
};

INSTANTIATE_TEST_SUITE_P(TypicalResults, OtherExportImport, ::testing::ValuesIn(kTypicalResults),
    [](const ::testing::TestParamInfo<ImportCase>& testCase) { return std::string(testCase.param.name); });

const std::string kLongCardType = std::string(31, 'x') + "\xC3\xA9" + "yyyyyyyy";

const ImportCase kOtherExportEdgeCases[] = {
    {"cryptinfo_continuation_lines_and_two_records", kCryptInfoFileType,
        "CryptInfo Export\nUser: first\nsecond\nPassword: p\nURL: u\nNote: n1\nn2\n\nUser: b\nPassword: q\nNote: m",
        {{"Unfiled", "Unfiled", {"first\rsecond", "p", "u", "", "", kNow, "n1\rn2"}},
            {"Unfiled", "Unfiled", {"b", "q", "", "", "", kNow, "m"}}}},
    {"topsecret_one_value", kTopSecretFileType, "only\r\n  \r\n",
        {{"Unfiled", "Unfiled", {"only", "", "", "", "", kNow, ""}}}},
    {"topsecret_quoted_values_and_more_than_three", kTopSecretFileType, "\"a,b\",y,Bank,dropped\rc,d,Bank",
        {{"Bank", "Unfiled", {"a,b", "", "", "", "", kNow, "y"}},
            {"Bank", "Unfiled", {"c", "", "", "", "", kNow, "d"}}}},
    {"yaps_line_break_keeps_cr", kYAPSFileType,
        "#Yaps Data\r\n#Bank,user,two\r\nlines,a4,a5,a6,05-Mar-04,a8\r\n#Mail,m1\r\n",
        {{"Bank", "Unfiled", {"user", "two\rlines", "a4", "a5", "a6", "", Midnight(2004, 3, 5), "a8"}},
            {"Mail", "Unfiled", {"m1"}}}},
    {"mobilesafe_two_records", kMobileSafeFileType,
        "Mobile AM Export:\nFirst\nUser: a\nwrapped\nPassword: b\nURL: c\n\nSecond: named\nUser: d\nPassword: e\nURL: "
        "f\n",
        // The value read as the date is no date: it stays as it stands (a password must not give way to a time).
        {{"Unfiled", "Unfiled", {"a\rwrapped", "b", "c"}}, {"Unfiled", "Unfiled", {"d", "e", "f"}}}},
    {"ewallet_card_type_cut_to_32_characters", kEWalletFileType,
        "Card Name: c\r\nCard Type: " + kLongCardType + "\r\nNumber: 1\r\nNote: n\r\n",
        {{std::string(31, 'x') + "\xC3\xA9", "Unfiled", {"c", "1", "", "", "", "", "", "", "", kNow, "n"}}}},
    {"ewallet_tenth_value_becomes_the_notes", kEWalletFileType,
        "Card Name: v1\nF2: v2\nF3: v3\nF4: v4\nF5: v5\nF6: v6\nF7: v7\nF8: v8\nF9: v9\nF10: v10\nmore\n\n"
        "Category: Other\nCard Name: next\nLabel 1: passed over\nPIN: 12\nwrapped\n\nCard Notes: last",
        {{"Unfiled", "Unfiled", {"v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9", kNow, "F10: v10\rmore"}},
            {"Unfiled", "Unfiled", {"next", "12\rwrapped", "", "", "", "", "", "", "", kNow, "last"}}}},
    {"1password_hash_ends_a_value", k1PasswordFileType, k1PasswordColumns + "a1\tpa#ss\ta3\r\n",
        {{"Unfiled", "1Password", {"a1", "pa", "", "", "", "", "", "", "", kNow, "#ss\ta3"}}}},
    {"1password_short_lines_keep_their_last_value", k1PasswordFileType,
        k1PasswordColumns + "a1\ta2\r\n\r\nCategory: Cards\r\nb1\t\tb3\r\nc1\tc2",
        {{"Unfiled", "1Password", {"a1", "a2", "", "", "", "", "", "", "", kNow, ""}},
            {"Unfiled", "1Password", {"b1", "", "b3", "", "", "", "", "", "", kNow, ""}},
            {"Unfiled", "1Password", {"c1", "c2", "", "", "", "", "", "", "", kNow, ""}}}},
    {"1password_category_lines_after_the_columns", k1PasswordFileType,
        k1PasswordColumns + "Category: Logins\r\na1\ta2\ta3\ta4\ta5\ta6\ta7\ta8\ta9\ta10\r\n",
        {{"Unfiled", "1Password", {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", kNow, "a10"}}}},
    {"headers_alone_import_nothing", kCryptInfoFileType, "CryptInfo Export\r\n", {}},
    // A record without a single text is passed over, and those after it still come in.
    {"records_without_text_are_passed_over", kYAPSFileType, "#Yaps Data\r#a1,a2\r##\r#b1,b2\r",
        {{"a1", "Unfiled", {"a2"}}, {"b1", "Unfiled", {"b2"}}}},
    {"cryptinfo_record_without_labels_is_passed_over", kCryptInfoFileType,
        "CryptInfo Export\rTitle only\r\rUser: u\rPassword: p\rURL: x\r", {{"Unfiled", "Unfiled", {"u", "p", "x"}}}},
};

INSTANTIATE_TEST_SUITE_P(EdgeCases, OtherExportImport, ::testing::ValuesIn(kOtherExportEdgeCases),
    [](const ::testing::TestParamInfo<ImportCase>& testCase) { return std::string(testCase.param.name); });

// Each export's header-only text imports nothing, and a text ending right after its last value still gives it.
TEST(OtherExportImportEnds, HeaderOnlyTextsImportNothing)
{
    const std::pair<int, std::string> headers[] = {{kCryptInfoFileType, "CryptInfo Export"},
        {kYAPSFileType, "#Yaps Data\r\n#"}, {kMobileSafeFileType, "Mobile AM Export:\n\n"},
        {kEWalletFileType, "Category: Banking\r\n"}, {k1PasswordFileType, k1PasswordColumns},
        {kTopSecretFileType, "\r\n\r\n"}};
    for (const auto& [kind, text] : headers) {
        OpenDatabase target(dbimage::Image{});
        EXPECT_EQ(ImportText(target.database(), text, kind), kDBNoErr) << kind;
        EXPECT_TRUE(storedRecords(target.database()).empty()) << kind;
        EXPECT_TRUE(CategoryNames(target.database()).empty()) << kind;
    }
}

// The name list takes each record's first value after the type name; types named by the exports are made once.
TEST(OtherExportImportNames, NamesAndTypesComeFromTheValues)
{
    OpenDatabase target(dbimage::Image{});
    QStringList names;
    ASSERT_EQ(ImportText(target.database(), "x,y,Bank\ncaf\xC3\xA9,y,Bank\n\xFF,y,Card\n", kTopSecretFileType,
                  std::nullopt, nullptr, &names),
        kDBNoErr);
    EXPECT_EQ(names, (QStringList{QStringLiteral("x"), QString::fromUtf8("caf\xC3\xA9")}));
    const Texts types = TypeNames(target.database());
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].substr(0, 5), "Bank=");
    EXPECT_EQ(types[1].substr(0, 5), "Card=");
    const std::vector<StoredRecord> records = storedRecords(target.database());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].icon, 24);

    ASSERT_EQ(ImportText(target.database(), k1PasswordColumns + "a\tb\r\nc\td\r\n", k1PasswordFileType), kDBNoErr);
    EXPECT_EQ(CategoryNames(target.database()), Texts{"1Password"});
}

// Files: the exports with a first line of their own are read as their kind whatever was chosen; the others as chosen.
TEST(OtherExportImportFiles, KindComesFromTheFirstLineOrTheChoice)
{
    QTemporaryDir folder;
    const auto write = [&](const std::string& name, const std::string& text) {
        const std::string path = folder.path().toStdString() + "/" + name;
        EXPECT_TRUE(dbimage::WriteFileBytes(path, dbimage::Bytes(text.begin(), text.end())));
        return QString::fromStdString(path);
    };
    const QString cryptInfo = write("c.txt", "CryptInfo Export\nUser: u\nPassword: p\nURL: x\n");
    const QString eWallet = write("e.txt", "Card Name: n\nCard Type: Card\nNumber: 1\nExpiry: 2\n");
    OpenDatabase target(dbimage::Image{});
    ASSERT_EQ(ImportFile(target.database(), cryptInfo, kQRF4FileType, std::nullopt, nullptr, nullptr), kDBNoErr);
    ASSERT_EQ(ImportFile(target.database(), eWallet, kEWalletFileType, std::nullopt, nullptr, nullptr), kDBNoErr);
    const std::vector<StoredRecord> records = storedRecords(target.database());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].texts[0], "u");
    EXPECT_EQ(records[1].type, "Card");
    EXPECT_EQ(records[1].texts[0], "n");
}

} // namespace
