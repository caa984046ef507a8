#include "ExchangeTestSupport.h"
#include "RecordObjects.h"

#include "exchange/ExportAddition.h"
#include "exchange/Import.h"
#include "exchange/QRFCheckText.h"
#include "exchange/QRFFormat.h"
#include "exchange/TSNQRFExporter.h"
#include "portable/MacRoman.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace exchangetest;
using namespace recordobjects;

std::string exportedText(const TSNRecordList& records, const QString& password)
{
    TSNQRFExporter exporter;
    const BlowfishWrapper cipher(password);
    const int kind = TSNQRFExporter::checkForAttachmentInRecords(records);
    exporter.setIsVersion4(kind == TSNQRFExporter::kKindWithAttachments);
    exporter.writeHeaderofType(kind, cipher);
    exporter.writeRecords(records, cipher);
    return exporter.fileData().toStdString();
}

const auto kExporterAlpha = makeType("A1", "Alpha", 7, 2);
const auto kBeta = makeType("B2", "Beta", 9, 0);
const std::string kAlphaLine = "T,7,Alpha,A1,A2,A3,A4,A5,A6,A7,A8,A9,A10,2,";
const std::string kBetaLine = "T,9,Beta,B1,B2,B3,B4,B5,B6,B7,B8,B9,B10,0,";
const std::string kNoLabels(10, ',');

struct GoldenCase {
    const char* name;
    std::function<TSNRecordList()> records;
    std::string expected; // the whole plain text, LF lines
};

class QRFExporterGolden : public ::testing::TestWithParam<GoldenCase> { };

TEST_P(QRFExporterGolden, WritesTheseBytes)
{
    EXPECT_EQ(exportedText(GetParam().records(), QString()), GetParam().expected);
}

const GoldenCase kGoldenCases[] = {
    {"types_A_A_B_A_write_a_type_line_before_records_1_3_and_4",
        [] {
            return TSNRecordList{makeRecord(kExporterAlpha, {"one"}), makeRecord(kExporterAlpha, {"two"}),
                makeRecord(kBeta, {"three"}), makeRecord(kExporterAlpha, {"four"})};
        },
        "Tessarin qRF File -v3.0\nF\n" + kAlphaLine + "\nF,7,one,,,,,,,,,,2," + kNoLabels
            + "Home,,\nF,7,two,,,,,,,,,,2," + kNoLabels + "Home,,\n" + kBetaLine + "\nF,9,three,,,,,,,,,,0," + kNoLabels
            + "Home,,\n" + kAlphaLine + "\nF,7,four,,,,,,,,,,2," + kNoLabels + "Home,,\n"},
    {"plain_values_are_quoted_and_notes_line_breaks_become_vertical_tabs",
        [] {
            return TSNRecordList{makeRecord(kBeta,
                {"me", "pw,1", "say \"hi\"", "b1\nx", "", "", "", "", "", "2020-01-05 00:30:00 +0100"},
                "line1\r\nline2\rline3\nend", QString())};
        },
        "Tessarin qRF File -v3.0\nF\n" + kBetaLine
            + "\nF,9,me,\"pw,1\",\"say \"\"hi\"\"\",b1x,,,,,,2020-01-05 00:30:00 +0100,0," + kNoLabels
            + ",line1\v\vline2\vline3\vend,\n"},
    {"one_attachment_makes_the_whole_file_version_4",
        [] {
            return TSNRecordList{
                makeRecord(kExporterAlpha, {"plain"}), withAttachment(makeRecord(kExporterAlpha, {"x"}), 0xBEEF)};
        },
        "Tessarin qRF File -v4.0\nF\n" + kAlphaLine + "\nF,7,plain,,,,,,,,,,,,,2," + kNoLabels
            + "Home,,\nF,7,x,,,,,,,,,,doc.pdf,KEY0123456789abcdefg,beef,2," + kNoLabels + "Home,,\n"},
    {"a_customised_record_writes_its_own_icon_mask_and_labels",
        [] {
            auto record = makeRecord(kExporterAlpha, {"c"});
            record->setIsCustomised(true);
            const auto& own = record->mRecordCustomType();
            own->setMTypeIconID(10001);
            own->setMTypeMask(5);
            for (int position = 1; position <= TSNType::kFieldCount; ++position)
                own->setField(position, "L" + QString::number(position));
            return TSNRecordList{record};
        },
        "Tessarin qRF File -v3.0\nF\n" + kAlphaLine + "\nF,10001,c,,,,,,,,,,5,L1,L2,L3,L4,L5,L6,L7,L8,L9,L10,Home,,\n"},
    {"a_type_without_icon_writes_24_and_its_name",
        [] { return TSNRecordList{makeRecord(makeType("N", "Nameless icon", std::nullopt, 1), {"v"})}; },
        "Tessarin qRF File -v3.0\nF\nT,24,Nameless icon,N1,N2,N3,N4,N5,N6,N7,N8,N9,N10,1,\nF,,v,,,,,,,,,,1," + kNoLabels
            + "Home,,\n"},
    {"a_record_without_type_is_written_under_unfiled", [] { return TSNRecordList{makeRecord(nullptr, {"u"})}; },
        "Tessarin qRF File -v3.0\nF\nT,24,Unfiled,Field 1,Field 2,Field 3,Field 4,Field 5,Field 6,Field 7,Field "
        "8,Field 9,"
        "Field 10,0,\nF,24,u,,,,,,,,,,0,"
            + kNoLabels + "Home,,\n"},
    {"no_records_give_the_header_alone", [] { return TSNRecordList{}; }, "Tessarin qRF File -v3.0\nF\n"},
};

INSTANTIATE_TEST_SUITE_P(Plain, QRFExporterGolden, ::testing::ValuesIn(kGoldenCases),
    [](const ::testing::TestParamInfo<GoldenCase>& testCase) { return std::string(testCase.param.name); });

// The Mac OS Roman key bytes BlowfishWrapper takes for the password.
std::string macRomanKey(const QString& password)
{
    const auto key = MacRoman::encode(
        std::u16string_view(reinterpret_cast<const char16_t*>(password.utf16()), std::size_t(password.size())));
    EXPECT_TRUE(key.has_value()) << "the test passwords are Mac OS Roman text";
    return key.value_or(std::string());
}

class QRFExporterEnciphered : public ::testing::TestWithParam<const char*> { };

TEST_P(QRFExporterEnciphered, EveryValueIsHexadecimalUnderThePasswordAndEmptyValuesAreNothing)
{
    const QString password = QString::fromUtf8(GetParam());
    const BLOWFISH_CTX key = KeyFor(macRomanKey(password));
    const TSNRecordList records{withAttachment(makeRecord(kExporterAlpha, {"me", "", "p\xC3\xA4ss"}, "a\r\nb"), 0x1A2B),
        makeRecord(kBeta, {}, QString(), QString())};
    const std::vector<std::string> lines = Lines(exportedText(records, password), '\n');
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Tessarin qRF File -v4.0");

    const std::vector<std::string> check = SplitAt(lines[1], ',');
    ASSERT_EQ(check.size(), 2u);
    EXPECT_EQ(check[0], "T");
    EXPECT_EQ(check[1].size(), 96u);
    EXPECT_EQ(Decipher(check[1], key), kTessarinqRFCrib);

    const std::vector<std::string> type = SplitAt(lines[2], ',');
    ASSERT_EQ(type.size(), 15u); // "T", icon, name, ten labels, mask, and the empty text after the last comma
    EXPECT_EQ(type[1], "7");
    EXPECT_EQ(Decipher(type[2], key), "Alpha");
    EXPECT_EQ(Decipher(type[12], key), "A10");
    EXPECT_EQ(type[13], "2");

    const std::vector<std::string> record = SplitAt(lines[3], ',');
    ASSERT_EQ(record.size(), 29u); // "F", icon, 10 values, 3 attachment values, mask, 10 labels, category, notes, ""
    EXPECT_EQ(record[1], "7");
    EXPECT_EQ(Decipher(record[2], key), "me");
    EXPECT_EQ(record[3], "") << "an empty value is a comma alone";
    EXPECT_EQ(Decipher(record[4], key), "p\xC3\xA4ss");
    EXPECT_EQ(Decipher(record[12], key), "doc.pdf");
    EXPECT_EQ(Decipher(record[13], key), "KEY0123456789abcdefg");
    EXPECT_EQ(Decipher(record[14], key), "1a2b");
    EXPECT_EQ(record[15], "2");
    for (int label = 16; label < 26; ++label)
        EXPECT_EQ(record[label], "");
    EXPECT_EQ(Decipher(record[26], key), "Home");
    EXPECT_EQ(Decipher(record[27], key), "a\v\vb");
    EXPECT_EQ(record[28], "") << "a comma follows the notes";

    const std::vector<std::string> second = SplitAt(lines[5], ',');
    ASSERT_EQ(second.size(), 29u);
    for (int value = 2; value < 28; ++value) {
        if (value != 15) {
            EXPECT_EQ(second[value], "") << value;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Passwords, QRFExporterEnciphered, ::testing::Values("secret", "caf\xC3\xA9"),
    [](const ::testing::TestParamInfo<const char*>& testCase) { return std::to_string(testCase.index); });

struct ExportRoundTripCase {
    const char* name;
    bool withAttachment;
    const char* password; // UTF-8
};

class QRFExporterRoundTrip : public ::testing::TestWithParam<ExportRoundTripCase> { };

TEST_P(QRFExporterRoundTrip, TheImporterReadsBackWhatWasWritten)
{
    const ExportRoundTripCase& c = GetParam();
    auto customised = makeRecord(kBeta, {"pw,1", "say \"hi\"", "caf\xC3\xA9 \xC3\xBC"}, "l1\nl2\rl3", "Work");
    customised->setIsCustomised(true);
    customised->mRecordCustomType()->setField(1, QStringLiteral("PIN"));
    customised->mRecordCustomType()->setMTypeIconID(12);
    auto second = makeRecord(kExporterAlpha, {"x"}, QString());
    if (c.withAttachment)
        second = withAttachment(second, 0xBEEF);
    const std::string text = exportedText({customised, second}, QString::fromUtf8(c.password));

    OpenDatabase target(dbimage::Image{});
    AttachmentMap map;
    const std::optional<QString> password =
        *c.password ? std::optional<QString>(QString::fromUtf8(c.password)) : std::nullopt;
    const int kind = GetFileType(text.data(), text.size());
    EXPECT_EQ(kind, c.withAttachment ? kQRF4FileType : kQRF3FileType);
    ASSERT_EQ(
        DoImport(target.database(), text.data(), text.data() + text.size(), kind, password, &map, nullptr), kDBNoErr);

    const std::vector<StoredRecord> records = storedRecords(target.database());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].type, "Beta");
    EXPECT_EQ(records[0].category, "Work");
    EXPECT_EQ(records[0].icon, 12);
    EXPECT_EQ(std::vector<std::string>(records[0].texts.begin(), records[0].texts.begin() + 3),
        (std::vector<std::string>{"pw,1", "say \"hi\"", "caf\xC3\xA9 \xC3\xBC"}));
    EXPECT_EQ(records[0].texts[10], "l1\rl2\rl3");
    ASSERT_EQ(records[0].labels.size(), 10u);
    EXPECT_EQ(records[0].labels[0], "PIN");
    EXPECT_EQ(records[0].labels[9], "B10");

    EXPECT_EQ(records[1].type, "Alpha");
    EXPECT_EQ(records[1].mask, 2);
    EXPECT_EQ(records[1].texts[0], "x");
    EXPECT_TRUE(records[1].labels.empty());
    if (c.withAttachment) {
        EXPECT_EQ(records[1].texts[11], "doc.pdf");
        EXPECT_EQ(records[1].texts[12], "KEY0123456789abcdefg");
        EXPECT_EQ(map.count("beef"), 1u);
    } else {
        EXPECT_EQ(records[1].texts[11], "");
        EXPECT_TRUE(map.empty());
    }
}

const ExportRoundTripCase kExportRoundTrips[] = {
    {"version3_plain", false, ""},
    {"version3_enciphered", false, "secret"},
    {"version4_plain", true, ""},
    {"version4_enciphered_accented", true, "caf\xC3\xA9"},
};

INSTANTIATE_TEST_SUITE_P(Importer, QRFExporterRoundTrip, ::testing::ValuesIn(kExportRoundTrips),
    [](const ::testing::TestParamInfo<ExportRoundTripCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
