#pragma once

// The import driver: a whole text (a file read at once or the pasted text) is given its kind, a qRF text's header
// and password are checked, and every type line and record becomes items of the open record database file. Saving
// the file is the caller's.

#include "exchange/ExchangeCodes.h"
#include "exchange/ImportItems.h"
#include "exchange/QRFRecordReader.h"

#include "portable/CTessarinDatabase.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <string>

// Files larger than this are refused before they are read.
inline constexpr qint64 kMaxImportFileSize = qint64(512) * 1024 * 1024;

// The kind of a text by its first bytes: 2 to 5 for the four qRF headers, 6 for another text beginning like qRF, 1
// for the comma-separated export, 7 CryptInfo, 9 YAPS, 10 MobileSafe; 13 for anything else.
int GetFileType(const char* text, std::size_t length);

// Reads one entry with the reader of the kind and answers the position after it; null for a kind without a reader.
const char* GetNextRecord(
    int kind, const char* position, const char* end, const BLOWFISH_CTX* cipher, ImportEntry* entry);

// Imports the text (up to its end or its first zero byte) as the kind. A qRF text (kinds 2 to 5) must pass its
// header and password check: the password is tried as UTF-8 bytes, then as Mac OS Roman bytes when those differ;
// without a password only a plain file passes. A failed check answers kImportPasswordErr and a qRF text of no known
// version kImportVersionErr, both importing nothing. 1Password records go to the category "1Password". The first item
// that cannot be made ends the import with kDBMemFullErr; what was stored before stays. A restore hands the states
// its backup keeps of the records (ImportNames::states).
OSErr DoImport(CTessarinDatabase& database, const char* text, const char* end, int kind,
    const std::optional<QString>& password, AttachmentMap* attachmentMap, QStringList* names,
    const BackupRecordStates* states = nullptr);

// Reads the file (":/" resource paths too) and imports it: TopSecret as chosen, otherwise as the text's own kind
// when recognised, else as the kind chosen. kFileNotFoundErr for a missing path or a folder; kDBMemFullErr, before
// reading, for a file over kMaxImportFileSize.
OSErr ImportFile(CTessarinDatabase& database, const QString& path, int chosenKind,
    const std::optional<QString>& password, AttachmentMap* attachmentMap, QStringList* names,
    const BackupRecordStates* states = nullptr);

// The kind of the file by its first bytes (GetFileType after a UTF-8 byte-order mark) into `kind`; answers the code
// of reading it (as ImportFile's).
OSErr GetFileTypeOfFile(const QString& path, int* kind);

// Imports pasted text: kPastedTextNotQRFErr unless it is a qRF 3.0 text.
OSErr ImportQRFClipboard(CTessarinDatabase& database, const std::string& text);

// Whether the file needs a password: anything but a plain qRF file of a known version. Answers the code of reading
// the file.
OSErr IsQRFFilePasswordProtected(const QString& path, int kind, bool* isProtected);
// Whether the password opens the qRF file (as UTF-8 bytes or as Mac OS Roman bytes); true for a plain qRF file. Answers
// the code of reading the file.
OSErr IsValidPasswordForQRFFile(const QString& path, int kind, const QString& password, bool* isValid);
