#include "ExchangeTestSupport.h"
#include "ExportFixtures.h"

#include "exchange/Import.h"
#include "exchange/ImportReadAhead.h"
#include "exchange/QRFWriter.h"
#include "exchange/TextTokenizer.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace exchangetest;

// One record as the import receives it: where reading ended, and everything read as one list of texts.
struct Step {
    std::ptrdiff_t after = -1; // -1: the end of the text (null)
    std::vector<std::string> read;

    bool operator==(const Step&) const = default;
};

std::vector<std::string> everythingRead(const ImportEntry& entry)
{
    std::vector<std::string> read{
        entry.isType ? "type" : "record", std::to_string(entry.icon), std::to_string(entry.mask), entry.category};
    for (const std::vector<std::string>* part : {&entry.values, &entry.labels, &entry.attachment}) {
        read.push_back("|");
        read.insert(read.end(), part->begin(), part->end());
    }
    return read;
}

using Reader = std::function<const char*(const char* position, ImportEntry* entry)>;

// Takes the records as the import does, up to where it stops.
std::vector<Step> readWholeFile(const std::string& text, const Reader& next)
{
    const char* end = text.data() + text.size();
    std::vector<Step> steps;
    ImportEntry entry;
    for (const char* position = text.data();;) {
        const char* after = next(position, &entry);
        Step& step = steps.emplace_back();
        step.after = after ? after - text.data() : -1;
        step.read = everythingRead(entry);
        if (!after || after <= position || IsEndOfText(after, end))
            return steps;
        position = after;
    }
}

struct ReadAheadCase {
    const char* name;
    std::string password;
    int kind;
    // Notes holding a line break are written in quotes across lines in a plain file, so shares often begin inside
    // a record there.
    bool notesAcrossLines;
    std::string tail; // appended to the exported text
};

const ReadAheadCase kCases[] = {
    {"protected_version4", "read ahead", kQRF4FileType, false, ""},
    {"plain_version4_notes_across_lines", "", kQRF4FileType, true, ""},
    {"plain_version3", "", kQRF3FileType, false, ""},
    {"protected_version4_unfinished_last_line", "read ahead", kQRF4FileType, false, "F,7,4142"},
    {"plain_version4_garbage_tail", "", kQRF4FileType, true, "\r\r\"never closed,\rT\r,,,\r"},
};

void PrintTo(const ReadAheadCase& c, std::ostream* out)
{
    *out << c.name;
}

class ImportReadAheadTable : public ::testing::TestWithParam<ReadAheadCase> { };

// Whatever the text, the records read ahead on threads are those one read after another gives, in the same order
// and ending at the same places.
TEST_P(ImportReadAheadTable, GivesWhatReadingOneAfterAnotherGives)
{
    const ReadAheadCase& c = GetParam();
    dbimage::Image image = LargeExportImage(c.password);
    if (c.notesAcrossLines) {
        for (std::size_t i = kFirstRecordIndex; i < image.items.size(); i += 3)
            image.items[i].strings.back() += "\rsecond line\r\rthird";
    }
    OpenDatabase db(image);
    const std::string path = db.pathFor("read-ahead.qrf");
    ASSERT_EQ(ExportQRFFile(db.database(), nullptr, true, path, c.kind), kDBNoErr);
    const std::string text = ReadWholeFile(path) + c.tail;
    ASSERT_GT(text.size(), 2 * ImportReadAhead::kShareBytes) << "the text must span several shares";
    const BLOWFISH_CTX* cipher = db.database().GetBlowfishCntx();
    const char* end = text.data() + text.size();

    const std::vector<Step> oneAfterAnother = readWholeFile(text,
        [&](const char* position, ImportEntry* entry) { return GetNextRecord(c.kind, position, end, cipher, entry); });
    ImportReadAhead ahead(c.kind, text.data(), end, cipher);
    const std::vector<Step> readAhead =
        readWholeFile(text, [&](const char* position, ImportEntry* entry) { return ahead.next(position, entry); });

    ASSERT_GT(oneAfterAnother.size(), 2600u);
    ASSERT_EQ(readAhead.size(), oneAfterAnother.size());
    for (std::size_t i = 0; i < readAhead.size(); ++i)
        ASSERT_TRUE(readAhead[i] == oneAfterAnother[i])
            << "record " << i << " (ended at " << oneAfterAnother[i].after << ")";
}

INSTANTIATE_TEST_SUITE_P(Texts, ImportReadAheadTable, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<ReadAheadCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
