#pragma once

// Writes an sQRF archive (SQRFFormat.h) from record objects: their categories and types (all of the open database
// for a whole export), the records, their attachment files and their custom icons, under one password.
//
// The rows and icons are enciphered under a fresh random key, which the header carries enciphered under the
// password. Without a password, or when no random key could be drawn, nothing is written: either would leave the
// rows readable to anyone. Everything is built in a fresh private folder (owner only) under the temporary folder,
// removed after every export whatever its outcome; the destination is touched only by the last step, which copies
// the archive beside it and renames it into place, so a failed export leaves a file already there as it was.

#include "model/BlowfishWrapper.h"
#include "model/TSNRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class TessarinDataBaseWrapper;

using TSNRecordList = QList<std::shared_ptr<TSNRecord>>;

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

    // The data file of the last export (enciphered rows only; the random key never leaves the exporter).
    const QByteArray& fileData() const { return m_fileData; }

private:
    TessarinDataBaseWrapper& facade() const;
    // Header and rows into m_fileData; false when the random key or the header could not be made.
    bool writeDataFile(const TSNRecordList& records, const QString& password, bool wholeDatabase);
    void writeHeader(const QString& password);
    void writeCategoryRows(const TSNRecordList& records, bool wholeDatabase);
    void writeTypeRows(const TSNRecordList& records, bool wholeDatabase);
    void writeRecordRows(const TSNRecordList& records);
    // Appends the kind letter and the enciphered row; false when the JSON could not be written.
    bool writeRow(void (*kind)(QByteArray&), const QVariantMap& row);
    bool copyAttachments(const TSNRecordList& records, bool wholeDatabase, const QString& filesFolder) const;
    bool writeIcons(const TSNRecordList& records, bool wholeDatabase, const QString& iconsFolder) const;
    void forgetKey();

    TessarinDataBaseWrapper* m_facade;
    QByteArray m_fileData;
    QString m_randomString;
    // Keyed with the random key while the rows are written.
    BlowfishWrapper m_rowCipher;
};
