#include "ImportTestSupport.h"

#include "ExchangeTestSupport.h"

#include "exchange/ExportContext.h"

#include "portable/RecordDate.h"
#include "portable/StringTable.h"

#include <gtest/gtest.h>

#include <ctime>

namespace exchangetest {

namespace {

// The first string of each item the walk finds, as `describe` makes it.
template <typename Next, typename Describe>
Texts firstStrings(CTessarinDatabase& database, Next next, Describe describe)
{
    Texts names;
    SecretBuffer room;
    DBRecord* item = nullptr;
    for (std::uint16_t cursor = 0; next(&cursor, &item); ++cursor) {
        const ReadableBody body(database, item, room);
        StringWalker strings = body.strings();
        std::string_view name;
        strings.next(&name);
        names.push_back(describe(std::string(name), item));
    }
    return names;
}

} // namespace

Texts TypeNames(CTessarinDatabase& database)
{
    return firstStrings(
        database, [&](std::uint16_t* cursor, DBRecord** item) { return database.GetNextType(cursor, item); },
        [](const std::string& name, const DBRecord* item) { return name + "=" + uidText(item->uid); });
}

Texts CategoryNames(CTessarinDatabase& database)
{
    return firstStrings(
        database, [&](std::uint16_t* cursor, DBRecord** item) { return database.GetNextCategory(cursor, item); },
        [](const std::string& name, const DBRecord*) { return name; });
}

std::string Midnight(int year, int month, int day)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_isdst = -1;
    return FormatRecordDate(std::mktime(&t));
}

bool IsImportDate(const std::string& stored)
{
    MediumStyleDate date;
    if (!ParseRecordDate(stored.c_str(), &date))
        return false;
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    return date.year == today.tm_year + 1900 && date.month == today.tm_mon + 1 && date.day == today.tm_mday;
}

void ExpectRecord(const StoredRecord& stored, const ExpectedRecord& expected, std::size_t index)
{
    SCOPED_TRACE("record " + std::to_string(index));
    EXPECT_EQ(stored.type, expected.type);
    if (expected.type == "Unfiled") {
        EXPECT_EQ(stored.typeUID, "0000000000000000");
    }
    EXPECT_EQ(stored.category, expected.category);
    const Texts texts = Padded(expected.texts);
    ASSERT_EQ(stored.texts.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == kImportDate) {
            EXPECT_TRUE(IsImportDate(stored.texts[i])) << "text " << i << ": " << stored.texts[i];
        } else {
            EXPECT_EQ(stored.texts[i], texts[i]) << "text " << i;
        }
    }
    EXPECT_EQ(stored.labels, expected.labels.empty() ? Texts() : Padded(expected.labels, 10));
    if (expected.icon) {
        EXPECT_EQ(stored.icon, *expected.icon);
    }
    if (expected.mask) {
        EXPECT_EQ(stored.mask, *expected.mask);
    }
}

void ExpectImport(const ImportCase& c)
{
    OpenDatabase target(dbimage::Image{});
    ASSERT_EQ(ImportText(target.database(), c.text, c.kind), kDBNoErr);
    const std::vector<StoredRecord> records = storedRecords(target.database());
    ASSERT_EQ(records.size(), c.records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        ExpectRecord(records[i], c.records[i], i);
    WriteFuzzSeed("import", c.name, std::string(1, char(c.kind)) + c.text);
}

Texts Padded(Texts texts, std::size_t size)
{
    texts.resize(size);
    return texts;
}

OSErr ImportText(CTessarinDatabase& database, const std::string& text, int kind, const std::optional<QString>& password,
    AttachmentMap* map, QStringList* names)
{
    return DoImport(database, text.data(), text.data() + text.size(), kind, password, map, names);
}

} // namespace exchangetest
