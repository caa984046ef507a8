#include "model/FilterAdditions.h"

#include <QMetaType>

namespace FilterAdditions {

namespace {

QString searchForm(const QString& text)
{
    return text.toLower().normalized(QString::NormalizationForm_C);
}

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

} // namespace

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
    if (trimmedOfSpacesAndTabs(searchText).isEmpty())
        return true;
    QStringList words = componentsSeparatedByCharactersInSetNoNull(searchText.toLower(), isSpaceOrTab);
    if (words.isEmpty())
        return true;
    for (QString& word : words)
        word = word.normalized(QString::NormalizationForm_C);

    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        if (it.value().metaType().id() != QMetaType::QString)
            continue;
        const QString value = searchForm(it.value().toString());
        bool all = true;
        for (const QString& word : words) {
            if (!value.contains(word)) {
                all = false;
                break;
            }
        }
        if (all)
            return true;
    }
    return false;
}

} // namespace FilterAdditions
