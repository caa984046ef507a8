#include "sync/ListenerPortNotice.h"

#include "portable/DebugLogSink.h"

#include <QCoreApplication>
#include <QSet>

#include <mutex>
#include <string>
#include <utility>

namespace {

std::mutex gNoticeLock;
ListenerPortNotice::Teller gTeller;
bool gTold = false;
QSet<quint16> gLoggedPorts;

} // namespace

namespace ListenerPortNotice {

void setTeller(Teller teller)
{
    const std::lock_guard hold(gNoticeLock);
    gTeller = std::move(teller);
}

void portUnavailable(const char* what, quint16 port, const QString& error)
{
    Teller teller;
    {
        const std::lock_guard hold(gNoticeLock);
        if (gLoggedPorts.contains(port))
            return;
        gLoggedPorts.insert(port);
        if (!std::exchange(gTold, true))
            teller = gTeller;
    }
    WriteDebugLog(std::string("Device sync: ") + what + " cannot listen on port " + std::to_string(port) + ": "
        + error.toStdString());
    if (!teller)
        return;
    teller(text(port, error));
}

QString text(quint16 port, const QString& error)
{
    return QCoreApplication::translate("IPhoneSync",
        "Devices cannot synchronise with this computer: port %1 is not available (%2). Another copy of Tessarin "
        "Dadi or another program may be using it; close it and start Tessarin Dadi again.")
        .arg(port)
        .arg(error);
}

void resetForTesting()
{
    const std::lock_guard hold(gNoticeLock);
    gTold = false;
    gLoggedPorts.clear();
}

} // namespace ListenerPortNotice
