#pragma once

// The kinds of exchange texts and the codes the readers and writers over the record database file answer. Codes
// are the file object's 16-bit statuses (0 success, file-system codes passed through, -108 out of memory); the
// exchange code adds its own below, each a named constant so no caller compares against a bare number.

#include "portable/DatabaseStatus.h"

#include <cstdint>

// The kind of an import or export text.
enum EFileType : int {
    kTessarinExportFileType = 1, // the comma-separated export
    kQRF1FileType = 2,
    kQRF2FileType = 3,
    kQRF3FileType = 4,
    kQRF4FileType = 5,
    kQRFUnknownVersionFileType = 6, // begins like qRF, no known version
    kCryptInfoFileType = 7,
    kTopSecretFileType = 8,
    kYAPSFileType = 9,
    kMobileSafeFileType = 10,
    kEWalletFileType = 11,
    k1PasswordFileType = 12,
    kUnrecognisedFileType = 13,
    kPasteboardFileType = 100, // records pasted as text, read as qRF 3.0
};

// Which record writer a walk over every record uses.
enum eExportFileType : int {
    kExportCSVRecords = 0,
    kExportQRFRecords = 1,
};

// An export kind that is neither qRF 3.0 nor 4.0.
inline constexpr OSErr kExportKindErr = static_cast<OSErr>(-20002);
// Pasted text that is not a qRF 3.0 text.
inline constexpr OSErr kPastedTextNotQRFErr = static_cast<OSErr>(-13000);
// A qRF import whose header or password check failed: nothing imported.
inline constexpr OSErr kImportPasswordErr = static_cast<OSErr>(-13001);
// A qRF text of no known version: nothing imported.
inline constexpr OSErr kImportVersionErr = static_cast<OSErr>(-13002);
