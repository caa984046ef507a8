#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// A device listener or discovery that could not take its port. Every later start would fail alike while another
// program (often a second copy of this one) holds the ports, so the person is told once per run and the debug log
// names each port once.
namespace ListenerPortNotice {

// How the person is told; the application installs an alert at start-up. None: the debug log alone.
using Teller = std::function<void(const QString& text)>;
void setTeller(Teller teller);

// Any thread: `what` names the listener, `error` is the system's reason.
void portUnavailable(const char* what, quint16 port, const QString& error);
// What the person is told.
QString text(quint16 port, const QString& error);
// Tests: forgets what was told.
void resetForTesting();

} // namespace ListenerPortNotice
