#pragma once

// The sQRF archive: a zip archive holding the data file "data.sqrf", the enciphered attachment files under "Files"
// and the enciphered custom icons under "Icons". The data file is UTF-8 text of LF-ended lines: a header of four
// comma-separated fields (format and version, the random key enciphered under the password, the password check, the
// account identifier), then one line per category, type and record: a kind letter, a comma and the Base64 of the
// row's JSON text enciphered under the random key. No field can hold a comma, so nothing is quoted.

#include <QByteArray>
#include <QString>

inline constexpr char kSQRFHeader[] = "Tessarin sQRF File -v";
inline constexpr char kSQRFVersion[] = "1.0";
inline constexpr char kNewLineCharacter[] = "\n";
inline constexpr char kCommaCharacter[] = ",";
inline constexpr char kCategoryString[] = "C";
inline constexpr char kTypeString[] = "T";
inline constexpr char kRecordString[] = "R";

namespace SQRFFormat {

// The first header field as written and as the reader accepts it.
QString headerText();

// Entries of the archive.
inline const QString kDataFileName = QStringLiteral("data.sqrf");
inline const QString kFilesFolderName = QStringLiteral("Files");
inline const QString kIconsFolderName = QStringLiteral("Icons");
inline const QString kAttachmentExtension = QStringLiteral(".tfa");
// What the archive's file name ends with.
inline const QString kArchiveSuffix = QStringLiteral(".sqrf.zip");

// The random key under which the rows and icons are enciphered: this many characters of a-z, A-Z and 0-9.
inline constexpr int kRandomKeyLength = 32;
// The header's fields.
inline constexpr int kHeaderFieldCount = 4;

// Bounds of what a reader takes from an archive: the data file is read whole, an icon text too.
inline constexpr qint64 kMaxDataFileBytes = qint64(512) << 20;
inline constexpr qint64 kMaxIconFileBytes = qint64(16) << 20;
inline constexpr qint64 kMaxAttachmentBytes = qint64(1) << 30;

// Keys of the rows' JSON objects.
namespace Key {
inline const QString kCategoryUID = QStringLiteral("cid");
inline const QString kTypeUID = QStringLiteral("tid");
inline const QString kRecordUID = QStringLiteral("rid");
inline const QString kName = QStringLiteral("name");
inline const QString kTimeStamp = QStringLiteral("ts");
inline const QString kIcon = QStringLiteral("iid");
inline const QString kMask = QStringLiteral("m");
inline const QString kNotes = QStringLiteral("notes");
inline const QString kFavourite = QStringLiteral("fav");
inline const QString kIsCustom = QStringLiteral("isCustom");
inline const QString kCustomType = QStringLiteral("customType");
inline const QString kHasAttachment = QStringLiteral("hasAttach");
inline const QString kAttachment = QStringLiteral("attach");
// Inside "attach".
inline const QString kAttachmentName = QStringLiteral("n");
inline const QString kAttachmentKey = QStringLiteral("k");
inline const QString kAttachmentID = QStringLiteral("aid");
} // namespace Key

// The deleted flag that type dictionaries made from rows carry (beside the stored items' "ISDELETED").
inline const QString kTypeIsDeleted = QStringLiteral("IsDeleted");

// "l1" .. "l10" (labels of a type row or of a record's own field set).
QString labelKey(int position);
// "f1" .. "f10" (values of a record row).
QString valueKey(int position);

} // namespace SQRFFormat

// Appending to the data file being built (the growable buffer's sQRF edition).
namespace SQRFEdition {

// The text as UTF-8; nothing for a null text.
void writeString(QByteArray& data, const QString& text);
void writeCategoryString(QByteArray& data);
void writeTypeString(QByteArray& data);
void writeRecordString(QByteArray& data);
void writeComma(QByteArray& data);
void writeNewLine(QByteArray& data);

} // namespace SQRFEdition

namespace SQRFFormat {

// The password check of the header (field 3): Base64 of the SHA-256 digest of the UTF-8 bytes of the password, the
// random key and the check text (QRFCheckText.h), joined. Empty when the digest is unavailable.
QString passwordCheck(const QString& password, const QString& randomKey);

// The account identifier the preference store holds under "uuid"; empty when none (or no text) is stored.
QString storedAccountIdentifier();

// Writes a line to the debug log under the name of the operation; callers pass steps and reasons, never values,
// names from records, passwords or keys.
void logLine(const char* operation, const QString& line);

} // namespace SQRFFormat
