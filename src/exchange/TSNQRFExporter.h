#pragma once

// The qRF export of record objects: the records' type and record lines (version 3.0, or 4.0 when a record has an
// attachment), enciphered under the export password or plain for an empty one, written with the attachment files
// into a zip archive at the chosen place.
//
// Everything is built in a fresh private folder (owner only) under the temporary folder, removed after every
// export whatever its outcome: with an empty password the work files hold plain values and pass keys. The text goes
// into the archive there a piece at a time as it is made, compressed meanwhile on a second thread, each piece wiped
// once handed over; it is never whole in memory nor in a file of its own. The destination is touched only by the
// last step, which copies the archive to a temporary file beside it and renames
// it into place, so a failed export leaves whatever stood there as it was.

#include "exchange/ExportFile.h"
#include "exchange/QRFRecordLines.h"
#include "exchange/RecordBatches.h"
#include "model/BlowfishWrapper.h"
#include "model/TSNRecord.h"
#include "platform/ZipArchive.h"
#include "portable/DatabaseFile.h"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TSNQRFExporter {
public:
    // What the destination path stands for.
    enum class Destination {
        // The path itself; nothing else is removed.
        Path,
        // The path lies in a folder the caller made for this export alone: a version 4.0 archive replaces that
        // folder, a version 3.0 one lands at the path inside it.
        InFolderMadeForExport,
    };

    // checkForAttachmentInRecords: the kind of text to write.
    static constexpr int kKindWithoutAttachments = 4; // "Tessarin qRF File -v3.0"
    static constexpr int kKindWithAttachments = 5; // "Tessarin qRF File -v4.0"

    // The export (exportRecords:toPath:withPassword:): true exactly when the archive reached its destination. The
    // path may begin with "~".
    static bool exportRecordsToPath(const TSNRecordList& records, const QString& path, const QString& password,
        Destination destination = Destination::Path);

    // Writes files into the work folder that the archive holds beside the text; called once the text is written, with
    // the cipher of the text, so what they tell is kept under the same password. False fails the export.
    using FilesBeside = std::function<bool(const QDir& work, const BlowfishWrapper& cipher)>;

    // The same export with the records from the source, each gone once its line is written; `anyAttachment` says
    // whether a record of them has an attachment (the text's version depends on it).
    static bool exportRecordLinesToPath(bool anyAttachment, const QRFRecordLines& lines, const QString& path,
        const QString& password, Destination destination = Destination::Path, const FilesBeside& beside = {});

    TSNQRFExporter();
    ~TSNQRFExporter();
    TSNQRFExporter(const TSNQRFExporter&) = delete;
    TSNQRFExporter& operator=(const TSNQRFExporter&) = delete;

    // exportRecords:withPassword:filePath: with the destination's meaning.
    bool exportRecordsWithPassword(const TSNRecordList& records, const QString& password, const QString& filePath,
        Destination destination = Destination::Path);

    // kKindWithAttachments when any record has an attachment, else kKindWithoutAttachments.
    static int checkForAttachmentInRecords(const TSNRecordList& records);
    // Appends the header line of the kind and the password line ("T," and the check value, or "F").
    void writeHeaderofType(int kind, const BlowfishWrapper& cipher);
    // Appends a type line before the first record and before each record whose type differs from the last one
    // written, and every record's line.
    void writeRecords(const TSNRecordList& records, const BlowfishWrapper& cipher);

    bool isVersion4() const { return m_isVersion4; }
    void setIsVersion4(bool value) { m_isVersion4 = value; }
    // The qRF text built so far (by the two calls above; an export hands its text on piece by piece).
    const QByteArray& fileData() const { return m_fileData; }

private:
    // How much text an export gathers before handing it to the archive.
    static constexpr qsizetype kTextPieceBytes = 1 << 18;

    // Appends the record's line, after its type's line when the type differs from the last one written, and hands
    // the text to `write` (when given) once it holds a piece; answers the writer's failure.
    OSErr writeRecordLine(const QRFRecordLine& record, const BlowfishWrapper& cipher, const ExportPieceWriter* write);
    // Hands what the text holds to the writer and wipes it, keeping its room for the next piece.
    OSErr handOverText(const ExportPieceWriter& write);
    bool exportLinesWithPassword(bool anyAttachment, const QRFRecordLines& lines, const QString& password,
        const QString& filePath, Destination destination, const FilesBeside& beside = {});
    // The steps of an export: the archive made in the work folder (an empty answer, or the step that failed), its
    // text and attachment files, and the archive put in place. A failure is logged by its step and answers false.
    struct ArchiveWriting {
        bool read = true;
        OSErr written = kFileNoErr;
        bool filesFolderMade = true;
        bool besideWritten = true;
    };
    QString writeArchive(const QRFRecordLines& lines, const BlowfishWrapper& cipher, const QString& name,
        const QDir& work, const QString& archive, const FilesBeside& beside);
    bool writeArchiveText(const ZipArchive::PieceWriter& toArchive, const QRFRecordLines& lines,
        const BlowfishWrapper& cipher, const QDir& work, ArchiveWriting& writing, const FilesBeside& beside);
    bool placeArchive(const QString& archive, const QString& path, Destination destination);
    static bool failed(const QString& step);
    void wipeText();
    void forgetTypeLines();

    // The type line of `type`, made the first time the type is written: records in the list's order change type
    // at nearly every record, and a type's line is the same each time.
    const QByteArray& typeLineOf(const std::shared_ptr<const TSNType>& type, const BlowfishWrapper& cipher);

    QByteArray m_fileData;
    // The type of the last type line written.
    std::optional<QString> m_lastTypeUID;
    // The lines made so far by type id, with the type they were made from (a record list may hold two objects
    // with one id): an export's lines are written under one password.
    struct TypeLine {
        std::shared_ptr<const TSNType> type;
        QByteArray line;
    };
    QHash<QString, TypeLine> m_typeLines;
    bool m_isVersion4 = false;
};
