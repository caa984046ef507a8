#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

// Where a record's enciphered attachment file lies: the folder "Files" beside the database file holds one file per
// record, named by the record number in lower-case hexadecimal without leading zeros and the extension "tfa".
namespace AttachmentFiles {

inline const QString kFolderName = QStringLiteral("Files");
inline const QString kExtension = QStringLiteral("tfa");

// "<id>.tfa".
inline QString fileName(const QString& id)
{
    return id + QLatin1Char('.') + kExtension;
}
inline QString fileName(std::uint32_t recordNumber)
{
    return fileName(QString::number(recordNumber, 16));
}

// A new attachment file waits beside the record's file, under a hidden name bound to the record and to a mark of
// its pass key, until a save has stored the record naming that key: ".<id>.tfa.td-new.<mark>". The mark is the start
// of a hash of the key, so the name tells which key the file was enciphered under without telling the key.
QString keyMark(const QString& passkey);
QString pendingFileName(std::uint32_t recordNumber, const QString& passkey);
struct PendingName {
    std::uint32_t recordNumber = 0;
    QString keyMark;
};
// The record number and key mark a pending file's name holds; none for any other name.
std::optional<PendingName> parsePendingFileName(const QString& name);

// The record number a record's file name "<id>.tfa" holds; none for any other name.
std::optional<std::uint32_t> recordNumberOfFileName(const QString& name);

// The size text of the file the record's attachment hands back: the attached length when the key tells it
// (AttachmentLength), else the deciphered length with the zero fill (a missing file counts as empty).
QString sizeText(const QString& file, const QString& passkey);

// The record list's "Attachment" of a record whose strings name an attachment: its name, and with a pass key also
// the key and the size text above, or "AttachmentFileMissing" when the file is not there; invalid for an empty name.
QVariant attachmentInfo(const QString& name, const QString& passkey, const QString& file);

} // namespace AttachmentFiles
