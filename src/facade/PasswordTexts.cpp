#include "facade/PasswordTexts.h"

#include <mutex>

namespace {

struct Texts {
    std::mutex lock;
    QString keychainKey = QString::fromLatin1(PasswordTexts::kDefaultKeychainKeyText);
    QString hintAnswer = QString::fromLatin1(PasswordTexts::kDefaultHintAnswerText);
};

Texts& texts()
{
    static Texts installed;
    return installed;
}

} // namespace

namespace PasswordTexts {

QString keychainKeyText()
{
    std::lock_guard<std::mutex> hold(texts().lock);
    return texts().keychainKey;
}

QString hintAnswerText()
{
    std::lock_guard<std::mutex> hold(texts().lock);
    return texts().hintAnswer;
}

bool setKeychainKeyText(const QString& text)
{
    if (!text.isNull() && text.size() != kKeychainKeyTextLength)
        return false;
    std::lock_guard<std::mutex> hold(texts().lock);
    texts().keychainKey = text.isNull() ? QString::fromLatin1(kDefaultKeychainKeyText) : text;
    return true;
}

bool setHintAnswerText(const QString& text)
{
    if (!text.isNull() && text.isEmpty())
        return false;
    std::lock_guard<std::mutex> hold(texts().lock);
    texts().hintAnswer = text.isNull() ? QString::fromLatin1(kDefaultHintAnswerText) : text;
    return true;
}

} // namespace PasswordTexts
