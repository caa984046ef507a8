#pragma once

#include <QByteArray>

class QNetworkCookieJar;

// The service's session: its token ("sesstkn") and the cookies its answers set. Both are bearer credentials, so they
// are kept in memory for the life of the process only, never in the preference store, a file or a log. A fresh
// process holds none. Any thread.
namespace CloudSessionToken {

QByteArray current();
// Keeps a new token; an empty one forgets it, and the service's cookies with it.
void set(const QByteArray& token);

// A cookie jar for one network manager, made on the manager's thread and handed to it. Every cloud request of the
// process, synchronous or queued, reads and keeps cookies in one store through such a jar: a queued request carries
// no token, so the session a sign-in opened reaches it only as the cookie the sign-in's answer set.
QNetworkCookieJar* newCookieJar();

} // namespace CloudSessionToken
