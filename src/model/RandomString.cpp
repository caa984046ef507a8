#include "model/RandomString.h"

#include <openssl/rand.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace RandomString {

namespace {

constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::uint32_t kAlphabetSize = sizeof(kAlphabet) - 1;
std::atomic<bool> generatorFails{false};

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

QString randomAlphanumericStringWithLength(int length)
{
    // One 32-bit draw per character; the byte count must fit the generator's int argument.
    if (length <= 0 || length > INT32_MAX / static_cast<int>(sizeof(std::uint32_t)))
        return QString();
    std::vector<std::uint32_t> values(static_cast<size_t>(length));
    const int byteCount = length * static_cast<int>(sizeof(std::uint32_t));
    if (generatorFails.load() || RAND_bytes(reinterpret_cast<unsigned char*>(values.data()), byteCount) != 1)
        return QString();

    QString text(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        text[i] = QLatin1Char(kAlphabet[values[static_cast<size_t>(i)] % kAlphabetSize]);
    return text;
}

void setGeneratorFailsForTesting(bool fails)
{
    generatorFails.store(fails);
}

QByteArray dataFromHexString(const QString& text)
{
    const QString lower = text.toLower();
    QByteArray data;
    data.reserve(lower.size() / 2);
    qsizetype i = 0;
    while (i < lower.size() - 1) {
        const int high = hexValue(lower.at(i));
        if (high < 0) {
            ++i;
            continue;
        }
        const int low = hexValue(lower.at(i + 1));
        data.append(static_cast<char>(low < 0 ? high : high * 16 + low));
        i += 2;
    }
    return data;
}

} // namespace RandomString
