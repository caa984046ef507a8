#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class SQRFArchiveSource;
class TessarinDataBaseWrapper;

// Brings an sQRF archive into the open database through the facade's public members: the same-account test, the
// password check and the import, which merges the archive's categories, types, records, attachments and custom
// icons and answers the import summary (SQRFImportSummary.h). The import command calls them in this order.
//
// Merge (overwrite off) adds every record as a new one. Overwrite updates each record whose UID the database holds
// and adds the others under their own UIDs (listed in the facade's omittedRecordIDArray, so the next cloud upload
// sends them as new). Categories and types are matched by name and UID in both modes; only overwrite lets the
// archive's names, labels, masks and icons replace the local ones.
//
// The counters count what the facade took ("A", "U") and what it refused ("X"); rows that match a local entry by
// name and are only mapped to it count in neither. Runs on the caller's thread; one import at a time.
class SQRFMerge {
public:
    // Neither is owned; both must outlive the merge.
    SQRFMerge(TessarinDataBaseWrapper& facade, SQRFArchiveSource& archive);
    ~SQRFMerge();
    SQRFMerge(const SQRFMerge&) = delete;
    SQRFMerge& operator=(const SQRFMerge&) = delete;

    // Reads the archive and answers whether the account signed in here made it.
    bool sqrfCheckIfSameUser(const QString& path);
    // Whether the password opens the archive read last; true keeps its key for the import.
    bool checkSQRFPassword(const QString& password);
    // Imports the archive read last and saves the database; the summary's twenty keys. The path is not read again.
    QVariantMap importSQRFFile(const QString& path, bool isOverWrite);
    // Whether the last import's closing save succeeded: when it did not, what the summary counts is only in memory.
    bool lastImportSaved() const { return m_lastImportSaved; }

    // The number under which the archive's custom icon may be stored without replacing one: the number itself
    // when it is a custom icon number (10001 and up) without a file, else the first free number from 10001.
    int getUniqueIconName(int iconNumber) const;
    // The listed record with the UID (the last when several have it). Answered from a map of the record list made
    // once (per import, or on the first question outside one).
    std::optional<QVariantMap> getRecordForID(const QString& uid);

    // The UIDs of the default set's categories and types (read at every call), and whether a UID is among them.
    static QStringList getDefaultCategories();
    static QStringList getDefaultTypes();
    static bool checkIfDefaultCategory(const QString& uid);
    static bool checkIfDefaultType(const QString& uid);

private:
    struct Run;
    struct RecordMerge;
    void mergeCategories(Run& run);
    void mergeTypes(Run& run);
    void mergeRecords(Run& run);
    void mergeRecord(Run& run, const QVariantMap& row);
    // The steps of one record's merge, in order. Overwrite matches the stored record with the row's UID; false when
    // the row is refused.
    bool matchStoredRecord(Run& run, RecordMerge& merge);
    void fileUnderCategory(Run& run, RecordMerge& merge);
    // Unfiled when the row's type is not stored; answers the type.
    QVariantMap fileUnderType(Run& run, RecordMerge& merge);
    void fillCustomFieldsAndIcon(Run& run, RecordMerge& merge, const QVariantMap& type);
    void fillRowValues(const Run& run, RecordMerge& merge);
    // A record added gets its UID and a record number no other record holds.
    void identifyNewRecord(Run& run, RecordMerge& merge);
    // Downloads the row's attachment file, if any, and names it in the record.
    void attachArchiveFile(RecordMerge& merge);
    // Whether the facade took the record; counted with its attachment either way.
    bool storeAndCount(Run& run, const RecordMerge& merge);
    void countAttachment(Run& run, const RecordMerge& merge, bool accepted);
    // The local number of the archive's custom icon: stored under a free number (or found stored already in this
    // import); none when it could not be stored. `updating` tells the counter.
    std::optional<int> localIcon(Run& run, int archiveNumber, bool updating);
    bool storeIcon(int archiveNumber, int localNumber);
    QHash<QString, QVariantMap>& recordsByUID();

    TessarinDataBaseWrapper& m_facade;
    SQRFArchiveSource& m_archive;
    std::optional<QHash<QString, QVariantMap>> m_recordsByUID;
    bool m_lastImportSaved = false;
};
