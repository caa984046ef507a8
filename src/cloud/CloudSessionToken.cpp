#include "cloud/CloudSessionToken.h"

#include <QMutex>

namespace {

struct CloudSessionTokenStore {
    QMutex lock;
    QByteArray token;
};

CloudSessionTokenStore& cloudSessionTokenStore()
{
    static CloudSessionTokenStore store;
    return store;
}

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
}

} // namespace CloudSessionToken
