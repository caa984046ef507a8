#include "ExchangeTestSupport.h"
#include "ExportFixtures.h"

#include "exchange/CSVExport.h"
#include "exchange/ExportedRecordsWriter.h"
#include "exchange/QRFCheckText.h"
#include "exchange/QRFWriter.h"
#include "exchange/TextTokenizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace exchangetest;

std::string writerCommas(std::size_t count)
{
    return std::string(count, ',');
}

const std::string kTypeALine = "T,7,Alpha,User,Pass," + writerCommas(8) + "2,\r";
const std::string kTypeBLine = "T,9,Beta," + writerCommas(10) + "0,\r";
const std::string kUnfiledTypeLine = "T,24,Unfiled," + writerCommas(10) + "0,\r";

// The record lines of the fixture; `attachments` holds the three version 4.0 values with their commas.
std::string firstRecordLine(const std::string& attachments)
{
    return "F,7,me,\"pw,1\"," + writerCommas(7) + "\"January 05,2020\"," + attachments + "2,PIN," + writerCommas(9)
        + "Home,\"line1\rline2\"\r";
}
std::string secondRecordLine(const std::string& attachments)
{
    return "F,9,b1x,\"say \"\"hi\"\"\"," + writerCommas(8) + attachments + "0," + writerCommas(10) + "Unfiled,\r";
}
std::string thirdRecordLine(const std::string& attachments)
{
    return "F,7,x," + writerCommas(8) + "\"December 31,2021\"," + attachments + "2," + writerCommas(10) + "Home,\r";
}
std::string fourthRecordLine(const std::string& attachments)
{
    return "F,5,z," + writerCommas(9) + attachments + "1," + writerCommas(10) + "Home,\r";
}

// The lines of the version 4.0 file, each with its CR.
std::vector<std::string> goldenLinesVersion4()
{
    return {"Tessarin qRF File -v4.0\r", "F\r", kTypeALine, firstRecordLine(writerCommas(3)), kTypeBLine,
        secondRecordLine(writerCommas(3)), kTypeALine, thirdRecordLine("doc.pdf,KEY0123456789abcdefg,beef,"),
        kUnfiledTypeLine, fourthRecordLine(writerCommas(3))};
}

std::string goldenVersion4()
{
    std::string text;
    for (const std::string& line : goldenLinesVersion4())
        text += line;
    return text;
}

std::string goldenVersion3()
{
    return "Tessarin qRF File -v3.0\rF\r" + kTypeALine + firstRecordLine("") + kTypeBLine + secondRecordLine("")
        + kTypeALine + thirdRecordLine("") + kUnfiledTypeLine + fourthRecordLine("");
}

TEST(QRFFileGolden, PlainVersion4)
{
    OpenDatabase db(ExportImage());
    const std::string path = db.pathFor("backup.qrf");
    ASSERT_EQ(ExportQRFFile(db.database(), nullptr, true, path, kQRF4FileType), kDBNoErr);
    const std::string written = ReadWholeFile(path);
    EXPECT_EQ(written, goldenVersion4());
    WriteFuzzSeed("csv_reader", "qrf_version4", written);
    WriteFuzzSeed("tokenizer", "qrf_version4", written);
}

TEST(QRFFileGolden, PlainVersion3)
{
    OpenDatabase db(ExportImage());
    const std::string path = db.pathFor("export.qrf");
    ASSERT_EQ(ExportQRFFile(db.database(), nullptr, true, path, kQRF3FileType), kDBNoErr);
    const std::string written = ReadWholeFile(path);
    EXPECT_EQ(written, goldenVersion3());
    WriteFuzzSeed("tokenizer", "qrf_version3", written);
}

TEST(QRFFileGolden, SelectedRecordsInTheGivenOrder)
{
    OpenDatabase db(ExportImage());
    const std::string path = db.pathFor("some.qrf");
    // The record at or after each index: index 0 finds the first record; an index past the last finds none.
    const std::vector<std::uint16_t> indexes{kFirstRecordIndex + 2, 0, 60000};
    ASSERT_EQ(ExportQRFFile(db.database(), &indexes, false, path, kQRF4FileType), kDBNoErr);
    EXPECT_EQ(ReadWholeFile(path),
        "Tessarin qRF File -v4.0\rF\r" + kTypeALine + thirdRecordLine("doc.pdf,KEY0123456789abcdefg,beef,")
            + firstRecordLine(writerCommas(3)));
}

TEST(QRFFileGolden, OtherKindWritesNothing)
{
    OpenDatabase db(ExportImage());
    const std::string path = db.pathFor("never.qrf");
    for (const int kind : {int(kQRF2FileType), int(kTessarinExportFileType), int(kQRFUnknownVersionFileType), 0}) {
        EXPECT_EQ(ExportQRFFile(db.database(), nullptr, true, path, kind), kExportKindErr) << kind;
        EXPECT_EQ(ExportQRFFile(db.database(), nullptr, true, path, kind), static_cast<OSErr>(-20002));
    }
    EXPECT_EQ(FolderEntries(db.folder()), std::vector<std::string>{"records.tdb"});
}

TEST(QRFFileGolden, EmptyDatabaseGivesHeaderAlone)
{
    dbimage::Image image;
    OpenDatabase db(image);
    const std::string path = db.pathFor("empty.qrf");
    ASSERT_EQ(ExportQRFFile(db.database(), nullptr, true, path, kQRF4FileType), kDBNoErr);
    EXPECT_EQ(ReadWholeFile(path), "Tessarin qRF File -v4.0\rF\r");
}

TEST(PasteboardText, OneRecordGivesHeaderPlainLineTypeAndRecord)
{
    OpenDatabase db(ExportImage());
    std::string block;
    ASSERT_EQ(ExportQRFRecords(db.database(), {kFirstRecordIndex}, block, kQRF3FileType), kDBNoErr);
    EXPECT_EQ(block, "Tessarin qRF File -v3.0\rF\r" + kTypeALine + firstRecordLine(""));
    WriteFuzzSeed("tokenizer", "pasteboard", block);
}

TEST(PasteboardText, PlainEvenForAProtectedDatabase)
{
    OpenDatabase db(ExportImage("secret"));
    std::string block;
    ASSERT_EQ(ExportQRFRecords(db.database(), {kFirstRecordIndex + 1}, block, kQRF4FileType), kDBNoErr);
    EXPECT_EQ(block, "Tessarin qRF File -v4.0\rF\r" + kTypeBLine + secondRecordLine(writerCommas(3)));
    std::string other;
    EXPECT_EQ(ExportQRFRecords(db.database(), {kFirstRecordIndex}, other, kQRF1FileType), kExportKindErr);
}

// Splits a line into its comma-separated cells (enciphered values hold no commas).
std::vector<std::string> cells(const std::string& line)
{
    return SplitAt(line, ',');
}

std::vector<std::string> lines(const std::string& text)
{
    return Lines(text, '\r');
}

// Every cell of a protected line but the letter, the icon and the mask deciphers to the plain line's value; empty
// values are one enciphered block. A type line ends with a comma after its mask; a record line with its notes. LF
// bytes are left out of plain values only: enciphered ones keep them.
void expectEnciphered(
    const std::string& protectedLine, const std::string& plainLine, const BLOWFISH_CTX& key, bool isType)
{
    const std::vector<std::string> enciphered = cells(protectedLine);
    // The plain line's values, read back by the tokenizer.
    std::vector<std::string> plain;
    const ExactText text(plainLine);
    std::string value;
    for (const char* p = text.begin(); !IsEndOfLine(p, text.end());) {
        p = GetNextField(p, text.end(), value);
        plain.push_back(value);
    }
    // The empty cell after the type line's last comma, or the record's empty notes at the end of the line.
    if (plainLine.back() == ',')
        plain.push_back("");
    ASSERT_EQ(enciphered.size(), plain.size()) << protectedLine;
    // The mask follows the 11 values of a type line, the 13 values of a version 4.0 record line.
    const std::size_t maskCell = isType ? 13 : 15;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const bool isClear = i < 2 || i == maskCell || (isType && i + 1 == plain.size());
        if (isClear) {
            EXPECT_EQ(enciphered[i], plain[i]) << "cell " << i;
            continue;
        }
        if (plain[i].empty()) {
            EXPECT_EQ(enciphered[i].size(), 16u) << "cell " << i;
        }
        std::string deciphered = Decipher(enciphered[i], key);
        deciphered.erase(std::remove(deciphered.begin(), deciphered.end(), '\n'), deciphered.end());
        EXPECT_EQ(deciphered, plain[i]) << "cell " << i;
    }
}

TEST(QRFFileGolden, ProtectedFileEnciphersEveryTextValue)
{
    const std::string password = "db password";
    OpenDatabase db(ExportImage(password));
    const std::string path = db.pathFor("backup.qrf");
    ASSERT_EQ(ExportQRFFile(db.database(), nullptr, true, path, kQRF4FileType), kDBNoErr);
    const std::string written = ReadWholeFile(path);
    WriteFuzzSeed("tokenizer", "qrf_protected", written);

    const BLOWFISH_CTX key = KeyFor(password);
    const std::vector<std::string> got = lines(written);
    std::vector<std::string> plain = goldenLinesVersion4();
    for (std::string& line : plain)
        line.pop_back(); // the CR
    ASSERT_EQ(got.size(), plain.size());
    EXPECT_EQ(got[0], plain[0]);
    ASSERT_EQ(got[1].size(), 82u);
    EXPECT_EQ(got[1].substr(0, 2), "T,");
    EXPECT_EQ(Decipher(got[1].substr(2), key), kTessarinqRFCrib);
    for (std::size_t i = 2; i < got.size(); ++i) {
        expectEnciphered(got[i], plain[i], key, plain[i][0] == 'T');
    }
}

TEST(QRFFileGolden, LongValuesLeaveWhole)
{
    const std::string note(20000, 'n');
    const std::string field(5000, 'f');
    for (const std::string password : {"", "long password"}) {
        dbimage::Image image = ExportImage(password);
        image.items.resize(kFirstRecordIndex);
        image.items.push_back(ExportRecord(
            0x55, kTypeA, kHome, 7, 0, {field + ",", "", "", "", "", "", "", "", "", "", note + "\r" + note}));
        OpenDatabase db(image);
        const std::string path = db.pathFor("long.qrf");
        ASSERT_EQ(ExportQRFFile(db.database(), nullptr, true, path, kQRF4FileType), kDBNoErr);
        const std::vector<std::string> got = lines(ReadWholeFile(path));
        if (password.empty()) {
            ASSERT_EQ(got.size(), 5u); // the notes' CR splits the plain record line in two
            EXPECT_EQ(got[3],
                "F,7,\"" + field + ",\"," + writerCommas(9) + writerCommas(3) + "0," + writerCommas(10) + "Home,\""
                    + note);
            EXPECT_EQ(got[4], note + "\"");
        } else {
            ASSERT_EQ(got.size(), 4u);
            const std::vector<std::string> values = cells(got[3]);
            const BLOWFISH_CTX key = KeyFor(password);
            EXPECT_EQ(Decipher(values[2], key), field + ",");
            EXPECT_EQ(Decipher(values.back(), key), note + "\r" + note);
        }
    }
}

// Long exports are formatted in shares side by side and written in pieces; the file must hold exactly the text one
// walk over every record makes, plain or enciphered, qRF or CSV.
TEST(QRFFileGolden, TextOfSeveralSharesAndPiecesIsWrittenWhole)
{
    for (const std::string password : {"", "piece password"}) {
        OpenDatabase db(LargeExportImage(password));
        const BLOWFISH_CTX* cipher = db.database().GetBlowfishCntx();
        for (const eExportFileType writer : {kExportQRFRecords, kExportCSVRecords}) {
            const bool qrf = writer == kExportQRFRecords;
            std::string expected;
            WriteHeader(expected, qrf ? kQRF4FileType : kTessarinExportFileType, qrf ? cipher : nullptr);
            ExportContext context;
            PrepExportQRFHandle(context, qrf ? cipher : nullptr);
            ASSERT_EQ(ExportAllRecords(db.database(), writer, expected, kQRF4FileType, context), kDBNoErr);
            ASSERT_GT(expected.size(), kExportPieceSize) << "the fixture must span several pieces";

            const std::string path = db.pathFor(qrf ? "pieces.qrf" : "pieces.csv");
            ASSERT_EQ(qrf ? ExportQRFFile(db.database(), nullptr, true, path, kQRF4FileType)
                          : ExportCSVFile(db.database(), nullptr, true, path),
                kDBNoErr);
            EXPECT_TRUE(ReadWholeFile(path) == expected)
                << (qrf ? "qRF" : "CSV") << ", password \"" << password << "\"";
        }
    }
}

} // namespace
