#include "model/EmailAddressCheck.h"

namespace {

// Characters that an address typed by the user may not hold.
const QString kEmailRefusedCharacters = QStringLiteral("!#$%^&*()=+{}[]|\\;:'/?>,<");

bool emailIsAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

} // namespace

bool EmailAddressCheck::checkForEmailValidity(const QString& text)
{
    for (const QChar c : text) {
        if (kEmailRefusedCharacters.contains(c))
            return false;
    }
    if (text.count(QLatin1Char('@')) != 1)
        return false;
    if (text.contains(QLatin1String("..")) || text.endsWith(QLatin1Char('.')))
        return false;
    if (text.startsWith(QLatin1Char('@')) || text.endsWith(QLatin1Char('@')))
        return false;
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    const qsizetype dot = text.indexOf(QLatin1Char('.'), at + 1);
    if (dot < 0 || dot >= text.size() - 1)
        return false;
    return emailIsAsciiLetter(text.at(dot + 1));
}
