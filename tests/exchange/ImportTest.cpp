#include "ExchangeTestSupport.h"
#include "ExportFixtures.h"
#include "ImportTestSupport.h"

#include "exchange/CSVExport.h"
#include "exchange/ExportContext.h"
#include "exchange/FieldWriters.h"
#include "exchange/Import.h"
#include "exchange/QRFWriter.h"

#include "portable/LargeBlock.h"
#include "portable/RandomNumber.h"
#include "portable/RecordDate.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace exchangetest;

struct RoundTripCase {
    const char* name;
    int kind;
    std::string password;
};

class ImportRoundTrip : public ::testing::TestWithParam<RoundTripCase> { };

TEST_P(ImportRoundTrip, RecordsComeBackFieldByField)
{
    const RoundTripCase& c = GetParam();
    OpenDatabase source(ExportImage(c.password));
    const std::string path = source.pathFor("out.qrf");
    ASSERT_EQ(ExportQRFFile(source.database(), nullptr, true, path, c.kind), kDBNoErr);

    OpenDatabase target(dbimage::Image{});
    AttachmentMap map;
    const std::optional<QString> password =
        c.password.empty() ? std::nullopt : std::optional<QString>(QString::fromStdString(c.password));
    ASSERT_EQ(
        ImportFile(target.database(), QString::fromStdString(path), kQRF3FileType, password, &map, nullptr), kDBNoErr);
    const std::vector<StoredRecord> records = storedRecords(target.database());
    ASSERT_EQ(records.size(), 4u);
    const bool version4 = c.kind == kQRF4FileType;
    const bool enciphered = !c.password.empty();

    EXPECT_EQ(records[0].type, "Alpha");
    EXPECT_EQ(records[0].category, "Home");
    EXPECT_EQ(records[0].icon, 7);
    EXPECT_EQ(records[0].mask, 2);
    EXPECT_EQ(
        records[0].texts, Padded({"me", "pw,1", "", "", "", "", "", "", "", Midnight(2020, 1, 5), "line1\rline2"}));
    EXPECT_EQ(records[0].labels, Padded({"PIN"}, 10));

    EXPECT_EQ(records[1].type, "Beta");
    EXPECT_EQ(records[1].category, "Unfiled");
    EXPECT_EQ(records[1].texts[0], enciphered ? "b1\nx" : "b1x");
    EXPECT_EQ(records[1].texts[1], "say \"hi\"");
    EXPECT_TRUE(records[1].labels.empty());
    // A date that was no date comes back as the time of the import: a stored date all the same.
    MediumStyleDate date;
    EXPECT_TRUE(ParseRecordDate(records[1].texts[9].c_str(), &date)) << records[1].texts[9];

    EXPECT_EQ(records[2].texts[9], Midnight(2021, 12, 31));
    if (version4) {
        EXPECT_EQ(records[2].texts[11], "doc.pdf");
        EXPECT_EQ(records[2].texts[12], "KEY0123456789abcdefg");
        EXPECT_NE(records[2].number, 0u);
        EXPECT_NE(records[2].number, 0xBEEFu);
        char newID[16];
        std::snprintf(newID, sizeof newID, "%x", records[2].number);
        EXPECT_EQ(map, (AttachmentMap{{"beef", newID}}));
    } else {
        EXPECT_EQ(records[2].texts[11], "");
        EXPECT_TRUE(map.empty());
    }

    EXPECT_EQ(records[3].type, "Unfiled");
    EXPECT_EQ(records[3].typeUID, "0000000000000000");
    EXPECT_EQ(records[3].icon, 5);
    EXPECT_EQ(records[3].mask, 1);
    EXPECT_EQ(TypeNames(target.database()), (Texts{"Alpha=" + records[0].typeUID, "Beta=" + records[1].typeUID}));
}

const RoundTripCase kRoundTrips[] = {
    {"version4_plain", kQRF4FileType, ""},
    {"version4_protected", kQRF4FileType, "round trip"},
    {"version3_protected", kQRF3FileType, "round trip"},
};

INSTANTIATE_TEST_SUITE_P(Writers, ImportRoundTrip, ::testing::ValuesIn(kRoundTrips),
    [](const ::testing::TestParamInfo<RoundTripCase>& testCase) { return std::string(testCase.param.name); });

TEST(ImportRoundTripLong, TwentyThousandByteNoteComesBackWhole)
{
    const std::string note = std::string(20000, 'n') + "\r" + "caf\xC3\xA9";
    for (const std::string password : {"", "long"}) {
        dbimage::Image image = ExportImage(password);
        image.items.resize(kFirstRecordIndex);
        image.items.push_back(
            ExportRecord(0x55, kTypeA, kHome, 7, 0, {"a,\"b\"\rc", "", "", "", "", "", "", "", "", "", note}));
        OpenDatabase source(image);
        const std::string path = source.pathFor("long.qrf");
        ASSERT_EQ(ExportQRFFile(source.database(), nullptr, true, path, kQRF4FileType), kDBNoErr);
        OpenDatabase target(dbimage::Image{});
        const std::optional<QString> key =
            password.empty() ? std::nullopt : std::optional<QString>(QString::fromStdString(password));
        ASSERT_EQ(ImportFile(target.database(), QString::fromStdString(path), kQRF4FileType, key, nullptr, nullptr),
            kDBNoErr);
        const std::vector<StoredRecord> records = storedRecords(target.database());
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].texts[0], "a,\"b\"\rc");
        EXPECT_EQ(records[0].texts[10], note);
    }
}

TEST(ImportPasteboard, CopiedRecordsPasteBack)
{
    OpenDatabase source(ExportImage("any"));
    std::string block;
    ASSERT_EQ(ExportQRFRecords(source.database(), {kFirstRecordIndex, kFirstRecordIndex + 1}, block, kQRF3FileType),
        kDBNoErr);
    OpenDatabase target(dbimage::Image{});
    ASSERT_EQ(ImportQRFClipboard(target.database(), block), kDBNoErr);
    const std::vector<StoredRecord> records = storedRecords(target.database());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].texts[1], "pw,1");
    EXPECT_EQ(records[1].type, "Beta");

    std::string version4;
    ASSERT_EQ(ExportQRFRecords(source.database(), {kFirstRecordIndex}, version4, kQRF4FileType), kDBNoErr);
    EXPECT_EQ(ImportQRFClipboard(target.database(), version4), kPastedTextNotQRFErr);
    EXPECT_EQ(ImportQRFClipboard(target.database(), "a,b,c"), kPastedTextNotQRFErr);
    EXPECT_EQ(storedRecords(target.database()).size(), 2u);
}

TEST(ImportCSV, CommaSeparatedExportComesBack)
{
    OpenDatabase source(ExportImage());
    const std::string path = source.pathFor("out.csv");
    ASSERT_EQ(ExportCSVFile(source.database(), nullptr, true, path), kDBNoErr);
    OpenDatabase target(dbimage::Image{});
    ASSERT_EQ(
        ImportFile(target.database(), QString::fromStdString(path), kQRF4FileType, std::nullopt, nullptr, nullptr),
        kDBNoErr);
    const std::vector<StoredRecord> records = storedRecords(target.database());
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].type, "Alpha");
    EXPECT_EQ(records[0].category, "Home");
    EXPECT_EQ(
        records[0].texts, Padded({"me", "pw,1", "", "", "", "", "", "", "", Midnight(2020, 1, 5), "line1\rline2"}));
    // Labels, masks, icons and attachments do not travel through the comma-separated export.
    EXPECT_TRUE(records[0].labels.empty());
    EXPECT_EQ(records[0].icon, 24);
    EXPECT_EQ(records[2].texts[11], "");
    EXPECT_EQ(records[3].typeUID, "0000000000000000");
}

const std::string kV4 = "Tessarin qRF File -v4.0\rF\r";
const std::string kTypeTail = std::string(10, ',') + "0,\r";
std::string recordLine(
    const std::string& first, const std::string& attachment = ",,,", const std::string& category = "")
{
    return "F,1," + first + std::string(10, ',') + attachment + "0," + std::string(10, ',') + category + ",notes\r";
}

struct EdgeCase {
    const char* name;
    std::function<void(CTessarinDatabase&)> prepare; // before the import
    std::string text;
    int kind;
    OSErr code;
    std::function<void(CTessarinDatabase&, const AttachmentMap&)> check;
};

class ImportEdgeCases : public ::testing::TestWithParam<EdgeCase> { };

TEST_P(ImportEdgeCases, ImportsAsTheRuleSays)
{
    OpenDatabase target(dbimage::Image{});
    if (GetParam().prepare)
        GetParam().prepare(target.database());
    AttachmentMap map;
    EXPECT_EQ(ImportText(target.database(), GetParam().text, GetParam().kind, std::nullopt, &map), GetParam().code);
    GetParam().check(target.database(), map);
    WriteFuzzSeed("import", GetParam().name, std::string(1, char(GetParam().kind)) + GetParam().text);
}

void storeNamed(CTessarinDatabase& database, std::uint8_t kind, const std::string& name, const std::uint8_t* uid)
{
    UniqueHandle block = CTessarinDatabase::NewEmptyRecord(kind);
    ASSERT_TRUE(STReplaceString(block.get(), kDBItemHeaderSize, 0, name.c_str()));
    {
        const LockedHandle header(block.get());
        UID_Copy(header.as<DBRecord>()->uid, uid);
    }
    ASSERT_NE(database.StoreRecord(nullptr, std::move(block), true), nullptr);
}

void storeType(CTessarinDatabase& database, const std::string& name, const std::uint8_t* uid)
{
    storeNamed(database, kDBKindType, name, uid);
}

const std::uint8_t kFirstBankUID[8] = {0, 0, 0, 0, 0, 0, 0xb, 1};
const std::uint8_t kSecondBankUID[8] = {0, 0, 0, 0, 0, 0, 0xb, 2};
const std::uint8_t kDeletedTypeUID[8] = {0, 0, 0, 0, 0, 0, 0xd, 1};
const std::uint8_t kHomeUID[8] = {0, 0, 0, 0, 0, 0, 0xc, 1};

// Two live types of one name, a deleted type and a category, before an import that names them and new ones.
void storeNamesMetAgain(CTessarinDatabase& db)
{
    storeType(db, "Bank", kFirstBankUID);
    storeType(db, "Bank", kSecondBankUID);
    storeType(db, "Old", kDeletedTypeUID);
    storeNamed(db, kDBKindCategory, "Home", kHomeUID);
    DBRecord* old = nullptr;
    ASSERT_TRUE(db.GetTypeByID(kDeletedTypeUID, &old));
    ASSERT_NE(db.DeleteRecord(old), nullptr);
}

const EdgeCase kEdgeCases[] = {
    {"web_logins_any_case", nullptr, kV4 + "T,1,web logins," + kTypeTail + recordLine("a"), kQRF4FileType, kDBNoErr,
        [](CTessarinDatabase& db, const AttachmentMap&) {
            EXPECT_EQ(TypeNames(db), Texts{"web logins=0000000000000012"});
        }},
    {"renamed_built_in_type_keeps_its_uid",
        [](CTessarinDatabase& db) { storeType(db, "My Logins", webLoginsTypeUID()); },
        kV4 + "T,1,Web Logins," + kTypeTail + recordLine("a"), kQRF4FileType, kDBNoErr,
        [](CTessarinDatabase& db, const AttachmentMap&) {
            const Texts names = TypeNames(db);
            ASSERT_EQ(names.size(), 2u);
            EXPECT_EQ(names[0], "My Logins=0000000000000012");
            EXPECT_EQ(names[1].substr(0, 11), "Web Logins=");
            EXPECT_NE(names[1], "Web Logins=0000000000000012");
            EXPECT_EQ(storedRecords(db)[0].type, "Web Logins");
        }},
    {"unfiled_in_capitals", nullptr, kV4 + "T,1,UNFILED," + kTypeTail + recordLine("a", ",,,", "UNFILED"),
        kQRF4FileType, kDBNoErr,
        [](CTessarinDatabase& db, const AttachmentMap&) {
            EXPECT_TRUE(TypeNames(db).empty());
            const std::vector<StoredRecord> records = storedRecords(db);
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].typeUID, "0000000000000000");
            EXPECT_EQ(records[0].category, "Unfiled");
        }},
    {"category_differing_in_case", nullptr,
        kV4 + "T,1,Bank," + kTypeTail + recordLine("a", ",,,", "Home") + recordLine("b", ",,,", "HOME")
            + recordLine("c", ",,,", "Home"),
        kQRF4FileType, kDBNoErr,
        [](CTessarinDatabase& db, const AttachmentMap&) {
            const std::vector<StoredRecord> records = storedRecords(db);
            ASSERT_EQ(records.size(), 3u);
            EXPECT_EQ(records[0].category, "Home");
            EXPECT_EQ(records[1].category, "HOME");
            EXPECT_EQ(records[2].category, "Home");
            EXPECT_EQ(TypeNames(db).size(), 1u);
        }},
    {"csv_twelve_values_and_category", nullptr,
        "Tessarin Export File\rBank,f1,f2,f3,f4,f5,f6,f7,f8,f9,\"March 05,2004\",notes,Work\r", kTessarinExportFileType,
        kDBNoErr,
        [](CTessarinDatabase& db, const AttachmentMap&) {
            const std::vector<StoredRecord> records = storedRecords(db);
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].type, "Bank");
            EXPECT_EQ(records[0].category, "Work");
            EXPECT_EQ(records[0].texts,
                Padded({"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", Midnight(2004, 3, 5), "notes"}));
        }},
    {"names_already_in_the_file", storeNamesMetAgain,
        kV4 + "T,1,Bank," + kTypeTail + recordLine("a", ",,,", "Home") + recordLine("b", ",,,", "New") + "T,1,Old,"
            + kTypeTail + recordLine("c", ",,,", "New") + recordLine("d", ",,,", "Home"),
        kQRF4FileType, kDBNoErr,
        [](CTessarinDatabase& db, const AttachmentMap&) {
            const std::vector<StoredRecord> records = storedRecords(db);
            ASSERT_EQ(records.size(), 4u);
            // The first live type of the name; a deleted one is never taken again.
            EXPECT_EQ(records[0].typeUID, uidText(kFirstBankUID));
            EXPECT_EQ(records[1].typeUID, uidText(kFirstBankUID));
            EXPECT_EQ(records[2].type, "Old");
            EXPECT_NE(records[2].typeUID, uidText(kDeletedTypeUID));
            EXPECT_EQ(records[3].typeUID, records[2].typeUID);
            EXPECT_EQ(records[0].category, "Home");
            EXPECT_EQ(records[1].category, "New");
            EXPECT_EQ(records[2].category, "New");
            EXPECT_EQ(records[3].category, "Home");
            EXPECT_EQ(CategoryNames(db), (Texts{"Home", "New"}));
            EXPECT_EQ(TypeNames(db).size(), 3u);
        }},
    {"csv_header_only", nullptr, "Tessarin Export File\r", kTessarinExportFileType, kDBNoErr,
        [](CTessarinDatabase& db, const AttachmentMap&) {
            EXPECT_TRUE(storedRecords(db).empty());
            EXPECT_TRUE(TypeNames(db).empty());
        }},
    {"unknown_qrf_version", nullptr, "Tessarin qRF File -v9.0\rF\rT,1,Bank," + kTypeTail + recordLine("a"),
        kQRFUnknownVersionFileType, kImportVersionErr,
        [](CTessarinDatabase& db, const AttachmentMap&) { EXPECT_TRUE(TypeNames(db).empty()); }},
    {"third_record_too_large", nullptr,
        kV4 + "T,1,Bank," + kTypeTail + recordLine("a") + recordLine("b") + recordLine(std::string(70000, 'x'))
            + recordLine("d"),
        kQRF4FileType, kDBMemFullErr,
        [](CTessarinDatabase& db, const AttachmentMap&) {
            const std::vector<StoredRecord> records = storedRecords(db);
            ASSERT_EQ(records.size(), 2u);
            EXPECT_EQ(records[0].texts[0], "a");
            EXPECT_EQ(records[1].texts[0], "b");
        }},
    {"attachment_gets_a_new_id", nullptr,
        kV4 + "T,1,Bank," + kTypeTail + recordLine("a", "doc.pdf,KEY,1a2b,") + recordLine("b", "x.txt,K2,../x,")
            + recordLine("c", "y.txt,K3,ABC,"),
        kQRF4FileType, kDBNoErr,
        [](CTessarinDatabase& db, const AttachmentMap& map) {
            const std::vector<StoredRecord> records = storedRecords(db);
            ASSERT_EQ(records.size(), 3u);
            char newID[16];
            std::snprintf(newID, sizeof newID, "%x", records[0].number);
            EXPECT_EQ(map, (AttachmentMap{{"1a2b", newID}}));
            EXPECT_EQ(records[1].texts[11], "x.txt");
            EXPECT_NE(records[1].number, 0u);
            EXPECT_NE(records[1].number, records[0].number);
            EXPECT_NE(records[2].number, records[1].number);
        }},
};

INSTANTIATE_TEST_SUITE_P(Rules, ImportEdgeCases, ::testing::ValuesIn(kEdgeCases),
    [](const ::testing::TestParamInfo<EdgeCase>& testCase) { return std::string(testCase.param.name); });

TEST(ImportAttachmentIDs, CollisionWithAStoredIdDrawsAgain)
{
    OpenDatabase target(dbimage::Image{});
    // Nothing but the record is made (Unfiled type and category), so with the same seed the second import draws the
    // first one's id again.
    const std::string text = kV4 + "T,1,Unfiled," + kTypeTail + recordLine("a", "doc.pdf,KEY,1,");
    RandomNumberInit(1234);
    ASSERT_EQ(ImportText(target.database(), text, kQRF4FileType), kDBNoErr);
    RandomNumberInit(1234);
    ASSERT_EQ(ImportText(target.database(), text, kQRF4FileType), kDBNoErr);
    const std::vector<StoredRecord> records = storedRecords(target.database());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[0].number, records[1].number);
}

class ImportFiles : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = m_dir.path().toStdString() + "/" + name;
        EXPECT_TRUE(dbimage::WriteFileBytes(path, dbimage::Bytes(text.begin(), text.end())));
        return path;
    }
    QString path(const std::string& name) const { return m_dir.path() + "/" + QString::fromStdString(name); }
    QTemporaryDir m_dir;
};

TEST_F(ImportFiles, KindComesFromTheTextWhenItHasOne)
{
    write("a.qrf", kV4 + "T,1,Bank," + kTypeTail + recordLine("a"));
    write("b.csv", "Tessarin Export File\rBank,x,,,,,,,,,,n,Home\r");
    write("c.txt", "Bank,y,,,,,,,,,,n,Home\r");
    OpenDatabase target(dbimage::Image{});
    EXPECT_EQ(ImportFile(target.database(), path("a.qrf"), kTessarinExportFileType, std::nullopt, nullptr, nullptr),
        kDBNoErr);
    EXPECT_EQ(ImportFile(target.database(), path("b.csv"), kQRF4FileType, std::nullopt, nullptr, nullptr), kDBNoErr);
    EXPECT_EQ(ImportFile(target.database(), path("c.txt"), kTessarinExportFileType, std::nullopt, nullptr, nullptr),
        kDBNoErr);
    // TopSecret has no header: chosen, any text is read as TopSecret lines (x, y, z: type z, Field 1 x, Field 7 y).
    EXPECT_EQ(
        ImportFile(target.database(), path("b.csv"), kTopSecretFileType, std::nullopt, nullptr, nullptr), kDBNoErr);
    const std::vector<StoredRecord> records = storedRecords(target.database());
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].texts[0], "a");
    EXPECT_EQ(records[1].texts[0], "x");
    EXPECT_EQ(records[2].texts[0], "y");
    EXPECT_EQ(records[3].texts[0], "Tessarin Export File");
    EXPECT_EQ(records[4].typeUID, "0000000000000000");
    EXPECT_EQ(records[4].texts[0], "Bank");
    EXPECT_EQ(records[4].texts[6], "x");
    EXPECT_EQ(ImportFile(target.database(), path("none.qrf"), kQRF4FileType, std::nullopt, nullptr, nullptr),
        kFileNotFoundErr);
    EXPECT_EQ(
        ImportFile(target.database(), m_dir.path(), kQRF4FileType, std::nullopt, nullptr, nullptr), kFileNotFoundErr);
}

// A file too large for the allocator's blocks is read into a large block: it imports as its text does, and the
// block goes back wiped, since the next holder of a large block takes it as zero-filled.
TEST_F(ImportFiles, ALargeFileImportsAsItsTextAndLeavesNoBytesBehind)
{
    std::string text = "Tessarin Export File\r";
    for (int i = 0; text.size() <= LargeBlock::kMinimumSize; ++i)
        text += "Bank,name " + std::to_string(i) + "," + std::string(400, char('a' + i % 26)) + ",,,,,,,,,n,Home\r";
    write("large.csv", text);
    OpenDatabase fromFile(dbimage::Image{});
    OpenDatabase fromText(dbimage::Image{});
    QStringList fileNames;
    QStringList textNames;
    ASSERT_EQ(
        ImportFile(fromFile.database(), path("large.csv"), kTessarinExportFileType, std::nullopt, nullptr, &fileNames),
        kDBNoErr);
    ASSERT_EQ(
        ImportText(fromText.database(), text, kTessarinExportFileType, std::nullopt, nullptr, &textNames), kDBNoErr);
    EXPECT_GT(fileNames.size(), 4000);
    EXPECT_EQ(fileNames, textNames);
    std::vector<StoredRecord> fileRecords = storedRecords(fromFile.database());
    std::vector<StoredRecord> textRecords = storedRecords(fromText.database());
    ASSERT_EQ(fileRecords.size(), textRecords.size());
    for (std::size_t i = 0; i < fileRecords.size(); ++i) {
        // The empty dates become the time of each import.
        fileRecords[i].texts.at(9).clear();
        textRecords[i].texts.at(9).clear();
        ASSERT_EQ(fileRecords[i].texts, textRecords[i].texts) << i;
    }

    std::size_t granted = 0;
    auto* block = static_cast<const char*>(LargeBlock::allocate(text.size() + 1, &granted));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::count(block, block + granted, '\0'), std::ptrdiff_t(granted));
    LargeBlock::release(const_cast<char*>(block), granted);
}

TEST_F(ImportFiles, PasswordsAreCheckedBeforeAnythingIsImported)
{
    OpenDatabase source(ExportImage("right"));
    const std::string protectedPath = source.pathFor("p.qrf");
    ASSERT_EQ(ExportQRFFile(source.database(), nullptr, true, protectedPath, kQRF4FileType), kDBNoErr);
    write("plain.qrf", kV4 + "T,1,Bank," + kTypeTail + recordLine("a"));
    write("e.csv", "Tessarin Export File\r");
    const QString enciphered = QString::fromStdString(protectedPath);

    bool answer = false;
    ASSERT_EQ(IsQRFFilePasswordProtected(enciphered, kQRF4FileType, &answer), kDBNoErr);
    EXPECT_TRUE(answer);
    ASSERT_EQ(IsQRFFilePasswordProtected(path("e.csv"), kQRF4FileType, &answer), kDBNoErr);
    EXPECT_TRUE(answer);
    ASSERT_EQ(IsQRFFilePasswordProtected(path("plain.qrf"), kQRF4FileType, &answer), kDBNoErr);
    EXPECT_FALSE(answer);
    EXPECT_EQ(IsQRFFilePasswordProtected(path("none"), kQRF4FileType, &answer), kFileNotFoundErr);
    ASSERT_EQ(IsValidPasswordForQRFFile(enciphered, kQRF4FileType, QStringLiteral("right"), &answer), kDBNoErr);
    EXPECT_TRUE(answer);
    ASSERT_EQ(IsValidPasswordForQRFFile(enciphered, kQRF4FileType, QStringLiteral("wrong"), &answer), kDBNoErr);
    EXPECT_FALSE(answer);

    OpenDatabase target(dbimage::Image{});
    for (const std::optional<QString>& password :
        {std::optional<QString>(QStringLiteral("wrong")), std::optional<QString>()}) {
        EXPECT_EQ(
            ImportFile(target.database(), enciphered, kQRF4FileType, password, nullptr, nullptr), kImportPasswordErr);
    }
    EXPECT_EQ(target.database().GetRecordCount(), 0);
}

TEST_F(ImportFiles, AccentedPasswordOpensUTF8AndMacRomanKeyedFiles)
{
    const QString password = QString::fromUtf8("caf\xC3\xA9");
    const auto keyed = [&](const std::string& keyBytes) {
        const BLOWFISH_CTX key = KeyFor(keyBytes);
        std::string text = "Tessarin qRF File -v3.0\n";
        WriteQRFInfo(text, &key);
        text += "T,1,";
        WriteFieldString(text, &key, "Bank");
        text += "," + std::string(10, ',') + "0,\nF,1,";
        // Fields 1 to 10, the mask, 10 custom labels and the category, the notes.
        for (int i = 0; i < 10; ++i) {
            WriteFieldString(text, &key, i == 0 ? "secret" : "");
            text += ",";
        }
        text += "0,";
        for (int i = 0; i < 11; ++i) {
            WriteFieldString(text, &key, "");
            text += ",";
        }
        WriteFieldString(text, &key, "notes");
        return text + "\n";
    };
    // UTF-8 key bytes as imports always used, Mac OS Roman ones as the text cipher of record exports keys.
    for (const std::string& keyBytes : {std::string("caf\xC3\xA9"), std::string("caf\x8E")}) {
        write("accented.qrf", keyed(keyBytes));
        bool valid = false;
        ASSERT_EQ(IsValidPasswordForQRFFile(path("accented.qrf"), kQRF3FileType, password, &valid), kDBNoErr);
        EXPECT_TRUE(valid);
        OpenDatabase target(dbimage::Image{});
        ASSERT_EQ(
            ImportFile(target.database(), path("accented.qrf"), kQRF3FileType, password, nullptr, nullptr), kDBNoErr);
        const std::vector<StoredRecord> records = storedRecords(target.database());
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].type, "Bank");
        EXPECT_EQ(records[0].texts[0], "secret");
    }
}

// Malformed input of every kind ends with a code, never a crash, in bounded time.
struct BadInput {
    const char* name;
    std::string text;
};

class ImportBadInput : public ::testing::TestWithParam<std::tuple<int, BadInput>> { };

TEST_P(ImportBadInput, AnswersACode)
{
    const auto& [kind, input] = GetParam();
    OpenDatabase target(dbimage::Image{});
    const OSErr code = ImportText(target.database(), input.text, kind, QStringLiteral("pw"));
    EXPECT_TRUE(code == kDBNoErr || code == kDBMemFullErr || code == kImportPasswordErr || code == kImportVersionErr)
        << code;
}

std::string repeated(const std::string& text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

std::string manyValues(int count)
{
    std::string line;
    for (int i = 0; i < count; ++i)
        line += "v" + std::to_string(i) + ",";
    return line + "\r";
}

const BadInput kBadInputs[] = {
    {"empty", ""},
    {"header_only", kV4},
    {"t_comma_alone", "T,"},
    {"lone_quote_at_end", kV4 + "F,1,\""},
    {"zero_byte_inside", kV4 + std::string("F,1,a\0b,c\r", 11)},
    {"megabyte_of_commas", kV4 + std::string(1 << 20, ',')},
    {"long_line", kV4 + "F,1," + std::string(100000, 'x') + "\r"},
    {"three_hundred_values", kV4 + "F,1," + manyValues(300)},
    {"csv_three_hundred_values", "Tessarin Export File\r" + manyValues(300)},
    // The other exports' own shapes: a value running to the end, continuation and note lines without end, a run of
    // record marks, a long line of tabs and marks.
    {"labelled_value_without_line_end", "CryptInfo Export\rUser:" + std::string(100000, 'x')},
    {"continuation_lines_without_end", "Mobile AM Export:\rUser: a\r" + repeated("x\r", 50000)},
    {"note_lines_without_end", "Card Name: a\rNote:" + repeated("n\n", 50000)},
    {"record_marks", "#Yaps Data\r" + std::string(2000, '#')},
    {"tabs_and_marks", "Title\r" + repeated("\t#", 50000)},
};

INSTANTIATE_TEST_SUITE_P(EveryKind, ImportBadInput,
    ::testing::Combine(
        ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 100), ::testing::ValuesIn(kBadInputs)),
    [](const ::testing::TestParamInfo<std::tuple<int, BadInput>>& testCase) {
        return "kind" + std::to_string(std::get<0>(testCase.param)) + "_" + std::get<1>(testCase.param).name;
    });

} // namespace
