#include "sync/WifiSyncTexts.h"

#include "platform/SafePath.h"

namespace WifiSyncTexts {

int versionStringToInt(const QString& text)
{
    QString digits = text;
    digits.remove(QLatin1Char('.'));
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = qMin<qint64>(value * 10 + (c.unicode() - '0'), std::numeric_limits<int>::max());
    }
    return static_cast<int>(value);
}

PeerCapabilities capabilitiesOfVersion(int version)
{
    PeerCapabilities capabilities;
    capabilities.isNewRemoteVersion = version == 83 || version >= 831;
    capabilities.isCustomIconSynced = version >= 831;
    capabilities.isAttachments = version >= 832;
    return capabilities;
}

qint64 sizeOfText(const QByteArray& text)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        const int digit = c - '0';
        value = value > (largest - digit) / 10 ? largest : value * 10 + digit;
    }
    return value;
}

QByteArray itoa(qint64 size)
{
    return QByteArray::number(size);
}

QString receivedFileName(const QByteArray& nameText)
{
    if (nameText.contains('\0'))
        return {};
    const QString whole = QString::fromLatin1(nameText);
    const QString name = whole.mid(whole.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.toUtf8().size() > kMaxFileNameBytes || !SafePath::isSafeName(name))
        return {};
    return name;
}

QByteArray failureCodeText(int resultCode)
{
    switch (resultCode) {
    case 7:
        return "00000005";
    case 8:
        return "00000007";
    case 9:
        return "00000001";
    default:
        return "00000000";
    }
}

bool isEmptyHint(const QByteArray& text)
{
    return text.isEmpty() || text == "\r      \r";
}

} // namespace WifiSyncTexts
