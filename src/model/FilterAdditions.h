#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantMap>

// Splitting search texts into words and the search filter with which records, types and categories are selected.
namespace FilterAdditions {

// True for a space or a tab: Unicode space separators (no-break spaces included) and U+0009.
bool isSpaceOrTab(QChar c);

// Scans the text: before each piece, white space and line breaks are skipped; a piece then runs up to the next
// separator or the end. With spaces and tabs as separators this gives the words of the text, never an empty one.
QStringList componentsSeparatedByCharactersInSetNoNull(QStringView text, bool (*isSeparator)(QChar));

// Whether the dictionary matches the search text: a search text that is empty after trimming spaces and tabs, or
// that has no words, matches everything; otherwise one text value of the dictionary, lower-cased, must hold every
// lower-cased word of the search text. Canonically equivalent spellings compare equal (a precomposed "é" matches
// "e" with a combining accent), but accents and widths are not folded. Values that are not texts (numbers, dates,
// nested dictionaries and lists) are not searched.
bool containsString(const QVariantMap& dictionary, const QString& searchText);

} // namespace FilterAdditions
