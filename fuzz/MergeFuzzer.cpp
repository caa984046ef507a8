// The record merges on lists made from the bytes: the current and remote records, the ids deleted on either side,
// the records whose attachment changed on the device, every current record and the phone-only ids, over a small id
// range, with random time stamps, flags, attachments, missing keys and values of the wrong type. The one-way merge
// and the three two-way merges against a fake device: each ends, and leaves a current list without holes and three
// counts.

#include "FuzzSupport.h"

#include "facade/StoredItemKeys.h"
#include "support/FakeDeviceDatabase.h"
#include "sync/TessarinDataBaseSync.h"

#include <QVariantList>
#include <QVariantMap>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

class MergeFuzzBytes {
public:
    MergeFuzzBytes(const std::uint8_t* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    unsigned next() { return m_at < m_size ? m_data[m_at++] : 0u; }
    bool done() const { return m_at >= m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// A value for a key that should hold a number, now and then of another type.
QVariant mergeFuzzNumber(MergeFuzzBytes& bytes, unsigned range)
{
    const unsigned choice = bytes.next();
    switch (choice % 8) {
    case 0:
        return QString::number(choice % range);
    case 1:
        return double(choice % range) + 0.5;
    case 2:
        return bool(choice & 1);
    case 3:
        return QVariantMap{{QStringLiteral("x"), 1}};
    default:
        return int(bytes.next() % range);
    }
}

QVariantMap mergeFuzzRecord(MergeFuzzBytes& bytes)
{
    static const QStringList dates{QString(), QStringLiteral("yesterday"), QStringLiteral("2026-01-02 10:00:00 +0000"),
        QStringLiteral("2026-01-02 10:00:00 +0200"), QStringLiteral("2026-13-40 99:00:00 +9999")};
    QVariantMap record;
    const unsigned keys = bytes.next() | (bytes.next() << 8);
    if (keys & 0x1)
        record.insert(kRecordUniqueID, (keys & 0x100) ? mergeFuzzNumber(bytes, 8) : QVariant(int(bytes.next() % 8)));
    if (keys & 0x2)
        record.insert(kItemTimestamp, (keys & 0x200) ? mergeFuzzNumber(bytes, 4) : QVariant(double(bytes.next() % 4)));
    if (keys & 0x4)
        record.insert(kRecordFlags, (keys & 0x400) ? mergeFuzzNumber(bytes, 64) : QVariant(int(bytes.next() % 64)));
    if (keys & 0x8) {
        record.insert(kKeyAttachment,
            (keys & 0x800) ? QVariant(QStringLiteral("not a dictionary"))
                           : QVariant(QVariantMap{{kAttachmentName, QStringLiteral("a")}}));
    }
    if (keys & 0x10)
        record.insert(kRecordPalmUID, mergeFuzzNumber(bytes, 4));
    if (keys & 0x20)
        record.insert(kRecordViewedCounter, mergeFuzzNumber(bytes, 4));
    if (keys & 0x40)
        record.insert(fieldKey(9), dates.at(qsizetype(bytes.next() % unsigned(dates.size()))));
    if (keys & 0x80)
        record.insert(fieldKey(0), QString::number(bytes.next()));
    return record;
}

QVariantList mergeFuzzRecords(MergeFuzzBytes& bytes)
{
    QVariantList records;
    for (unsigned count = bytes.next() % 8; count > 0; --count)
        records.append(mergeFuzzRecord(bytes));
    return records;
}

QVariantList mergeFuzzIds(MergeFuzzBytes& bytes)
{
    QVariantList ids;
    for (unsigned count = bytes.next() % 4; count > 0; --count)
        ids.append(mergeFuzzNumber(bytes, 8));
    return ids;
}

class MergeFuzzCurrentSide : public SyncCurrentSide {
public:
    QVariantList deleted;
    QVariantList all;
    QVariantList results;
    QVariantList readAllDeletedRecordsFromDB() override { return deleted; }
    QVariantList readAllIncludingDelRecordsFromDB() override { return all; }
    void replaceRecordWithDictionary(const QVariantMap&) override { }
    void setMSyncResultsArray(const QVariantList& array) override { results = array; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MergeFuzzBytes bytes(data, size);
    const unsigned kind = bytes.next() % 4;
    const int rule = int(bytes.next() % 4);
    SyncRecordList current = syncRecordsFrom(mergeFuzzRecords(bytes));
    const SyncRecordList remote = syncRecordsFrom(mergeFuzzRecords(bytes));
    auto side = std::make_shared<MergeFuzzCurrentSide>();
    side->deleted = mergeFuzzIds(bytes);
    side->all = syncRecordsToList(current) + mergeFuzzRecords(bytes);
    FakeDeviceDatabase device;
    device.answers.insert(QStringLiteral("readAllDeletedRecordsFromDB"), QVariantList{QVariant(mergeFuzzIds(bytes))});
    device.answers.insert(QStringLiteral("attachmentModifiedRecordDUIDs"), QVariantList{QVariant(mergeFuzzIds(bytes))});
    device.answers.insert(
        QStringLiteral("readAllAndroidLocalRecordsFromDB"), QVariantList{QVariant(mergeFuzzIds(bytes))});

    TessarinDataBaseSync engine;
    engine.setCurrentSideForTesting(side);
    engine.setClockForTesting([] { return 1000.0; });
    engine.setMIsiPhoneSync((bytes.next() & 1) != 0);
    SyncRecordList out;
    switch (kind) {
    case 0:
        FUZZ_REQUIRE(engine.compareRecords(current, remote, rule) == 0);
        break;
    case 1:
        engine.setRemoteiPhoneDataBase(&device);
        FUZZ_REQUIRE(engine.compareRecordsWithTimeStampForIPhoneWhileSync(current, remote, rule, out) == 0);
        break;
    case 2:
        engine.setRemoteiPhoneDataBase(&device);
        FUZZ_REQUIRE(engine.compareRecordsWithTimeStampForAndroidWhileSync(current, remote, rule, out) == 0);
        break;
    default:
        engine.setMIsBlackBerrySync(true);
        engine.setRemoteBlackBerryDataBase(&device);
        FUZZ_REQUIRE(engine.compareRecordsWithTimeStampForBBWhileSync(current, remote, rule, out) == 0);
        break;
    }
    for (const SyncRecord& record : current)
        FUZZ_REQUIRE(record != nullptr);
    for (const SyncRecord& record : out)
        FUZZ_REQUIRE(record != nullptr);
    if (kind != 0) {
        FUZZ_REQUIRE(side->results.size() == 3);
        for (const QVariant& count : side->results)
            FUZZ_REQUIRE(count.toString().toInt() >= 0);
    }
    return 0;
}
