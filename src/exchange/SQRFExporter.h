#pragma once

// Writes an sQRF archive (SQRFFormat.h) from record objects: their categories and types (all of the open database
// for a whole export), the records, their attachment files and their custom icons, under one password.
//
// The rows and icons are enciphered under a fresh random key, which the header carries enciphered under the
// password. Without a password, or when no random key could be drawn, nothing is written: either would leave the
// rows readable to anyone. Everything is built in a fresh private folder (owner only) under the temporary folder,
// removed after every export whatever its outcome (the data file goes into the archive a piece at a time, compressed
// on a second thread while the rows are written); the destination is touched only by the last step, which copies the
// archive beside it and renames it into place, so a failed export leaves a file already there as it was.

#include "exchange/RecordBatches.h"
#include "model/BlowfishWrapper.h"
#include "model/TSNRecord.h"
#include "platform/ZipArchive.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class IndentedJsonWriter;
class TessarinDataBaseWrapper;

class SQRFExporter {
public:
    // exportRecords:withPassword:toPath: on the shared facade: true exactly when the archive reached the path.
    static bool exportRecordsWithPassword(const TSNRecordList& records, const QString& password, const QString& path);

    // An exporter reading categories, types, attachments and icons from the facade (the shared one for none).
    explicit SQRFExporter(TessarinDataBaseWrapper* facade = nullptr);
    ~SQRFExporter();
    SQRFExporter(const SQRFExporter&) = delete;
    SQRFExporter& operator=(const SQRFExporter&) = delete;

    // exportRecords:password:andPath:. Records without a usable UID get a new one on their object (not stored).
    bool exportRecordsPassword(const TSNRecordList& records, const QString& password, const QString& path);
    // The same of every record of the facade's list, handed over by the source a batch at a time; each batch goes
    // once its rows are written.
    bool exportAllRecordBatchesPassword(const RecordBatches& batches, const QString& password, const QString& path);

private:
    // How much of the data file is gathered before it is handed to the zip: small, so that little is left to
    // compress once the rows are done.
    static constexpr qsizetype kDataPieceBytes = 256 << 10;

    TessarinDataBaseWrapper& facade() const;
    // The export with `records` (what categories, types, attachments and icons a selection takes; unused for the
    // whole database) and the records' rows from `rows`.
    bool exportRows(const TSNRecordList& records, bool wholeDatabase, const RecordBatches& rows,
        const QString& password, const QString& path);
    // The random key of the rows and icons; false (logged) when none could be drawn.
    bool drawRandomKey();
    // Zips the work folder into the archive with the data file as its last entry, compressed on a thread of its own
    // while the rows are written, a piece at a time; false (logged) when the header could not be made, the records
    // could not be read or the zip failed.
    bool zipWithDataFile(const QString& archive, const QString& workFolder, const TSNRecordList& records,
        const RecordBatches& rows, const QString& password, bool wholeDatabase);
    // Hands the gathered rows to the zip once they make a piece (`last`: whatever is left).
    void handOverData(bool last);
    // Header and rows into m_fileData; false when the header could not be made, or the records could not be read.
    bool writeDataFile(
        const TSNRecordList& records, const RecordBatches& rows, const QString& password, bool wholeDatabase);
    void writeHeader(const QString& password);
    void writeCategoryRows(const TSNRecordList& records, bool wholeDatabase);
    void writeTypeRows(const TSNRecordList& records, bool wholeDatabase);
    void writeRecordRows(const TSNRecordList& records);
    void writeRecordRow(const TSNRecord& record);
    // Starts the next row's JSON text in m_rowText; the rows are written member by member, no JSON object is made.
    IndentedJsonWriter startRow();
    // Appends the kind letter, a comma and the row's JSON text, enciphered and in Base64, as a line.
    void appendRow(void (*kind)(QByteArray&));
    bool copyAttachments(const TSNRecordList& records, bool wholeDatabase, const QString& filesFolder) const;
    bool writeIcons(const TSNRecordList& records, bool wholeDatabase, const QString& iconsFolder) const;
    void forgetKey();

    TessarinDataBaseWrapper* m_facade;
    // The rows gathered for the next piece of the data file.
    QByteArray m_fileData;
    // The JSON text of the row being written.
    QByteArray m_rowText;
    // The zip's writer the pieces go to while the data file is written, and whether the zip has failed.
    const ZipArchive::PieceWriter* m_pieceWriter = nullptr;
    bool m_zipRefused = false;
    QString m_randomString;
    // Keyed with the random key while the rows are written.
    BlowfishWrapper m_rowCipher;
};
