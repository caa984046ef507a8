#include "cloud/TSNRequestManager.h"

#include "cloud/CredentialCipher.h"
#include "cloud/TSNDeviceInfo.h"
#include "model/MD5.h"
#include "platform/SystemDefaults.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>

namespace {

constexpr int kIntegrityRid1Length = 32;

} // namespace

QString TSNRequestManager::reverseString(const QString& text)
{
    // By code point, so a character outside the basic plane keeps its two halves in order.
    QList<uint> codePoints = text.toUcs4();
    std::reverse(codePoints.begin(), codePoints.end());
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), codePoints.size()).toLower();
}

QString TSNRequestManager::loginRid1(const QString& keptRid1, const QString& userName, const QString& shortVersion,
    const QString& serial, const QString& keptRid2)
{
    return NSStringMD5::MD5(reverseString(keptRid1) + reverseString(userName) + shortVersion + serial + keptRid2);
}

QVariantMap TSNRequestManager::freshCheckUserIntegrity(std::int64_t nowSeconds)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString rid1;
    for (int i = 0; i < kIntegrityRid1Length; ++i)
        rid1.append(QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(int(sizeof(kAlphabet) - 1))]));
    const QString rid2 = QString::number(nowSeconds);
    SystemDefaults::setValue(kRid1, rid1);
    SystemDefaults::setValue(kRid2, rid2);
    return {{kRid1, CredentialCipher::plainField(rid1)}, {kRid2, CredentialCipher::plainField(rid2)}};
}

QVariantMap TSNRequestManager::loginIntegrity(const QString& userName, std::int64_t nowSeconds)
{
    const QString rid1 =
        loginRid1(SystemDefaults::stringForKey(kRid1), userName, QCoreApplication::applicationVersion(),
            TSNDeviceInfo::sharedInstance().serialNumber(), SystemDefaults::stringForKey(kRid2));
    return {{kRid1, CredentialCipher::plainField(rid1)},
        {kRid2, CredentialCipher::plainField(QString::number(nowSeconds))}};
}
