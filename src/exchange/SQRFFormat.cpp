#include "exchange/SQRFFormat.h"

#include "exchange/QRFCheckText.h"

#include "model/MD5.h"
#include "model/NSDataAdditions.h"
#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"
#include "portable/DebugLogSink.h"

#include <openssl/crypto.h>

#include <array>

namespace SQRFFormat {

QString headerText()
{
    return QString::fromLatin1(kSQRFHeader) + QString::fromLatin1(kSQRFVersion);
}

namespace {

// The key of a position: made once for positions 1 to 10, which every row asks for.
QString sqrfPositionKey(char letter, int position)
{
    using Keys = std::array<QString, 11>;
    const auto made = [](char first) {
        Keys keys;
        for (int each = 1; each < int(keys.size()); ++each)
            keys[std::size_t(each)] = QLatin1Char(first) + QString::number(each);
        return keys;
    };
    static const Keys labels = made('l');
    static const Keys values = made('f');
    if (position < 1 || position >= int(labels.size()))
        return QLatin1Char(letter) + QString::number(position);
    return (letter == 'l' ? labels : values)[std::size_t(position)];
}

} // namespace

QString labelKey(int position)
{
    return sqrfPositionKey('l', position);
}

QString valueKey(int position)
{
    return sqrfPositionKey('f', position);
}

QString passwordCheck(const QString& password, const QString& randomKey)
{
    QRFCheckTextBytes check = QRFCheckText();
    QString joined = password + randomKey
        + QString::fromLatin1(reinterpret_cast<const char*>(check.data()), qsizetype(check.size()));
    OPENSSL_cleanse(check.data(), check.size());
    QByteArray digest = NSStringMD5::sha256FromString(joined);
    joined.fill(QChar(u'\0'));
    const QString text = digest.isEmpty() ? QString() : NSDataAdditions::base64Encoding(digest);
    digest.fill('\0');
    return text;
}

QString storedAccountIdentifier()
{
    const QVariant stored = TKUserDefaults::standardUserDefaults().objectForKey(SettingsKeys::kUUID);
    return stored.typeId() == QMetaType::QString ? stored.toString() : QString();
}

void logLine(const char* operation, const QString& line)
{
    const QByteArray utf8 = QStringLiteral("%1: %2").arg(QString::fromLatin1(operation), line).toUtf8();
    WriteDebugLog(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

} // namespace SQRFFormat

namespace SQRFEdition {

void writeString(QByteArray& data, const QString& text)
{
    if (!text.isNull())
        data.append(text.toUtf8());
}

void writeCategoryString(QByteArray& data)
{
    data.append(kCategoryString);
}

void writeTypeString(QByteArray& data)
{
    data.append(kTypeString);
}

void writeRecordString(QByteArray& data)
{
    data.append(kRecordString);
}

void writeComma(QByteArray& data)
{
    data.append(kCommaCharacter);
}

void writeNewLine(QByteArray& data)
{
    data.append(kNewLineCharacter);
}

} // namespace SQRFEdition
