#include "exchange/SQRFFormat.h"

#include "exchange/QRFCheckText.h"

#include "model/MD5.h"
#include "model/NSDataAdditions.h"
#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"
#include "portable/DebugLogSink.h"

#include <openssl/crypto.h>

namespace SQRFFormat {

QString headerText()
{
    return QString::fromLatin1(kSQRFHeader) + QString::fromLatin1(kSQRFVersion);
}

QString labelKey(int position)
{
    return QStringLiteral("l%1").arg(position);
}

QString valueKey(int position)
{
    return QStringLiteral("f%1").arg(position);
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
