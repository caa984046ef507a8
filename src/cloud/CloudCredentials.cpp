#include "cloud/CloudCredentials.h"

#include "cloud/CredentialCipher.h"
#include "platform/CloudSettings.h"
#include "platform/SiteAddresses.h"

#include <QMutex>
#include <QRandomGenerator>
#include <QUrl>

namespace {

// The version the application details name: the service knows accounts upgraded from it by this text.
const QString kCredentialsAppInfo = QStringLiteral("6.2");
const QString kCredentialsUserName = QStringLiteral("userName");
const QString kCredentialsPassword = QStringLiteral("password");
const QString kCredentialsSignInScript = QStringLiteral("authenticate.php");

QMutex& credentialsRandomLock()
{
    static QMutex lock;
    return lock;
}

std::function<quint32()>& credentialsRandomSource()
{
    static std::function<quint32()> source;
    return source;
}

quint32 credentialsRandomValue()
{
    {
        QMutexLocker locker(&credentialsRandomLock());
        if (credentialsRandomSource())
            return credentialsRandomSource()();
    }
    return QRandomGenerator::system()->generate();
}

QVariantMap credentialsLogin(
    const CredentialCipher& cipher, const QString& user, const QString& password, CredentialCipher::Encoding encoding)
{
    QVariantMap login;
    if (!user.isNull())
        login.insert(kCredentialsUserName, cipher.encipher(user));
    if (!password.isNull())
        login.insert(kCredentialsPassword, cipher.encipher(password, encoding));
    return login;
}

} // namespace

QVariantMap CloudCredentials::loginDictionary(const QString& user, const QString& password)
{
    const std::optional<CredentialCipher> cipher = CredentialCipher::withKey(CloudSettings::current().credentialKey);
    if (!cipher)
        return {};
    return credentialsLogin(*cipher, user, password, CredentialCipher::Encoding::DefaultCString);
}

QVariantMap CloudCredentials::appDetail(const QString& user, const QString& cloudPassword, int syncMethod)
{
    const std::optional<CredentialCipher> cipher = CredentialCipher::withKey(CloudSettings::current().credentialKey);
    if (!cipher)
        return {};
    QVariantMap details = credentialsLogin(*cipher, user, cloudPassword, CredentialCipher::Encoding::Utf8);
    details.insert(QStringLiteral("appInfo"), cipher->encipher(kCredentialsAppInfo));
    details.insert(QStringLiteral("appDetails"), cipher->encipher(QString::number(randomInteger())));
    details.insert(QStringLiteral("syncMethod"), syncMethod);
    return details;
}

qint32 CloudCredentials::randomIntegerBetween(qint32 a, qint32 b)
{
    // An empty or reversed range has nothing to draw from (the modulo would divide by zero).
    if (b <= a)
        return a;
    const quint64 span = quint64(qint64(b) - qint64(a));
    return qint32(qint64(a) + qint64(credentialsRandomValue() % span));
}

qint32 CloudCredentials::randomInteger()
{
    CloudSettings::CheckNumberRule rule = CloudSettings::current().checkNumberRule;
    if (!rule.isAcceptable())
        rule = CloudSettings::CheckNumberRule();
    qint32 value = randomIntegerBetween(rule.low, rule.high);
    // The range holds a multiple (isAcceptable), so this ends within one round.
    while (value % rule.divisor != 0)
        value = value + 1 >= rule.high ? rule.low : value + 1;
    return value;
}

void CloudCredentials::setRandomSourceForTesting(std::function<quint32()> source)
{
    QMutexLocker locker(&credentialsRandomLock());
    credentialsRandomSource() = std::move(source);
}

QString CloudCredentials::stringWithPercentEscape(const QString& text)
{
    // Everything outside the unreserved set is escaped by toPercentEncoding; of the unreserved set the list names
    // "-", "." and "_" (and "~"), which are added here. The other listed characters are never unreserved.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArray(), QByteArrayLiteral("-._~")));
}

QString CloudCredentials::browserLoginUrl()
{
    const QUrl site(SiteAddresses::cloudWebSiteAddress(), QUrl::StrictMode);
    if (!site.isValid() || site.scheme() != QLatin1String("https") || site.host().isEmpty() || site.hasQuery()
        || site.hasFragment() || !site.userInfo().isEmpty())
        return QString();
    QUrl address = site;
    address.setPath(site.path() + CloudSettings::kServicePath + kCredentialsSignInScript);
    return address.toString(QUrl::FullyEncoded);
}
