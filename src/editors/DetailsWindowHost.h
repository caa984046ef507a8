#pragma once

#include "facade/HookSlot.h"

#include <QString>
#include <QVariantMap>

class QWidget;

// What the record editor window asks of the application: the work that lives above the editors (browser filling,
// printing, the event log, the password generator sheet, quitting). The application installs it; until then each
// call does nothing and the generator answers no password.
class DetailsWindowHost {
public:
    // The values of a web login as the window read them: the address already trimmed and given "http://" when it
    // began with "www.".
    struct WebLogin {
        QString address;
        QString login;
        QString password;
        bool autoSubmit = false;
    };

    virtual ~DetailsWindowHost() = default;

    // Opens the address and fills the login (the browser filler and its script runner).
    virtual void webLogin(const WebLogin&) { }
    // Prints the record as its card, with the window as the print dialog's parent.
    virtual void printRecord(const QVariantMap&, QWidget*) { }
    // A copy was stored by the window's second Duplicate press: the event log and the record list hear of it.
    virtual void recordDuplicated(const QVariantMap&) { }
    // Runs the password generator sheet on the window; empty when cancelled or nothing was chosen.
    virtual QString generatePassword(QWidget*) { return {}; }
    // The normal quit (the icon panel asks for it before a custom icon's file is removed by hand).
    virtual void quitApp() { }

    static HookSlot<DetailsWindowHost>& slot();
};
