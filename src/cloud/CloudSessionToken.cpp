#include "cloud/CloudSessionToken.h"

#include <QList>
#include <QMutex>
#include <QNetworkCookie>
#include <QNetworkCookieJar>

namespace {

struct CloudSessionTokenStore {
    QMutex lock;
    QByteArray token;
    QList<QNetworkCookie> cookies;
};

CloudSessionTokenStore& cloudSessionTokenStore()
{
    static CloudSessionTokenStore store;
    return store;
}

// Qt's own rules (domain, path, secure, expiry) applied to the shared cookies, on a jar of the caller's own.
class CloudCookieRules final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::allCookies;
    using QNetworkCookieJar::setAllCookies;
};

// One manager's view of the shared cookies; each call works on the store under its lock.
class CloudSessionCookieJar final : public QNetworkCookieJar {
public:
    QList<QNetworkCookie> cookiesForUrl(const QUrl& url) const override
    {
        CloudSessionTokenStore& store = cloudSessionTokenStore();
        QMutexLocker locker(&store.lock);
        CloudCookieRules rules;
        rules.setAllCookies(store.cookies);
        return rules.cookiesForUrl(url);
    }
    bool setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url) override
    {
        CloudSessionTokenStore& store = cloudSessionTokenStore();
        QMutexLocker locker(&store.lock);
        CloudCookieRules rules;
        rules.setAllCookies(store.cookies);
        const bool kept = rules.setCookiesFromUrl(cookies, url);
        store.cookies = rules.allCookies();
        return kept;
    }
};

} // namespace

namespace CloudSessionToken {

QByteArray current()
{
    CloudSessionTokenStore& store = cloudSessionTokenStore();
    QMutexLocker locker(&store.lock);
    return store.token;
}

void set(const QByteArray& token)
{
    CloudSessionTokenStore& store = cloudSessionTokenStore();
    QMutexLocker locker(&store.lock);
    store.token = token;
    if (token.isEmpty())
        store.cookies.clear();
}

QNetworkCookieJar* newCookieJar()
{
    return new CloudSessionCookieJar;
}

} // namespace CloudSessionToken
