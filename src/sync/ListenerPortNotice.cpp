#include "sync/ListenerPortNotice.h"

#include "portable/DebugLogSink.h"

#include <QCoreApplication>
#include <QSet>

#include <mutex>
#include <string>

namespace {

std::mutex gNoticeLock;
ListenerPortNotice::Teller gTeller;
QSet<int> gToldFailures;
QSet<quint16> gLoggedPorts;

} // namespace

namespace ListenerPortNotice {

void setTeller(Teller teller)
{
    const std::lock_guard hold(gNoticeLock);
    gTeller = std::move(teller);
}

void portUnavailable(const char* what, quint16 port, Failure failure, const QString& error)
{
    Teller teller;
    {
        const std::lock_guard hold(gNoticeLock);
        if (gLoggedPorts.contains(port))
            return;
        gLoggedPorts.insert(port);
        if (!gToldFailures.contains(int(failure))) {
            gToldFailures.insert(int(failure));
            teller = gTeller;
        }
    }
    WriteDebugLog(std::string("Device sync: ") + what + " cannot listen on port " + std::to_string(port) + ": "
        + error.toStdString());
    if (!teller)
        return;
    teller(text(port, failure, error));
}

QString text(quint16 port, Failure failure, const QString& error)
{
    switch (failure) {
    case Failure::PortInUse:
        return QCoreApplication::translate("IPhoneSync",
            "Devices cannot synchronise with this computer: port %1 is not available (%2). Another copy of Tessarin "
            "Dadi or another program may be using it; close it and start Tessarin Dadi again.")
            .arg(port)
            .arg(error);
    case Failure::NoNetwork:
        return QCoreApplication::translate("IPhoneSync",
            "Devices cannot synchronise with this computer: it has no network to listen on (%1). Connect it to the "
            "Wi-Fi network your devices use, then start Tessarin Dadi again.")
            .arg(error);
    case Failure::Refused:
        break;
    }
    return QCoreApplication::translate(
        "IPhoneSync", "Devices cannot synchronise with this computer: the system refused to listen on port %1 (%2).")
        .arg(port)
        .arg(error);
}

void resetForTesting()
{
    const std::lock_guard hold(gNoticeLock);
    gToldFailures.clear();
    gLoggedPorts.clear();
}

} // namespace ListenerPortNotice
