#pragma once

// The qRF text format: the header texts by which a file is recognised, the characters its lines are built from, and
// the check of a file's header and password line.

#include "portable/Blowfish.h"

#include <cstddef>

inline constexpr char kTessarinHeader[] = "Tessarin Export File";
inline constexpr char kTessarinqRFPreHeader[] = "Tessarin qRF File";
inline constexpr char kTessarinqRFHeader[] = "Tessarin qRF File -v1.0";
inline constexpr char kTessarinqRF2Header[] = "Tessarin qRF File -v2.0";
inline constexpr char kTessarinqRF3Header[] = "Tessarin qRF File -v3.0";
inline constexpr char kTessarinqRF4Header[] = "Tessarin qRF File -v4.0";

inline constexpr char kLineEnding = '\r'; // lines written from the record database file
inline constexpr char kNewLine = '\n'; // lines written from record objects
// Lines of the comma-separated export, as RFC 4180 and this platform's tools have them (readers take CR alone too).
inline constexpr char kCSVLineEnd[] = "\r\n";
inline constexpr char kCommaString[] = ",";
inline constexpr char kComma = ',';
inline constexpr char kTrueString[] = "T";
inline constexpr char kFalseString[] = "F";
inline constexpr char kVerticalTab = '\v'; // stands for a line break inside values written from record objects

// Characters of the password line a reader looks at after its "T" and comma.
inline constexpr std::size_t kQRFCheckLineLimit = 200;

// The version of a text by its first bytes: kQRF1FileType .. kQRF4FileType for the four full headers (the first that
// begins the text wins; the rest of the line does not count), else 0.
int QRFVersionKind(const char* text, const char* end);

// The header and password check of a whole qRF text: -1 when no full version header begins it; 0 for a plain file
// (whatever cipher is given) or when the check value deciphers to the check text under `cipher`; 1 when the file
// is enciphered and no cipher is given, the check fails, or the check value runs past kQRFCheckLineLimit
// characters.
int ProcessQRFInfo(const char* text, const char* end, const BLOWFISH_CTX* cipher);
