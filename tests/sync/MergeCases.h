#pragma once

#include "facade/StoredItemKeys.h"
#include "support/FakeDeviceDatabase.h"
#include "sync/TessarinDataBaseSync.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

// A record of a merge case, made by its id: the side's letter as its title ("c" current, "r" remote), time stamp
// 100 unless given, and only the keys asked for.
class MergeRec {
public:
    MergeRec(qint64 id, const char* side)
    {
        m_record.insert(kRecordUniqueID, id);
        m_record.insert(kItemTimestamp, 100.0);
        m_record.insert(fieldKey(0), QString::fromLatin1(side));
    }
    // An id that is no whole number: 1.5, "k1".
    MergeRec& id(const QVariant& value) { return set(kRecordUniqueID, value); }
    MergeRec& at(double stamp) { return set(kItemTimestamp, stamp); }
    MergeRec& flags(int value) { return set(kRecordFlags, value); }
    MergeRec& attached()
    {
        return set(kKeyAttachment,
            QVariantMap{{kAttachmentName, QStringLiteral("a.txt")}, {kAttachmentPasskey, QStringLiteral("k")}});
    }
    // The attachment as a merge leaves it: marked as the record's own.
    MergeRec& marked()
    {
        QVariantMap attachment = m_record.value(kKeyAttachment).toMap();
        attachment.insert(kDuplicateAttachment, m_record.value(kRecordUniqueID));
        return set(kKeyAttachment, attachment);
    }
    MergeRec& palm(int value) { return set(kRecordPalmUID, value); }
    MergeRec& counter(int value) { return set(kRecordViewedCounter, value); }
    MergeRec& date(const QString& text) { return set(fieldKey(9), text); }
    operator QVariant() const { return m_record; }
    operator QVariantMap() const { return m_record; }

private:
    MergeRec& set(const QString& key, const QVariant& value)
    {
        m_record.insert(key, value);
        return *this;
    }
    QVariantMap m_record;
};

// A record as one comparable word: id and title, then "/p" PalmUID, "/v" view counter, "/f" FLAGS (when not 0),
// "/d" when its attachment is marked as its own.
inline QString mergeSummary(const QVariantMap& record)
{
    QString text = record.value(kRecordUniqueID).toString() + record.value(fieldKey(0)).toString();
    if (record.contains(kRecordPalmUID))
        text += QStringLiteral("/p") + record.value(kRecordPalmUID).toString();
    if (record.contains(kRecordViewedCounter))
        text += QStringLiteral("/v") + record.value(kRecordViewedCounter).toString();
    if (record.value(kRecordFlags).toUInt() != 0)
        text += QStringLiteral("/f") + QString::number(record.value(kRecordFlags).toUInt());
    const QVariantMap attachment = record.value(kKeyAttachment).toMap();
    if (attachment.contains(kDuplicateAttachment)) {
        // A mark naming another record would show as its number.
        const bool own = attachment.value(kDuplicateAttachment) == record.value(kRecordUniqueID);
        text += own ? QStringLiteral("/d") : QStringLiteral("/d") + attachment.value(kDuplicateAttachment).toString();
    }
    return text;
}

inline QString mergeSummary(const QVariantList& records)
{
    QStringList words;
    for (const QVariant& record : records)
        words.append(mergeSummary(record.toMap()));
    return words.join(QLatin1Char(' '));
}

inline QString mergeSummary(const SyncRecordList& records)
{
    return mergeSummary(syncRecordsToList(records));
}

inline QString mergeIds(const QVariantList& ids)
{
    QStringList words;
    for (const QVariant& id : ids)
        words.append(id.toString());
    return words.join(QLatin1Char(','));
}

// The four attachment lists, those not empty: "src:1 delSrc:2 dest:3 delRemote:4".
inline QString mergeAttachmentLists(const TessarinDataBaseSync& engine)
{
    QStringList parts;
    const auto add = [&parts](const char* name, const QVariantList& ids) {
        if (!ids.isEmpty())
            parts.append(QString::fromLatin1(name) + QLatin1Char(':') + mergeIds(ids));
    };
    add("src", engine.requiredAttachmentInSrc());
    add("delSrc", engine.attachmentsToBeDeletedInSrc());
    add("dest", engine.requiredAttachmentInDest());
    add("delRemote", engine.attachmentsToBeDeletedInRemote());
    return parts.join(QLatin1Char(' '));
}

// The record calls a device received, each with the record it was given as converted: "add 1c; remove 2r".
inline QString mergeDeviceCalls(const FakeDeviceDatabase& device)
{
    QStringList words;
    QVariantMap converted;
    for (const FakeDeviceDatabase::Call& call : device.calls) {
        if (call.operation == QLatin1String("createRecordFromDefaultDictionary"))
            converted = call.arguments.value(0).toMap();
        else if (call.operation == QLatin1String("addRecord"))
            words.append(QStringLiteral("add ") + mergeSummary(converted));
        else if (call.operation == QLatin1String("replaceRecordForMobileDevice"))
            words.append(QStringLiteral("replace ") + mergeSummary(converted));
        else if (call.operation == QLatin1String("removeRemoteRecordWhileSync"))
            words.append(QStringLiteral("remove ") + mergeSummary(converted));
    }
    return words.join(QStringLiteral("; "));
}

// The current database as the record merges see it: answers from lists, records what it is asked to apply.
class FakeCurrentSide : public SyncCurrentSide {
public:
    QVariantList deleted;
    QVariantList all;
    QStringList applied; // "4r@5000"
    QVariantList results;

    QVariantList readAllDeletedRecordsFromDB() override { return deleted; }
    QVariantList readAllIncludingDelRecordsFromDB() override { return all; }
    void replaceRecordWithDictionary(const QVariantMap& record) override
    {
        applied.append(mergeSummary(record) + QLatin1Char('@') + record.value(kItemTimestamp).toString());
    }
    void setMSyncResultsArray(const QVariantList& array) override { results = array; }
};

// "now" in every merge case.
inline constexpr double kMergeNow = 5000;
