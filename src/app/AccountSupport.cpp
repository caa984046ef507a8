#include "app/AccountSupport.h"

#include <QRegularExpression>

#include <mutex>

namespace {

std::mutex& addressLock()
{
    static std::mutex lock;
    return lock;
}

QString& installedAddress()
{
    static QString address;
    return address;
}

} // namespace

namespace AccountSupport {

QString address()
{
    const std::lock_guard<std::mutex> hold(addressLock());
    const QString& installed = installedAddress();
    return installed.isNull() ? QString::fromLatin1(kDefaultAddress) : installed;
}

bool setAddress(const QString& address)
{
    // One address, nothing around it: the text ends a sentence shown to the person.
    static const QRegularExpression plainAddress(QStringLiteral("^[^\\s@<>\"]+@[^\\s@<>\"]+\\.[^\\s@<>\"]+$"));
    if (!address.isNull() && !plainAddress.match(address).hasMatch())
        return false;
    const std::lock_guard<std::mutex> hold(addressLock());
    installedAddress() = address;
    return true;
}

} // namespace AccountSupport
