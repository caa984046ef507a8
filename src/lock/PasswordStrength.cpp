#include "lock/PasswordStrength.h"

#include "portable/RandomWord.h"

#include <QCoreApplication>

namespace {

float rating(int score, double length)
{
    return static_cast<float>((score / 50.0 + length / 20.0) / 2.0);
}

bool isGeneratorSymbol(char32_t c)
{
    return c < 0x80 && kRandomWordSymbolSet.find(static_cast<char>(c)) != std::string_view::npos;
}

} // namespace

namespace PasswordStrength {

float rateTypedPassword(const QString& password)
{
    bool alphanumeric = false;
    bool lower = false;
    bool upper = false;
    bool symbol = false;
    // By code point, so a letter outside the basic plane counts as a letter; the length stays in UTF-16 units. No
    // copy of the password is made.
    for (qsizetype i = 0; i < password.size(); ++i) {
        char32_t c = password[i].unicode();
        if (password[i].isHighSurrogate() && i + 1 < password.size() && password[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(password[i], password[i + 1]);
            ++i;
        }
        alphanumeric = alphanumeric || QChar::isLetterOrNumber(c);
        lower = lower || QChar::isLower(c);
        upper = upper || QChar::isUpper(c);
        symbol = symbol || isGeneratorSymbol(c);
    }
    const int score = 10 * (int(alphanumeric) + int(lower) + int(upper) + int(symbol));
    return rating(score, static_cast<double>(password.size()));
}

float rateGeneratorOptions(std::uint16_t flags, int length)
{
    int score = 0;
    for (std::uint16_t bit :
        {kRandomWordLowerCase, kRandomWordUpperCase, kRandomWordDigits, kRandomWordSymbols, kRandomWordInternational}) {
        if (flags & bit)
            score += 10;
    }
    return rating(score, length);
}

QString labelForRating(float rating)
{
    if (rating <= 0.25f)
        return QCoreApplication::translate("PasswordStrength", "Password Strength: Weak");
    if (rating <= 0.5f)
        return QCoreApplication::translate("PasswordStrength", "Password Strength: Fair");
    if (rating <= 0.75f)
        return QCoreApplication::translate("PasswordStrength", "Password Strength: Good");
    return QCoreApplication::translate("PasswordStrength", "Password Strength: Excellent");
}

} // namespace PasswordStrength
