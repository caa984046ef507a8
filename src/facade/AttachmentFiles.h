#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>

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

// The record list's "Attachment" of a record whose strings name an attachment: its name, and with a pass key also
// the key and the size text of its file (a missing file counts as empty); invalid for an empty name.
QVariant attachmentInfo(const QString& name, const QString& passkey, const QString& file);

} // namespace AttachmentFiles
