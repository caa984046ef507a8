#pragma once

// The facade's import, export, backup and restore operations: they translate the facade's world (paths as text,
// positions in the record list, record dictionaries) into calls of the writers and readers on the open file object,
// copy attachment files, and reload and save the facade after an import. Results are kSuccess or kFailed.

#include "exchange/TSNQRFExporter.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TKIndexSet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

class TSNRecord;

class FacadeExchange {
public:
    static constexpr int kSuccess = 0;
    static constexpr int kFailed = 3;
    // importCSVFile: the file begins with no header this application knows (it is not "Tessarin Export File", nor
    // another export the import recognises); nothing was imported.
    static constexpr int kNotOwnLayout = 4;
    // The export kinds of exportAsQRFFile.
    static constexpr int kQRFArchive = 0;
    static constexpr int kQRFArchiveToo = 1;
    static constexpr int kQRFArchiveInFolder = 2;
    static constexpr int kSQRFArchive = 3;
    // A qRF archive at the path whose records leave their attachments behind: the text of records without one, no
    // attachment file.
    static constexpr int kQRFArchiveWithoutAttachments = 4;
    // exportQRFRecords: plain version 3.0 text; any other value gives version 4.0.
    static constexpr int kPasteboardText = 1;

    // Over the shared facade when none is given.
    FacadeExchange();
    explicit FacadeExchange(TessarinDataBaseWrapper& facade);

    // --- Export ---
    // The comma-separated export of the records at the list positions, or of all with `allRecords`.
    int exportAsCSVFile(const TKIndexSet* selection, bool allRecords, const QString& path);
    // The qRF or sQRF export of the records at the list positions (all with `allRecords`) of the kind. A folder at
    // the path that this export did not make is left alone (kFailed); a file there stays until the new archive
    // takes its place, and is back when the export fails.
    int exportAsQRFFile(
        const TKIndexSet* selection, bool allRecords, const QString& path, const QString& password, int kind);
    // Back Up's archive of every record (kind kQRFArchiveInFolder or kQRFArchiveToo): the qRF export, and beside
    // its text what restoreQRFFile gives the records back that the text cannot carry (BackupRecordStates) with the
    // custom icons.
    int exportBackupArchive(const QString& path, const QString& password, int kind);
    // The same with the given record dictionaries.
    int exportAsQRFFileForSeletcedRecords(
        const QVariantList& records, bool allRecords, const QString& path, const QString& password, int kind);
    // The pasteboard text of the records at the list positions; kFailed with a null text on failure.
    int exportQRFRecords(const TKIndexSet& selection, QString* text, int withType);

    // --- Import ---
    // Each answers kSuccess only when the import did; the lists are read again either way (records stored before a
    // failure stay) and the file is saved on success. Names of the imported records are appended to `names`.
    // importCSVFile refuses a file of no known header (kNotOwnLayout) before it reads a record.
    int importCSVFile(const QString& path, QStringList* names);
    int importTextFile(const QString& path, int kind, QStringList* names);
    // An empty password means the file has none. Attachment files are copied from "Files" beside the file.
    int importQRFFile(const QString& path, const QString& password, QStringList* names);
    int importQRFFile(const QString& path, const QString& password);
    int importQRFRecordsFromClipBoarrd(const QString& text);

    // --- Password tests ---
    // `error` becomes kFailed when the file cannot be read, else kSuccess.
    bool isQRFFilePAssProtected(const QString& path, int* error);
    // Any password for an sQRF path (its import checks it), `error` untouched.
    bool isProperPassword(const QString& password, const QString& path, int* error);

    // --- Backup and restore ---
    // The numbered backup folder and this week's copy of it; a failure leaves the previous ones as they were.
    int doBackup();
    // The version 4.0 file of every record under the database's key at the path (owner only), and the attachment
    // folder as "Files" beside it. False when the file could not be written.
    bool doBackupTotmpDir(const QString& path);
    // Replaces the current user's records and attachments by the file's, keeping the master password. The file is
    // checked first and the new database built beside the old one; any failure leaves the old one as it was. A
    // backup's record states beside the file give the records back their ids and marks, its icons come back, and
    // the next cloud synchronisation is a whole one; a file without them is restored as a plain import.
    int restoreQRFFile(const QString& path, const QString& password);

    // Tests: runs before each replacing step of a backup or restore with its name; false makes the step fail.
    static void setStepFaultForTesting(std::function<bool(const QString& step)> fault);

private:
    int exportRecordObjects(const QVariantList& records, const QString& path, const QString& password, int kind);
    int exportRecords(
        const QList<std::shared_ptr<TSNRecord>>& records, const QString& path, const QString& password, int kind);
    // The qRF archive of the kind at the path, `exportTo` writing it at the target it is given; the folder made for
    // kind kQRFArchiveInFolder, and a file set aside from its place, are dealt with here.
    int exportQRFArchive(const QString& path, int kind,
        const std::function<bool(const QString& target, TSNQRFExporter::Destination destination)>& exportTo);
    int importFile(const QString& path, int kind, const QString& password, QStringList* names);

    // How many record objects a qRF export makes before writing them.
    static constexpr qsizetype kExportBatchRecords = 1024;

    TessarinDataBaseWrapper& m_facade;
};
