#pragma once

#include <QByteArray>

// The service's session token ("sesstkn"): a bearer credential, so it is kept in memory for the life of the process
// only, never in the preference store, a file or a log. A fresh process holds none. Any thread.
namespace CloudSessionToken {

QByteArray current();
// Keeps a new token; an empty one forgets it.
void set(const QByteArray& token);

} // namespace CloudSessionToken
