#include "MergeCases.h"

#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include <random>

namespace {

// A record's identity in these stores: its id as the merge compares it (7 and 7.0 alike, 1.5 and "k3" as they are).
QString storeKey(const QVariantMap& record)
{
    return record.value(kRecordUniqueID).toString();
}

// A record as compared between the two sides: without the merge's mark of its own attachment.
QVariantMap unmarked(QVariantMap record)
{
    QVariantMap attachment = record.value(kKeyAttachment).toMap();
    if (attachment.contains(kDuplicateAttachment)) {
        attachment.remove(kDuplicateAttachment);
        record.insert(kKeyAttachment, attachment);
    }
    return record;
}

QString describe(const QVariantMap& record)
{
    QStringList parts{storeKey(record), record.value(fieldKey(0)).toString(),
        QString::number(record.value(kItemTimestamp).toDouble()), QString::number(record.value(kRecordFlags).toUInt())};
    parts.append(record.value(kKeyAttachment).toMap().value(kAttachmentName).toString());
    return parts.join(QLatin1Char('/'));
}

QStringList describeAll(const QList<QVariantMap>& records)
{
    QStringList words;
    for (const QVariantMap& record : records)
        words.append(describe(unmarked(record)));
    words.sort();
    return words;
}

bool hasWholeId(const QVariantMap& record)
{
    bool whole = false;
    const qint64 id = record.value(kRecordUniqueID).toLongLong(&whole);
    return whole && QVariant(id) == record.value(kRecordUniqueID);
}

bool isMarked(const QVariantMap& record)
{
    return (record.value(kRecordFlags).toUInt() & 0x12u) != 0;
}

QList<QVariantMap> unmarkedOnly(const QList<QVariantMap>& records, bool marked = false)
{
    QList<QVariantMap> kept;
    for (const QVariantMap& record : records)
        if (isMarked(record) == marked)
            kept.append(record);
    return kept;
}

// One database as a merge sees it: the records it synchronises (its list), those kept on it only (0x10), the
// deleted ones it still holds (0x02, with their deletion times) and its attachment files (record key -> the
// attachment's name, standing for its bytes). The current side is a database file: its list never shows a marked
// record. The other side may also hold marked records in its list, as a device's list does, and keeps its list as
// written; a whole-number id is held once on either side.
struct Store {
    bool keepsMarks = false;
    QList<QVariantMap> live;
    QList<QVariantMap> local;
    QMap<QString, QVariantMap> deleted;
    QMap<QString, QString> files;

    QVariantMap content() const
    {
        QVariantList records;
        for (const QVariantMap& record : live)
            records.append(record);
        return QVariantMap{{kSyncRecords, records}};
    }
    QVariantList deletedIds() const
    {
        QVariantList ids;
        for (const QVariantMap& record : deleted)
            ids.append(record.value(kRecordUniqueID));
        return ids;
    }
    // Every record with local-only and deleted ones: a deleted record stands for its id only when it is later.
    QVariantList everything() const
    {
        QList<QVariantMap> all = live + local;
        for (const QVariantMap& gone : deleted) {
            const auto held = std::find_if(
                all.begin(), all.end(), [&](const QVariantMap& record) { return storeKey(record) == storeKey(gone); });
            if (held == all.end())
                all.append(gone);
            else if (gone.value(kItemTimestamp).toDouble() > held->value(kItemTimestamp).toDouble())
                *held = gone;
        }
        QVariantList list;
        for (const QVariantMap& record : all)
            list.append(record);
        return list;
    }
    // The merged list becomes the synchronised records; those it no longer holds stay as deleted records.
    void writeBack(const QVariantList& records)
    {
        QList<QVariantMap> written;
        QSet<QString> keys;
        for (const QVariant& value : records) {
            const QVariantMap record = value.toMap();
            const QString key = storeKey(record);
            const quint32 flags = record.value(kRecordFlags).toUInt();
            if (flags & 0x02)
                deleted.insert(key, record);
            else
                deleted.remove(key);
            if (!keepsMarks && (flags & 0x02))
                continue;
            if (!keepsMarks && (flags & 0x10)) {
                local.removeIf([&](const QVariantMap& held) { return storeKey(held) == key; });
                local.append(record);
                continue;
            }
            const auto same = std::find_if(written.begin(), written.end(),
                [&](const QVariantMap& held) { return hasWholeId(record) && storeKey(held) == key; });
            if (same != written.end())
                *same = record;
            else
                written.append(record);
            keys.insert(key);
        }
        for (QVariantMap record : live) {
            if (keys.contains(storeKey(record)) || deleted.contains(storeKey(record)))
                continue;
            record.insert(kRecordFlags, 0x03);
            deleted.insert(storeKey(record), record);
        }
        live = written;
    }
    bool operator==(const Store& other) const
    {
        return describeAll(live) == describeAll(other.live) && describeAll(local) == describeAll(other.local)
            && deleted.keys() == other.deleted.keys() && files == other.files;
    }
};

// The current database of the merges: answers from its store and takes what the merge applies to it.
class StoreSide : public SyncCurrentSide {
public:
    explicit StoreSide(Store& store)
        : m_store(store)
    {
    }
    QVariantList readAllDeletedRecordsFromDB() override { return m_store.deletedIds(); }
    QVariantList readAllIncludingDelRecordsFromDB() override { return m_store.everything(); }
    void replaceRecordWithDictionary(const QVariantMap& record) override
    {
        for (QVariantMap& held : m_store.live) {
            if (storeKey(held) == storeKey(record)
                && record.value(kItemTimestamp).toDouble() >= held.value(kItemTimestamp).toDouble())
                held = record;
        }
    }
    void setMSyncResultsArray(const QVariantList&) override { }

private:
    Store& m_store;
};

// What a file session does around the merge: the attachment moves of its lists, deletions first and no copy over a
// file that is there, then the write of each side the mode names.
struct Session {
    Store current;
    Store remote;
    QString filesMoved; // the last run's attachment lists

    void run(int mode, int rule, bool iPhoneVariant, double now)
    {
        TessarinDataBaseSync engine;
        engine.setMIsiPhoneSync(false);
        engine.setCurrentSideForTesting(std::make_shared<StoreSide>(current));
        engine.setClockForTesting([now] { return now; });
        // The other side's deleted records, as the other file's facade would name them.
        FakeDeviceDatabase other;
        other.answers.insert(
            QStringLiteral("readAllDeletedRecordsFromDB"), QVariantList{QVariant(remote.deletedIds())});
        engine.setRemoteiPhoneDataBase(&other);
        QVariantMap currentContent = current.content();
        QVariantMap remoteContent = remote.content();
        if (iPhoneVariant)
            (void)engine.syncDictionaryForIPhone(currentContent, remoteContent, mode, rule);
        else
            (void)engine.syncDictionaryForBB(currentContent, remoteContent, mode, rule);
        moveFiles(engine, mode);
        filesMoved = mergeAttachmentLists(engine);
        if (mode != TessarinDataBaseSync::kModeRemoteToCurrent)
            remote.writeBack(remoteContent.value(kSyncRecords).toList());
        if (mode != TessarinDataBaseSync::kModeCurrentToRemote)
            current.writeBack(currentContent.value(kSyncRecords).toList());
    }

private:
    static void remove(QMap<QString, QString>& files, const QVariantList& ids)
    {
        for (const QVariant& id : ids)
            files.remove(id.toString());
    }
    static void copy(const QMap<QString, QString>& from, QMap<QString, QString>& to, const QVariantList& ids)
    {
        for (const QVariant& id : ids)
            if (from.contains(id.toString()) && !to.contains(id.toString()))
                to.insert(id.toString(), from.value(id.toString()));
    }
    void moveFiles(const TessarinDataBaseSync& engine, int mode)
    {
        if (mode == TessarinDataBaseSync::kModeCurrentToRemote) {
            remove(remote.files, engine.attachmentsToBeDeletedInSrc());
            copy(current.files, remote.files, engine.requiredAttachmentInSrc());
            return;
        }
        remove(current.files, engine.attachmentsToBeDeletedInSrc());
        if (mode == TessarinDataBaseSync::kModeRemoteToCurrent) {
            copy(remote.files, current.files, engine.requiredAttachmentInSrc());
            return;
        }
        remove(remote.files, engine.attachmentsToBeDeletedInRemote());
        copy(remote.files, current.files, engine.requiredAttachmentInSrc());
        copy(current.files, remote.files, engine.requiredAttachmentInDest());
    }
};

// Pairs of databases from one seed: a shared past (whole and other ids, attachments, deleted records), then each side
// edits, deletes, adds, keeps records to itself and changes attachments, with time stamps that mostly differ and
// sometimes tie.
class PairGenerator {
public:
    // Marks in the other side's list only come with a device, and a device merges through the two-way mode alone.
    PairGenerator(unsigned seed, bool marksInList)
        : m_random(seed)
        , m_marksInList(marksInList)
    {
    }

    Session make()
    {
        Store base;
        const int count = 1 + pick(7);
        for (int i = 1; i <= count; ++i) {
            QVariantMap record = MergeRec(i, "b").at(1000 + 10 * i);
            const int kind = pick(10);
            if (kind == 0)
                record.insert(kRecordUniqueID, i + 0.5);
            else if (kind == 1)
                record.insert(kRecordUniqueID, QStringLiteral("k%1").arg(i));
            else if (pick(3) == 0)
                attach(base, record, QStringLiteral("b%1.txt").arg(i));
            if (pick(6) == 0) {
                record.insert(kRecordFlags, 0x03);
                base.deleted.insert(storeKey(record), record);
                base.files.remove(storeKey(record));
            } else {
                base.live.append(record);
            }
        }
        Session pair{base, base, QString()};
        pair.remote.keepsMarks = m_marksInList;
        // Now and then both sides change the same record at the same time.
        if (!base.live.isEmpty() && pick(3) == 0) {
            const qsizetype index = pick(int(base.live.size()));
            pair.current.live[index].insert(fieldKey(0), QStringLiteral("c tie"));
            pair.current.live[index].insert(kItemTimestamp, 4000.0);
            pair.remote.live[index].insert(fieldKey(0), QStringLiteral("r tie"));
            pair.remote.live[index].insert(kItemTimestamp, 4000.0);
        }
        change(pair.current, "c", 300);
        change(pair.remote, "r", 600);
        return pair;
    }

private:
    int pick(int n) { return int(m_random() % unsigned(n)); }
    double stamp() { return pick(8) == 0 ? 5000.0 : (m_stamp += 1.0); }

    static void attach(Store& store, QVariantMap& record, const QString& name)
    {
        record.insert(kKeyAttachment, QVariantMap{{kAttachmentName, name}, {kAttachmentPasskey, QStringLiteral("k")}});
        store.files.insert(storeKey(record), name);
    }

    void change(Store& store, const char* side, int firstNew)
    {
        const int steps = pick(5);
        for (int step = 0; step < steps; ++step) {
            const QString label = QStringLiteral("%1%2").arg(QLatin1String(side)).arg(step);
            if (store.live.isEmpty() || pick(6) == 0) {
                QVariantMap record = MergeRec(firstNew + step, side).at(stamp());
                if (pick(3) == 0)
                    attach(store, record, label + QStringLiteral(".txt"));
                store.live.append(record);
                continue;
            }
            const qsizetype index = pick(int(store.live.size()));
            QVariantMap record = store.live.at(index);
            switch (pick(5)) {
            case 0: // deleted, at the time of the deletion; a list that keeps marks may keep it marked
                store.live.removeAt(index);
                record.insert(kRecordFlags, 0x03);
                record.insert(kItemTimestamp, stamp());
                store.deleted.insert(storeKey(record), record);
                store.files.remove(storeKey(record));
                if (store.keepsMarks && pick(2) == 0)
                    store.live.insert(index, record);
                break;
            case 1: // kept here only; its synchronised self stays behind as deleted, or it is marked in the list
                if (store.keepsMarks && pick(2) == 0) {
                    record.insert(kRecordFlags, 0x10);
                    record.insert(kItemTimestamp, stamp());
                    store.live[index] = record;
                    break;
                }
                store.live.removeAt(index);
                {
                    QVariantMap left = record;
                    left.insert(kRecordFlags, 0x03);
                    store.deleted.insert(storeKey(record), left);
                }
                record.insert(kRecordFlags, 0x10);
                record.insert(kItemTimestamp, stamp());
                store.local.append(record);
                break;
            case 2: // another attachment, or none
                if (!hasWholeId(record) || record.contains(kKeyAttachment)) {
                    record.remove(kKeyAttachment);
                    store.files.remove(storeKey(record));
                } else {
                    attach(store, record, label + QStringLiteral(".txt"));
                }
                record.insert(kItemTimestamp, stamp());
                store.live[index] = record;
                break;
            default: // edited
                record.insert(fieldKey(0), label);
                record.insert(kItemTimestamp, stamp());
                store.live[index] = record;
                break;
            }
        }
    }

    std::mt19937 m_random;
    bool m_marksInList;
    double m_stamp = 2000;
};

QString storeText(const Store& store)
{
    return QStringLiteral("live [%1] local [%2] deleted [%3] files [%4]")
        .arg(describeAll(store.live).join(QLatin1Char(' ')), describeAll(store.local).join(QLatin1Char(' ')),
            QStringList(store.deleted.keys()).join(QLatin1Char(' ')), [&] {
                QStringList files;
                for (auto it = store.files.cbegin(); it != store.files.cend(); ++it)
                    files.append(it.key() + QLatin1Char('=') + it.value());
                return files.join(QLatin1Char(' '));
            }());
}

QSet<QString> keysOf(const QList<QVariantMap>& records)
{
    QSet<QString> keys;
    for (const QVariantMap& record : records)
        keys.insert(storeKey(record));
    return keys;
}

// Every synchronised record with an attachment has its own file beside it. (A record kept on this side only under
// the same id would share the file's name: files are named by record id alone.)
QStringList missingFiles(const Store& store)
{
    QStringList missing;
    const QSet<QString> localKeys = keysOf(store.local);
    for (const QVariantMap& record : store.live) {
        if (localKeys.contains(storeKey(record)) || isMarked(record))
            continue;
        const QString name = record.value(kKeyAttachment).toMap().value(kAttachmentName).toString();
        if (record.contains(kKeyAttachment) && store.files.value(storeKey(record)) != name)
            missing.append(storeKey(record));
    }
    return missing;
}

// One generated pair merged once and again in the mode: the failures found, each reported with the seed and the
// stores before and after.
int checkMergedPair(unsigned seed, int mode)
{
    // The rule and the merge variant (the other file's name ending in ".xml" or not) vary with the seed.
    const int rule = int((seed + unsigned(mode)) % 3);
    const bool iPhoneVariant = seed % 2 == 0;
    const Session before = PairGenerator(seed, mode == TessarinDataBaseSync::kModeSynchronize).make();
    Session once = before;
    once.run(mode, rule, iPhoneVariant, 9000);
    Session twice = once;
    twice.run(mode, rule, iPhoneVariant, 9500);
    const std::string where = "seed " + std::to_string(seed) + " mode " + std::to_string(mode) + " rule "
        + std::to_string(rule) + (iPhoneVariant ? " xml" : " tdb") + "\n  current before: "
        + storeText(before.current).toStdString() + "\n  remote before:  " + storeText(before.remote).toStdString()
        + "\n  current once:   " + storeText(once.current).toStdString() + "\n  remote once:    "
        + storeText(once.remote).toStdString() + "\n  current twice:  " + storeText(twice.current).toStdString()
        + "\n  remote twice:   " + storeText(twice.remote).toStdString()
        + "\n  files moved twice: " + twice.filesMoved.toStdString();
    int failures = 0;
    const auto check = [&](bool holds, const char* what) {
        EXPECT_TRUE(holds) << what << "; " << where;
        failures += holds ? 0 : 1;
    };
    check(twice.current == once.current && twice.remote == once.remote, "a second merge changed a side");
    check(twice.filesMoved.isEmpty(), "a second merge moved attachment files");

    // Nothing is lost that the mode keeps: a side that is not written stays as it was, records kept on one side
    // only stay there, and every synchronised record reaches the side written unless the other side deleted it or
    // keeps it to itself.
    check(describeAll(once.current.local) == describeAll(before.current.local)
            && describeAll(once.remote.local) == describeAll(before.remote.local),
        "a record kept on one side only changed");
    check(keysOf(once.remote.live).contains(keysOf(unmarkedOnly(before.remote.live, true))),
        "a marked record left the other side's list, and no copy took its place");
    const QSet<QString> currentKeys = keysOf(unmarkedOnly(before.current.live));
    const QSet<QString> remoteKeys = keysOf(unmarkedOnly(before.remote.live));
    if (mode == TessarinDataBaseSync::kModeCurrentToRemote) {
        check(once.current == before.current, "the current side changed in mode 0");
        check(keysOf(once.remote.live).contains(currentKeys + remoteKeys), "mode 0 lost a record");
    } else if (mode == TessarinDataBaseSync::kModeRemoteToCurrent) {
        check(once.remote == before.remote, "the other side changed in mode 1");
        check(keysOf(once.current.live).contains(currentKeys + remoteKeys), "mode 1 lost a record");
    } else {
        const auto gone = [](const Store& store) {
            return QSet<QString>(store.deleted.keyBegin(), store.deleted.keyEnd()) + keysOf(store.local)
                + keysOf(unmarkedOnly(store.live, true));
        };
        const QSet<QString> kept = (currentKeys - gone(before.remote)) + (remoteKeys - gone(before.current));
        check(keysOf(once.current.live).contains(kept) && keysOf(unmarkedOnly(once.remote.live)).contains(kept),
            "mode 2 lost a record");
        check(describeAll(unmarkedOnly(once.current.live)) == describeAll(unmarkedOnly(once.remote.live)),
            "the two sides differ after mode 2");
    }
    check((missingFiles(once.current) + missingFiles(once.remote)).isEmpty(),
        "a record's attachment file is missing or another's");
    return failures;
}

// TD_MERGE_PROPERTY_SEED and TD_MERGE_PROPERTY_CASES run other seeds (one failing case: its seed and 1).
TEST(MergePropertyTest, MergingTwiceEqualsOnceAndLosesNothingTheModeKeeps)
{
    const unsigned firstSeed = unsigned(qEnvironmentVariableIntValue("TD_MERGE_PROPERTY_SEED"));
    const int cases = qEnvironmentVariableIsSet("TD_MERGE_PROPERTY_CASES")
        ? qEnvironmentVariableIntValue("TD_MERGE_PROPERTY_CASES")
        : 300;
    int failures = 0;
    for (unsigned seed = firstSeed; seed < firstSeed + unsigned(cases) && failures < 5; ++seed)
        for (int mode = TessarinDataBaseSync::kModeCurrentToRemote; mode <= TessarinDataBaseSync::kModeSynchronize;
             ++mode)
            failures += checkMergedPair(seed, mode);
}

} // namespace
