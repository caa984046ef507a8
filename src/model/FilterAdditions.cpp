#include "model/FilterAdditions.h"

#include <QMetaType>

#include <algorithm>

namespace FilterAdditions {

namespace {

QStringView trimmedOfSpacesAndTabs(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text.at(begin)))
        ++begin;
    while (end > begin && isSpaceOrTab(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool isHexTextUnit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

bool hasLoneSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

} // namespace

QString searchForm(const QString& text)
{
    return text.toLower().normalized(QString::NormalizationForm_C);
}

PreparedSearch::PreparedSearch(const QString& searchText)
{
    if (trimmedOfSpacesAndTabs(searchText).isEmpty())
        return;
    m_words = componentsSeparatedByCharactersInSetNoNull(searchText.toLower(), isSpaceOrTab);
    m_utf8Words.reserve(std::size_t(m_words.size()));
    for (QString& word : m_words) {
        word = word.normalized(QString::NormalizationForm_C);
        m_utf8Matchable = m_utf8Matchable && !hasLoneSurrogate(word);
        m_hexWordsOnly = m_hexWordsOnly && std::all_of(word.cbegin(), word.cend(), isHexTextUnit);
        m_utf8Words.push_back(word.toStdString());
    }
}

bool PreparedSearch::matches(QStringView searchFormValue) const
{
    for (const QString& word : m_words) {
        if (!searchFormValue.contains(word))
            return false;
    }
    return true;
}

bool PreparedSearch::narrows(const PreparedSearch& wider) const
{
    return std::all_of(wider.m_words.cbegin(), wider.m_words.cend(), [this](const QString& widerWord) {
        return std::any_of(
            m_words.cbegin(), m_words.cend(), [&widerWord](const QString& word) { return word.contains(widerWord); });
    });
}

bool PreparedSearch::matchesUtf8(std::string_view searchFormValue) const
{
    if (!m_utf8Matchable)
        return false;
    // Valid UTF-8 is found only at character boundaries, so a byte match is a character match. Values are short:
    // a scan for the first byte beats a searcher that must be set up for each.
    for (const std::string& word : m_utf8Words) {
        if (searchFormValue.find(word) == std::string_view::npos)
            return false;
    }
    return true;
}

bool isSpaceOrTab(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringList componentsSeparatedByCharactersInSetNoNull(QStringView text, bool (*isSeparator)(QChar))
{
    QStringList pieces;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (true) {
        while (i < size && text.at(i).isSpace())
            ++i;
        const qsizetype start = i;
        while (i < size && !isSeparator(text.at(i)))
            ++i;
        if (i == start)
            break;
        pieces.append(text.mid(start, i - start).toString());
    }
    return pieces;
}

bool containsString(const QVariantMap& dictionary, const QString& searchText)
{
    const PreparedSearch search(searchText);
    if (search.matchesEverything())
        return true;
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        if (it.value().metaType().id() == QMetaType::QString && search.matches(searchForm(it.value().toString())))
            return true;
    }
    return false;
}

} // namespace FilterAdditions
