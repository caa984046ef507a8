#include "portable/CTessarinDatabase.h"

#include "DatabaseFolderFixture.h"
#include "portable/DebugLogSink.h"
#include "portable/IconResource.h"
#include "portable/ItemUID.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

using dbimage::Bytes;

namespace {

// Records, a type, a category and a local-only record with a distinct value in every header field.
dbimage::Image sampleImage(dbimage::ByteOrder order)
{
    dbimage::Image image;
    image.order = order;
    image.creationTime = 0x01020304;
    image.iconFileName = "";

    dbimage::Item record = dbimage::Record(0x11223344, {"user", "secret", "https://example.org"});
    record.attributes = kDBAttrFavourite;
    record.palmUID = 0x55667788;
    record.timestamp = 1'700'000'000.5;
    record.cloudSync = 1;
    record.reserveFirst = 0x0102;
    record.reserveSecond = 0x0304;
    record.reserveThird = 0x05060708;
    record.reserved = 0x090A;
    record.uid = {1, 2, 3, 4, 5, 6, 7, 8};
    record.typeUID = {0, 0, 0, 0, 0, 0, 0, 0x12};
    record.categoryUID = {9, 9, 9, 9, 9, 9, 9, 9};
    record.iconNumber = 0x0B0C;
    record.fieldMask = 0x0202;
    record.viewCounter = 0x0D0E;

    dbimage::Item type = dbimage::Type("Web Logins", {"User", "Password", "URL"});
    type.uid = {0, 0, 0, 0, 0, 0, 0, 0x12};
    type.iconNumber = 0x1718;
    type.fieldMask = 0x0002;
    type.reserved = 0x1920;

    dbimage::Item category = dbimage::Category("Personal");
    category.uid = {9, 9, 9, 9, 9, 9, 9, 9};
    category.cloudSync = 1;

    dbimage::Item localOnly = dbimage::Record(0x21222324, {"local"});
    localOnly.kind = kDBKindLocalOnlyRecord;
    localOnly.reserved = 0x3132;
    localOnly.iconNumber = 0x3334;
    localOnly.fieldMask = 0x3536;
    localOnly.viewCounter = 0x3738;
    localOnly.cloudSync = 0x0100;

    image.items = {record, type, category, localOnly};
    return image;
}

// The header fields of the sample's items as the table must hold them, whatever the file's order.
void expectSampleHeaders(const CTessarinDatabase& db)
{
    const std::vector<DBRecord*> all = items(db);
    ASSERT_EQ(all.size(), 4u);
    const DBRecord* record = all[0];
    EXPECT_EQ(+record->recordNumber, 0x11223344u);
    EXPECT_EQ(+record->kind, kDBKindRecord);
    EXPECT_EQ(+record->attributes, kDBAttrFavourite);
    EXPECT_EQ(+record->palmUID, 0x55667788u);
    EXPECT_EQ(+record->cloudSync, 1);
    EXPECT_EQ(+record->ReserveFlagFirst, 0x0102);
    EXPECT_EQ(+record->ReserveFlagSecond, 0x0304);
    EXPECT_EQ(+record->ReserveFlagThird, 0x05060708u);
    EXPECT_EQ(+record->reserved, 0x090A);
    EXPECT_EQ(+record->record.iconNumber, 0x0B0C);
    EXPECT_EQ(+record->record.fieldMask, 0x0202);
    EXPECT_EQ(+record->record.viewCounter, 0x0D0E);
    EXPECT_EQ(+record->uid[7], 8);
    EXPECT_EQ(BodyString(record, 0), "user");
    EXPECT_EQ(BodyString(record, 2), "https://example.org");

    const DBRecord* type = all[1];
    EXPECT_EQ(+type->kind, kDBKindType);
    EXPECT_EQ(+type->type.iconNumber, 0x1718);
    EXPECT_EQ(+type->type.fieldMask, 0x0002);
    EXPECT_EQ(+type->reserved, 0x1920);
    EXPECT_EQ(BodyString(type, 0), "Web Logins");
    EXPECT_EQ(BodyString(type, 3), "URL");

    EXPECT_EQ(+all[2]->kind, kDBKindCategory);
    EXPECT_EQ(+all[2]->cloudSync, 1);
    EXPECT_EQ(BodyString(all[2], 0), "Personal");

    const DBRecord* localOnly = all[3];
    EXPECT_EQ(+localOnly->recordNumber, 0x21222324u);
    EXPECT_EQ(+localOnly->cloudSync, 0x0100);
    EXPECT_EQ(BodyString(localOnly, 0), "local");
}

} // namespace

using CTessarinDatabaseTest = DatabaseFolderFixture;

TEST_F(CTessarinDatabaseTest, NewFileIsTheEmptyDatabaseAndLoadsEmpty)
{
    const auto before = static_cast<std::uint32_t>(GetCurrentSysTime());
    {
        CTessarinDatabase db(dbPath());
        const auto after = static_cast<std::uint32_t>(GetCurrentSysTime());

        const Bytes bytes = databaseBytes();
        ASSERT_EQ(bytes.size(), 86u);
        const Bytes start(bytes.begin(), bytes.begin() + 10);
        EXPECT_EQ(start, (Bytes{0x03, 0x00, 10, 0, 0, 0, 0, 0, 0, 0}));
        std::uint32_t created = 0;
        std::memcpy(&created, bytes.data() + 10, 4);
        EXPECT_GE(created, before);
        EXPECT_LE(created, after);
        EXPECT_TRUE(std::all_of(bytes.begin() + 14, bytes.end(), [](std::uint8_t b) { return b == 0; }));
        EXPECT_EQ(entries(), std::set<std::string>{kDBFileName});
        EXPECT_FALSE(db.IsFileOpen());

        EXPECT_EQ(db.LoadDatabase(true), kDBNoErr);
        EXPECT_EQ(db.GetRecordCount(), 0);
        EXPECT_TRUE(db.IsHostOrder());
        EXPECT_FALSE(db.NeedsSaving());
        ASSERT_NE(db.GetAppInfo(), nullptr);
        EXPECT_EQ(db.GetAppInfo()->version, kDBCurrentVersion);
        EXPECT_EQ(+db.GetAppInfo()->creationTime, created);
        EXPECT_EQ(db.GetExternalIcons(), nullptr);
    }
    EXPECT_EQ(databaseBytes().size(), 86u);
}

TEST_F(CTessarinDatabaseTest, ExistingFileIsLeftAloneByTheConstructor)
{
    std::vector<std::string> lines;
    std::mutex lock;
    SetDebugLogSink([&](std::string_view line) {
        std::lock_guard guard(lock);
        lines.emplace_back(line);
    });
    writeDatabase(sampleImage(dbimage::HostOrder()));
    const Bytes before = databaseBytes();
    {
        CTessarinDatabase db(dbPath());
        EXPECT_FALSE(db.IsFileOpen());
    }
    SetDebugLogSink({});
    EXPECT_EQ(databaseBytes(), before);
    EXPECT_EQ(lines, std::vector<std::string>{"CTessarinDatabase : CFURLGetFSRef database exists at url"});
}

TEST_F(CTessarinDatabaseTest, ConstructorInAMissingFolderCreatesNothing)
{
    const std::string missing = path("no such folder/") + kDBFileName;
    CTessarinDatabase db(missing);
    EXPECT_FALSE(CTessarinDatabase::DatabaseExists(missing));
    EXPECT_EQ(db.LoadDatabase(true), kDBFileNotFoundErr);
    EXPECT_EQ(db.SaveDatabase(), kDBNoErr); // nothing to save
}

TEST_F(CTessarinDatabaseTest, ConstructorThatCannotWriteLeavesNoPartialFile)
{
    DBFileSetFaultHookForTesting(
        [](DBFileStep step, const std::string&) { return step == DBFileStep::Write ? ENOSPC : 0; });
    CTessarinDatabase db(dbPath());
    DBFileSetFaultHookForTesting({});
    EXPECT_FALSE(CTessarinDatabase::DatabaseExists(dbPath()));
}

TEST_F(CTessarinDatabaseTest, InitNewDatabaseRefusesAnotherVersion)
{
    CTessarinDatabase db(dbPath());
    DBAppInfoRecord older{};
    older.version = 9;
    EXPECT_EQ(db.InitNewDatabase(&older), kDBVersionErr);
}

TEST_F(CTessarinDatabaseTest, HostOrderFileLoadsItsItems)
{
    writeDatabase(sampleImage(dbimage::HostOrder()));
    CTessarinDatabase db(dbPath());
    ASSERT_EQ(db.LoadDatabase(true), kDBNoErr);
    EXPECT_TRUE(db.IsHostOrder());
    expectSampleHeaders(db);
    EXPECT_FALSE(db.HasDBChanged());
    EXPECT_EQ(db.CalcFileSize(false), databaseBytes().size());
}

// A file of the opposite byte order is read with its headers swapped and written back in its own order.
TEST_F(CTessarinDatabaseTest, OppositeOrderFileLoadsSwappedAndSavesBackByteForByte)
{
    const dbimage::Image image = sampleImage(dbimage::OppositeOrder());
    writeDatabase(image);
    const Bytes original = databaseBytes();
    ASSERT_EQ(original[0], 0x00);
    ASSERT_EQ(original[1], 0x03);

    CTessarinDatabase db(dbPath());
    ASSERT_EQ(db.LoadDatabase(true), kDBNoErr);
    EXPECT_FALSE(db.IsHostOrder());
    expectSampleHeaders(db);

    // A local-only record keeps offsets 30 and 56 to 61 as stored.
    const DBRecord* localOnly = items(db)[3];
    const Bytes localBytes = dbimage::BuildItem(image.items[3], image.order);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const std::uint8_t*>(localOnly) + 30, localBytes.data() + 30, 2), 0);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const std::uint8_t*>(localOnly) + 56, localBytes.data() + 56, 6), 0);

    db.SetSaveForSmartType(true);
    ASSERT_EQ(db.SaveDatabase(), kDBNoErr);
    EXPECT_EQ(databaseBytes(), original);
    // The table reads the new image in host order again.
    expectSampleHeaders(db);
}

TEST_F(CTessarinDatabaseTest, OppositeOrderEditIsWrittenInTheFilesOrder)
{
    dbimage::Image image = sampleImage(dbimage::OppositeOrder());
    writeDatabase(image);
    {
        CTessarinDatabase db(dbPath());
        ASSERT_EQ(db.LoadDatabase(true), kDBNoErr);
        DBRecord* record = db.MakeRecordChangeable(items(db)[0]);
        ASSERT_NE(record, nullptr);
        record->record.viewCounter = 0x0D0F;
        record->palmUID = 0x01020304;
        ASSERT_EQ(db.SaveDatabase(), kDBNoErr);
    }
    image.items[0].viewCounter = 0x0D0F;
    image.items[0].palmUID = 0x01020304;
    EXPECT_EQ(databaseBytes(), Build(image));
}

struct MalformedFile {
    const char* name;
    std::function<Bytes()> bytes;
    OSErr status;
};

class MalformedDatabaseTest : public DatabaseFolderFixture, public ::testing::WithParamInterface<MalformedFile> { };

// Every malformed file is refused without a read past its end (AddressSanitizer watches the image, which has the
// file's exact size), and the object never writes it, not even after an edit and a save.
TEST_P(MalformedDatabaseTest, IsRefusedAndNeverWritten)
{
    const Bytes bytes = GetParam().bytes();
    ASSERT_TRUE(dbimage::WriteFileBytes(dbPath(), bytes));
    {
        CTessarinDatabase db(dbPath());
        EXPECT_EQ(db.LoadDatabase(true), GetParam().status);
        EXPECT_EQ(db.LoadStatus(), GetParam().status);
        DBRecord* item = nullptr;
        std::uint16_t cursor = 0;
        if (db.GetNextRecord(&cursor, &item)) {
            EXPECT_NE(db.DeleteRecord(item), nullptr);
        }
        db.SetAppInfoModified();
        db.SetSaveForSmartType(true);
        EXPECT_EQ(db.SaveDatabase(), GetParam().status);
        EXPECT_EQ(db.Save(), GetParam().status);
    }
    EXPECT_EQ(databaseBytes(), bytes);
    EXPECT_EQ(entries(), std::set<std::string>{kDBFileName});
}

namespace {

Bytes validWithItems(dbimage::ByteOrder order = dbimage::HostOrder())
{
    dbimage::Image image;
    image.order = order;
    image.items = {dbimage::Record(1, {"a"}), dbimage::Record(2, {"b"})};
    return Build(image);
}

Bytes withLastBodyLength(std::uint16_t length, dbimage::ByteOrder order = dbimage::HostOrder())
{
    dbimage::Image image;
    image.order = order;
    image.items = {dbimage::Record(1, {"a"}), dbimage::Record(2, {"b"})};
    image.items.back().bodyLengthOverride = length;
    return Build(image);
}

Bytes truncated(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

Bytes appended(Bytes bytes, std::size_t count)
{
    bytes.insert(bytes.end(), count, 0x5A);
    return bytes;
}

Bytes versioned(std::uint8_t version, dbimage::ByteOrder order)
{
    dbimage::Image image;
    image.order = order;
    image.version = version;
    image.items = {dbimage::Record(1, {"a"})};
    return Build(image);
}

Bytes withMarker(std::uint16_t marker)
{
    dbimage::Image image;
    image.marker = marker;
    image.items = {dbimage::Record(1, {"a"})};
    return Build(image);
}

// Header, a one-letter field, twelve empty strings and the random tail.
constexpr std::size_t kRecordSize = 62 + 2 + 12 + 7;

} // namespace

INSTANTIATE_TEST_SUITE_P(Table, MalformedDatabaseTest,
    ::testing::Values(MalformedFile{"Empty", [] { return Bytes{}; }, kDBChainErr},
        MalformedFile{"OneByte", [] { return Bytes{0x03}; }, kDBChainErr},
        MalformedFile{"EightyFiveBytes", [] { return truncated(validWithItems(), 85); }, kDBChainErr},
        MalformedFile{"HeaderCutShort", [] { return truncated(validWithItems(), 86 + 40); }, kDBChainErr},
        MalformedFile{"ChainShortByAFewBytes", [] { return appended(validWithItems(), 3); }, kDBChainErr},
        MalformedFile{"ChainShortByLessThanAHeader", [] { return appended(validWithItems(), 61); }, kDBChainErr},
        MalformedFile{
            "ChainOverrun", [] { return truncated(validWithItems(), 86 + 2 * kRecordSize - 4); }, kDBChainErr},
        MalformedFile{"BodyLengthPastTheEnd", [] { return withLastBodyLength(0xFFFF); }, kDBChainErr},
        MalformedFile{"BodyLengthPastTheEndOppositeOrder",
            [] { return withLastBodyLength(0x1234, dbimage::OppositeOrder()); }, kDBChainErr},
        MalformedFile{"UnknownMarker", [] { return withMarker(0x0101); }, kDBVersionErr},
        MalformedFile{"OlderVersion", [] { return versioned(5, dbimage::HostOrder()); }, kDBVersionErr},
        MalformedFile{
            "OppositeOrderOlderVersion", [] { return versioned(9, dbimage::OppositeOrder()); }, kDBVersionErr},
        MalformedFile{"MoreItemsThanTheTableHolds", [] { return HeaderOnlyItems(kDBMaxItems + 1); }, kDBMemFullErr},
        MalformedFile{"HeaderCutShortInALaterSlice",
            [] { return appended(HeaderOnlyItems(2 * CTessarinDatabase::kReadSliceSize / kDBItemHeaderSize), 61); },
            kDBChainErr},
        MalformedFile{"BodyPastTheEndInALaterSliceOppositeOrder",
            [] {
                Bytes bytes = HeaderOnlyItems(
                    CTessarinDatabase::kReadSliceSize / kDBItemHeaderSize + 5, dbimage::OppositeOrder());
                // The last header's body length, in either order, now runs past the end of the file.
                bytes[bytes.size() - kDBItemHeaderSize + 7] = 1;
                return bytes;
            },
            kDBChainErr}),
    [](const ::testing::TestParamInfo<MalformedFile>& testCase) { return std::string(testCase.param.name); });

// The file is read in slices and each slice's items are entered as it arrives: an item at any place across a slice
// boundary, in either order, is read whole, and the largest number of items fits the table.
struct SlicedFile {
    const char* name;
    std::function<Bytes()> bytes;
    std::size_t items;
};

class SlicedFileTest : public DatabaseFolderFixture, public ::testing::WithParamInterface<SlicedFile> { };

TEST_P(SlicedFileTest, LoadsEveryItemWhole)
{
    const Bytes bytes = GetParam().bytes();
    ASSERT_TRUE(dbimage::WriteFileBytes(dbPath(), bytes));
    CTessarinDatabase db(dbPath());
    ASSERT_EQ(db.LoadDatabase(true), kDBNoErr);
    const std::vector<DBRecord*> all = items(db);
    ASSERT_EQ(all.size(), GetParam().items);
    // Items follow each other in the image, the last one ending at the file's end.
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_EQ(reinterpret_cast<std::uint8_t*>(all[i - 1]) + DBRecordSize(all[i - 1]),
            reinterpret_cast<std::uint8_t*>(all[i]));
    const DBRecord* last = all.back();
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(last) + DBRecordSize(last)
            - reinterpret_cast<const std::uint8_t*>(all.front()),
        bytes.size() - kDBFirstItemOffset);
}

namespace {

// Records filling the file from the first item up to `offset`, then a record named "marked", then `after` more.
Bytes withRecordAt(std::size_t offset, std::size_t after, dbimage::ByteOrder order = dbimage::HostOrder())
{
    // A record of one field of n letters takes n + 82 bytes.
    constexpr std::size_t kRecordOverhead = 82;
    constexpr std::size_t kFillerSize = 50'000;
    dbimage::Image image;
    image.order = order;
    std::size_t gap = offset - kDBFirstItemOffset;
    while (gap > 0) {
        const std::size_t size = gap >= 2 * kFillerSize ? kFillerSize : gap > kFillerSize ? gap / 2 : gap;
        image.items.push_back(dbimage::Record(1, {std::string(size - kRecordOverhead, 'f')}));
        gap -= size;
    }
    image.items.push_back(dbimage::Record(2, {"marked", "across"}));
    for (std::size_t i = 0; i < after; ++i)
        image.items.push_back(dbimage::Record(3, {std::string(300, 'a')}));
    return Build(image);
}

// Filler records before the marked one: 50,000-byte ones while they fit twice, then the rest in one or two.
std::size_t fillersBefore(std::size_t offset)
{
    std::size_t count = 0;
    std::size_t gap = offset - kDBFirstItemOffset;
    for (; gap >= 2 * 50'000; gap -= 50'000)
        ++count;
    return count + (gap > 50'000 ? 2 : gap > 0 ? 1 : 0);
}

constexpr std::size_t kSlice = CTessarinDatabase::kReadSliceSize;

SlicedFile recordAt(
    const char* name, std::size_t offset, std::size_t after, dbimage::ByteOrder order = dbimage::HostOrder())
{
    return {name, [=] { return withRecordAt(offset, after, order); }, fillersBefore(offset) + 1 + after};
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Table, SlicedFileTest,
    ::testing::Values(recordAt("HeaderStartsAtTheBoundary", kSlice, 3),
        recordAt("HeaderOneByteBeforeTheBoundary", kSlice - 1, 3), recordAt("HeaderCutByTheBoundary", kSlice - 30, 3),
        recordAt("HeaderEndsAtTheBoundary", kSlice - kDBItemHeaderSize, 3),
        recordAt("BodyCutByTheBoundary", kSlice - kDBItemHeaderSize - 4, 3),
        recordAt("HeaderCutByTheBoundaryOppositeOrder", kSlice - 30, 3, dbimage::OppositeOrder()),
        recordAt("HeaderCutByASecondBoundary", 2 * kSlice - 1, 600),
        // The marked record takes 94 bytes.
        recordAt("FileEndsAtTheBoundary", kSlice - 94, 0),
        SlicedFile{"LargestItemCount", [] { return HeaderOnlyItems(kDBMaxItems); }, kDBMaxItems},
        SlicedFile{"LargestItemCountOppositeOrder",
            [] { return HeaderOnlyItems(kDBMaxItems, dbimage::OppositeOrder()); }, kDBMaxItems}),
    [](const ::testing::TestParamInfo<SlicedFile>& testCase) { return std::string(testCase.param.name); });

// A fault of the chain found in one slice does not hide a read that fails in a later one: the read's failure is the
// load's answer, as when the whole file is read at once.
TEST_F(CTessarinDatabaseTest, LaterReadFailureOutranksAnEarlierChainFault)
{
    // The item after the largest count lies in the slice before the last.
    const Bytes bytes = HeaderOnlyItems(kDBMaxItems + 1 + 2 * CTessarinDatabase::kReadSliceSize / kDBItemHeaderSize);
    const std::size_t slices =
        (bytes.size() + CTessarinDatabase::kReadSliceSize - 1) / CTessarinDatabase::kReadSliceSize;
    ASSERT_LT((kDBFirstItemOffset + kDBMaxItems * kDBItemHeaderSize) / CTessarinDatabase::kReadSliceSize, slices - 1);
    ASSERT_TRUE(dbimage::WriteFileBytes(dbPath(), bytes));
    {
        CTessarinDatabase db(dbPath());
        EXPECT_EQ(db.LoadDatabase(true), kDBMemFullErr);
    }
    std::size_t reads = 0;
    DBFileSetFaultHookForTesting([&reads, slices](DBFileStep step, const std::string&) {
        return step == DBFileStep::Read && ++reads == slices ? EIO : 0;
    });
    CTessarinDatabase db(dbPath());
    EXPECT_EQ(db.LoadDatabase(true), kFileIOErr);
    EXPECT_EQ(reads, slices);
    EXPECT_EQ(db.GetAppInfo(), nullptr);
    EXPECT_EQ(db.GetRecordCount(), 0);
}

TEST_F(CTessarinDatabaseTest, SampleRecordSizeMatchesTheMalformedTable)
{
    EXPECT_EQ(validWithItems().size(), 86 + 2 * kRecordSize);
}

TEST_F(CTessarinDatabaseTest, OlderVersionIsRefusedWithoutUpgradeToo)
{
    ASSERT_TRUE(dbimage::WriteFileBytes(dbPath(), versioned(9, dbimage::HostOrder())));
    CTessarinDatabase db(dbPath());
    EXPECT_EQ(db.LoadDatabase(false), kDBVersionErr);
    // The AppInfo block is still readable, as the password check of another file needs.
    ASSERT_NE(db.GetAppInfo(), nullptr);
    EXPECT_EQ(db.GetAppInfo()->version, 9);
}

TEST_F(CTessarinDatabaseTest, LoadThatRunsOutOfMemoryIsRefusedAndNeverWritten)
{
    writeDatabase(sampleImage(dbimage::HostOrder()));
    const Bytes before = databaseBytes();
    {
        CTessarinDatabase db(dbPath());
        MemSetAllocationFailure(true);
        EXPECT_EQ(db.LoadDatabase(true), kDBMemFullErr);
        MemSetAllocationFailure(false);
        db.SetSaveForSmartType(true);
        EXPECT_EQ(db.SaveDatabase(), kDBMemFullErr);
    }
    EXPECT_EQ(databaseBytes(), before);
}

TEST_F(CTessarinDatabaseTest, ReadFailureIsPassedThrough)
{
    writeDatabase(sampleImage(dbimage::HostOrder()));
    DBFileSetFaultHookForTesting(
        [](DBFileStep step, const std::string&) { return step == DBFileStep::Read ? EIO : 0; });
    CTessarinDatabase db(dbPath());
    EXPECT_EQ(db.LoadDatabase(true), kFileIOErr);
    EXPECT_EQ(db.GetAppInfo(), nullptr);
}

TEST_F(CTessarinDatabaseTest, ReopenOfAnOpenFileChangesNothing)
{
    writeDatabase(sampleImage(dbimage::HostOrder()));
    CTessarinDatabase db(dbPath());
    ASSERT_EQ(db.LoadDatabase(true), kDBNoErr);
    const std::vector<DBRecord*> before = items(db);
    EXPECT_EQ(db.ReopenFile(), kDBNoErr);
    EXPECT_EQ(items(db), before);
}

TEST_F(CTessarinDatabaseTest, ReleaseSavesAndASaveAfterItReloadsInstead)
{
    writeDatabase(sampleImage(dbimage::HostOrder()));
    CTessarinDatabase db(dbPath());
    ASSERT_EQ(db.LoadDatabase(true), kDBNoErr);
    ASSERT_NE(db.DeleteRecord(items(db)[0]), nullptr);
    db.ReleaseFile();
    EXPECT_FALSE(db.IsFileOpen());
    const Bytes released = databaseBytes();
    EXPECT_EQ(released[86 + 5], kDBAttrDeletedAndEdited);

    // Items stay readable while released; a change then is dropped by the reload.
    ASSERT_EQ(db.GetRecordCount(), 4);
    ASSERT_NE(db.DeleteRecord(items(db)[1]), nullptr);
    EXPECT_EQ(db.SaveDatabase(), kDBReleasedErr);
    EXPECT_TRUE(db.IsFileOpen());
    EXPECT_FALSE(db.NeedsSaving());
    EXPECT_EQ(items(db)[1]->attributes, 0);
    EXPECT_EQ(databaseBytes(), released);
}

TEST_F(CTessarinDatabaseTest, ReopenAfterReleaseLoadsTheFileAgain)
{
    writeDatabase(sampleImage(dbimage::HostOrder()));
    CTessarinDatabase db(dbPath());
    ASSERT_EQ(db.LoadDatabase(true), kDBNoErr);
    db.ReleaseFile();
    // Replaced by another file meanwhile.
    dbimage::Image other;
    other.items = {dbimage::Category("Replaced")};
    writeDatabase(other);
    EXPECT_EQ(db.ReopenFile(), kDBNoErr);
    ASSERT_EQ(db.GetRecordCount(), 1);
    EXPECT_EQ(BodyString(items(db)[0], 0), "Replaced");
}

TEST_F(CTessarinDatabaseTest, ResetEmptiesTheTableAndTheNextSaveWritesAnEmptyDatabase)
{
    dbimage::Image image = sampleImage(dbimage::HostOrder());
    image.creationTime = 0x0A0B0C0D;
    writeDatabase(image);
    CTessarinDatabase db(dbPath());
    ASSERT_EQ(db.LoadDatabase(true), kDBNoErr);
    ASSERT_NE(db.MakeRecordChangeable(items(db)[1]), nullptr);
    db.ResetDatabase();
    EXPECT_EQ(db.GetRecordCount(), 0);
    ASSERT_EQ(db.Save(), kDBNoErr);
    image.items.clear();
    EXPECT_EQ(databaseBytes(), Build(image));
}

TEST_F(CTessarinDatabaseTest, DeleteAllDatabaseRecordsMarksOnlyLiveRecords)
{
    dbimage::Image image = sampleImage(dbimage::HostOrder());
    dbimage::Item deleted = dbimage::Record(7, {"gone"});
    deleted.attributes = kDBAttrDeleted;
    image.items.push_back(deleted);
    writeDatabase(image);

    CTessarinDatabase db(dbPath());
    ASSERT_EQ(db.LoadDatabase(true), kDBNoErr);
    EXPECT_EQ(db.DeleteAllDatabaseRecords(), 5);
    const std::vector<DBRecord*> all = items(db);
    // A favourite record loses its favourite bit: the whole byte is set.
    EXPECT_EQ(all[0]->attributes, kDBAttrDeletedAndEdited);
    EXPECT_EQ(all[1]->attributes, 0); // type
    EXPECT_EQ(all[2]->attributes, 0); // category
    EXPECT_EQ(all[3]->attributes, 0); // local-only record
    EXPECT_EQ(all[4]->attributes, kDBAttrDeleted); // already deleted: left as it was
    EXPECT_TRUE(db.HasDBChanged());
}

namespace {

void putBEBytes(Bytes& bytes, std::size_t offset, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
}

// A resource database with one "Tbmp" resource (id 1000, four bytes) and one of another type.
Bytes iconFile()
{
    Bytes bytes(78 + 2 * 10 + 2, 0);
    std::memcpy(bytes.data(), "Icons", 5);
    putBEBytes(bytes, 32, 0x0001, 2);
    putBEBytes(bytes, 60, 0x72737263, 4); // 'rsrc'
    putBEBytes(bytes, 64, 0x54657373, 4); // 'Tess'
    putBEBytes(bytes, 76, 2, 2);
    putBEBytes(bytes, 78, 0x54626D70, 4); // 'Tbmp'
    putBEBytes(bytes, 82, 1000, 2);
    putBEBytes(bytes, 84, 100, 4);
    putBEBytes(bytes, 88, 0x74737472, 4); // 'tstr'
    putBEBytes(bytes, 92, 1001, 2);
    putBEBytes(bytes, 94, 104, 4);
    bytes.insert(bytes.end(), {1, 2, 3, 4, 'a', 'b'});
    return bytes;
}

} // namespace

struct IconName {
    const char* name;
    std::string iconFileName;
    bool loads;
};

class ExternalIconNameTest : public DatabaseFolderFixture, public ::testing::WithParamInterface<IconName> { };

// Only a plain file name in the database's own folder is read; anything that would leave the folder reads nothing.
TEST_P(ExternalIconNameTest, LoadsOnlyAPlainFileName)
{
    std::filesystem::create_directory(path("sub folder"));
    const std::string db = path("sub folder/") + kDBFileName;
    ASSERT_TRUE(dbimage::WriteFileBytes(path("sub folder/icons.pdb"), iconFile()));
    ASSERT_TRUE(dbimage::WriteFileBytes(path("escaped.pdb"), iconFile()));
    ASSERT_TRUE(dbimage::WriteFileBytes(path("sub folder/..pdb"), iconFile()));
    ASSERT_TRUE(dbimage::WriteFileBytes(path("sub folder/...pdb"), iconFile()));
    std::filesystem::create_directory(path("sub folder/sub"));
    ASSERT_TRUE(dbimage::WriteFileBytes(path("sub folder/sub/icons.pdb"), iconFile()));
    ASSERT_TRUE(dbimage::WriteFileBytes(path("sub folder/" + std::string(32, 'x') + ".pdb"), iconFile()));
    dbimage::Image image;
    image.iconFileName = GetParam().iconFileName;
    ASSERT_TRUE(dbimage::WriteFileBytes(db, Build(image)));

    CTessarinDatabase database(db);
    ASSERT_EQ(database.LoadDatabase(true), kDBNoErr);
    const CIconResourceList* icons = database.GetExternalIcons();
    if (!GetParam().loads) {
        EXPECT_EQ(icons, nullptr);
        return;
    }
    ASSERT_NE(icons, nullptr);
    ASSERT_EQ(icons->GetCount(), 1u);
    const CIconResource* icon = icons->GetIconByIndex(0);
    EXPECT_EQ(icon->GetResID(), 1000);
    EXPECT_EQ(icon->GetByteCount(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Table, ExternalIconNameTest,
    ::testing::Values(IconName{"PlainName", "icons", true}, IconName{"None", "", false},
        IconName{"ParentFolder", "../escaped", false}, IconName{"Slash", "sub/icons", false},
        IconName{"Dot", ".", false}, IconName{"DotDot", "..", false},
        IconName{"NotTerminated", std::string(32, 'x'), false}),
    [](const ::testing::TestParamInfo<IconName>& testCase) { return std::string(testCase.param.name); });

TEST_F(CTessarinDatabaseTest, MissingIconFileGivesAnEmptyList)
{
    dbimage::Image image;
    image.iconFileName = "absent";
    writeDatabase(image);
    CTessarinDatabase db(dbPath());
    ASSERT_EQ(db.LoadDatabase(true), kDBNoErr);
    ASSERT_NE(db.GetExternalIcons(), nullptr);
    EXPECT_EQ(db.GetExternalIcons()->GetCount(), 0u);
}
