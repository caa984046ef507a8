#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantMap>

#include <string>
#include <string_view>
#include <vector>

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

// A text in the form the search compares: lower-cased, then canonically composed.
QString searchForm(const QString& text);

// A search text split into its words once, so that many values can be compared against it without allocating.
class PreparedSearch {
public:
    explicit PreparedSearch(const QString& searchText);

    // A search text without words matches everything.
    bool matchesEverything() const { return m_words.isEmpty(); }
    // Whether a value already in search form holds every word (matches everything without words).
    bool matches(QStringView searchFormValue) const;
    // The same for the UTF-8 bytes of a value in search form.
    bool matchesUtf8(std::string_view searchFormValue) const;
    // Whether every word could occur in a text of ASCII digits and lower-case letters a-f; item UID texts in search
    // form are such texts, so a search for anything else need not look at them.
    bool couldMatchHexText() const { return m_hexWordsOnly; }
    // Whether whatever this search matches, `wider` matches too: each of its words lies within one of these (as
    // when a key is typed after it).
    bool narrows(const PreparedSearch& wider) const;

private:
    QStringList m_words;
    std::vector<std::string> m_utf8Words;
    // A word with a lone surrogate has no UTF-8 form; it occurs in no value read from a file.
    bool m_utf8Matchable = true;
    bool m_hexWordsOnly = true;
};

} // namespace FilterAdditions
