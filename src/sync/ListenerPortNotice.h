#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// A device listener or discovery that could not open. Every later start would fail alike while the cause lasts
// (another program, often a second copy of this one, holding the ports; or no network to listen on), so the person
// is told once per run and cause, and the debug log names each port once.
namespace ListenerPortNotice {

enum class Failure {
    // Another socket holds the port.
    PortInUse,
    // The computer has no network the listener can use (only loopback, offline, no route for the discovery group).
    NoNetwork,
    // Any other refusal of the system.
    Refused,
};

// How the person is told; the application installs an alert at start-up. None: the debug log alone.
using Teller = std::function<void(const QString& text)>;
void setTeller(Teller teller);

// Any thread: `what` names the listener, `error` is the system's reason.
void portUnavailable(const char* what, quint16 port, Failure failure, const QString& error);
// What the person is told.
QString text(quint16 port, Failure failure, const QString& error);
// Tests: forgets what was told.
void resetForTesting();

} // namespace ListenerPortNotice
