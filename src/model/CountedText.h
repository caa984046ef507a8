#pragma once

#include <QString>

// A count with its noun in the right number: "1 record", "2 records", "0 records".
namespace CountedText {

// The noun alone for the count: `one` for exactly 1, `many` for every other count.
QString noun(qint64 count, const QString& one, const QString& many);
// The count, a space and its noun.
QString counted(qint64 count, const QString& one, const QString& many);
// A count given as text (a number or its text, as a service sends either): the text, a space and its noun; a text
// that is not a whole number takes the plural.
QString counted(const QString& count, const QString& one, const QString& many);

} // namespace CountedText
