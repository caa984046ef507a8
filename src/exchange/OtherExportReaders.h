#pragma once

// Reading the text exports of other password managers, one record at a time, into the value list every import
// stores: the type name first (empty for the Unfiled type), then the values in order, the value before the last read
// as the date and the last one as the text after it. Each reader answers the position after the record; at the end
// of the text the list holds at most the type name.
//
// The labelled formats (CryptInfo, MobileSafe, eWallet) hold one "label: value" line per value; the lines after it
// without a colon continue the value, each after a CR, and the value is trimmed at both ends. Lines and values are
// never cut (the record itself is bounded when it is stored), except the eWallet card type.

#include "exchange/QRFRecordReader.h"

#include <cstddef>

// First lines of the exports that have one, and the labels the readers look for.
inline constexpr char kCryptinfoHeader[] = "CryptInfo Export";
inline constexpr char kCryptNoteLabel[] = "Note:";
inline constexpr char kYAPSHeader[] = "#Yaps Data";
inline constexpr char kYapsNextRecord[] = "#";
inline constexpr char kMobileSafeHeader[] = "Mobile AM Export:";
inline constexpr char kEWalletCategoryLabel[] = "Category:";
inline constexpr char kEWalletCardTypeLabel[] = "Card Type:";
inline constexpr char kEWalletLabelLabel[] = "Label";
inline constexpr char kEWalletCardNameLabel[] = "Card Name:";
inline constexpr char kEWalletNoteLabels[][12] = {"Note:", "Notes:", "Card Notes:"};
inline constexpr char k1PasswordCategoryLabel[] = "Category";
// The category every 1Password record goes to.
inline constexpr char k1PasswordCategoryName[] = "1Password";

// The longest eWallet card type kept as a type name, in characters.
inline constexpr std::size_t kEWalletCardTypeLength = 32;

// CryptInfo: labelled lines up to an empty line. A "Note:" line first pads the list to seven entries, so the note
// follows an empty date.
const char* ProcessCryptinfoRecord(const char* position, const char* end, ImportEntry* entry);
// TopSecret: one comma-separated line x, y, z becomes type z, x, five empty values and y (further values dropped).
const char* ProcessTopSecretRecord(const char* position, const char* end, ImportEntry* entry);
// YAPS: comma-separated values up to the next "#", the first naming the type; values may span lines (CR kept, LF
// dropped, line ends after a value's last character dropped); an empty value goes before the seventh.
const char* ProcessYAPSRecord(const char* position, const char* end, ImportEntry* entry);
// MobileSafe: the record's first line passed over, then labelled lines up to an empty line.
const char* ProcessMobileSafeRecord(const char* position, const char* end, ImportEntry* entry);
// eWallet: from a "Card Name:" line (after any "Category:" lines) to the next one or the next "Category:" line. The
// card type names the type (its first kEWalletCardTypeLength characters); at most nine labelled values, then the
// note (a note line's value, or the tenth line whole, with the lines after it) after an empty date.
const char* ProcessEWalletRecord(const char* position, const char* end, ImportEntry* entry);
// 1Password: one tab-separated line (the file's first line holds the column names and "Category" lines are passed
// over): up to nine values, an empty date, then the rest of the line from the tenth value on; the list is padded to
// twelve. A "#" ends a value.
const char* Process1Password(const char* position, const char* end, ImportEntry* entry);
