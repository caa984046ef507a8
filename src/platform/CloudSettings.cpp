#include "platform/CloudSettings.h"

#include "platform/SiteAddresses.h"
#include "platform/SystemDefaults.h"

#include <QMutex>
#include <QUrl>

namespace {

QMutex& cloudSettingsTestLock()
{
    static QMutex lock;
    return lock;
}

std::optional<CloudSettings>& cloudSettingsForTesting()
{
    static std::optional<CloudSettings> settings;
    return settings;
}

} // namespace

CloudSettings CloudSettings::current()
{
    {
        QMutexLocker locker(&cloudSettingsTestLock());
        if (cloudSettingsForTesting())
            return *cloudSettingsForTesting();
    }
    return installation();
}

void CloudSettings::setForTesting(const std::optional<CloudSettings>& settings)
{
    QMutexLocker locker(&cloudSettingsTestLock());
    cloudSettingsForTesting() = settings;
}

CloudSettings CloudSettings::installation()
{
    CloudSettings settings;
    settings.baseAddress = baseAddressFrom(SystemDefaults::stringForKey(kServiceAddressKey));
    const QVariant key = SystemDefaults::value(kCredentialKeyKey);
    const QString keyText = key.isValid() ? SystemDefaults::stringForKey(kCredentialKeyKey) : kDefaultCredentialKey;
    settings.credentialKey = isAcceptableCredentialKey(keyText) ? keyText : QString();
    settings.certificateAuthorityFile = SiteAddresses::certificateAuthorityFile();
    settings.networkLibraryVersion = SystemDefaults::stringForKey(kNetworkLibraryKey).trimmed();
    if (settings.networkLibraryVersion.isEmpty())
        settings.networkLibraryVersion = QString::fromLatin1(qVersion());
    CheckNumberRule rule;
    const auto storedNumber = [](const QString& numberKey, qint32 fallback) {
        bool ok = false;
        const int number = SystemDefaults::value(numberKey).toInt(&ok);
        return ok ? number : fallback;
    };
    rule.low = storedNumber(kCheckNumberLowKey, rule.low);
    rule.high = storedNumber(kCheckNumberHighKey, rule.high);
    rule.divisor = storedNumber(kCheckNumberDivisorKey, rule.divisor);
    if (rule.isAcceptable())
        settings.checkNumberRule = rule;
    bool capRead = false;
    const qlonglong backupCap = SystemDefaults::value(kBackupFileCapKey).toLongLong(&capRead);
    if (capRead && backupCap > 0)
        settings.backupFileCap = qsizetype(backupCap);
    return settings;
}

bool CloudSettings::CheckNumberRule::isAcceptable() const
{
    if (low < 0 || high <= low || divisor < 1)
        return false;
    const qint64 firstMultiple = (qint64(low) + divisor - 1) / divisor * divisor;
    return firstMultiple < high;
}

QString CloudSettings::baseAddressFrom(const QString& setting)
{
    const QUrl url(setting.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty()
        || url.hasQuery() || url.hasFragment())
        return {};
    const QString path = url.path();
    if (!path.isEmpty() && path != QLatin1String("/") && path != kServicePath)
        return {};
    QUrl base = url;
    base.setPath(kServicePath);
    return base.toString(QUrl::FullyEncoded);
}

bool CloudSettings::isAcceptableCredentialKey(const QString& key)
{
    if (key.size() != kCredentialKeyLength)
        return false;
    for (const QChar c : key) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}
