#pragma once

#include <QString>

#include <optional>

class BlowfishWrapper;

// The cells of the synchronisation rows: every cell is a Base64 text. Plain cells carry the text's UTF-8 bytes;
// secret cells the text enciphered under the signed-in user's master password (an empty text gives the empty cell,
// and without a master password the text's own bytes); numbers and time stamps their decimal text, flags "1" or "0",
// both as plain cells. Reading decodes Base64 leniently (characters outside the alphabet are skipped).
namespace CloudCells {

QString plain(const QString& text);
QString enciphered(const QString& text, const QString& masterPassword);
// The same under a wrapper keyed once for many cells.
QString enciphered(const QString& text, const BlowfishWrapper& key);
QString number(long long value);
// Seconds since 1970 truncated toward zero; a value that is not a finite number, or lies beyond the 64-bit range,
// is written as "0".
QString timeStamp(double seconds);
QString flag(bool value);

QString readPlain(const QString& cell);
QString readEnciphered(const QString& cell, const QString& masterPassword);
// The same under a wrapper keyed once for many cells.
QString readEnciphered(const QString& cell, const BlowfishWrapper& key);
long long readNumber(const QString& cell);
// The decimal whole number of a plain cell (white space around it allowed); none when it holds anything else.
std::optional<long long> readWholeNumber(const QString& cell);
// The same of a cell's text already read.
std::optional<long long> wholeNumberOf(const QString& text);
double readTimeStamp(const QString& cell);
// "1" is true, anything else false.
bool readFlag(const QString& cell);

} // namespace CloudCells
