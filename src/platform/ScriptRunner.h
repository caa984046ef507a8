#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Runs a browser-filling script. Linux has no host that drives a browser with such a script, so the runner opens
// the script's address in the desktop's browser and says that filling itself is not available. At most one script
// runs at a time in the process; a request while one runs is dropped, not queued. The script text may hold a
// password: it is never logged.
class ScriptRunner {
public:
    enum class Outcome { Opened, OpenFailed, AddressRefused, Dropped };

    using Opener = std::function<bool(const QUrl&)>;
    using Notifier = std::function<void(const QString&)>;

    static inline const QString kNotAvailableMessage =
        QStringLiteral("Filling in the login form is not available on this system.");
    static inline const QString kAddressRefusedMessage = QStringLiteral("Only http and https addresses can be opened.");

    // `opener` opens an address in the desktop's browser, `notifier` shows a short message; both may be called on
    // the runner's own thread.
    ScriptRunner(Opener opener, Notifier notifier);

    // Runs the script on the calling thread.
    Outcome run(const QString& script, const QUrl& address);
    // Runs the script on a thread of its own and returns at once; false when it was dropped.
    bool start(const QString& script, const QUrl& address);

    // True while a script runs anywhere in the process.
    static bool scriptingInProgress();
    // Only web addresses are handed to the desktop: a file or script address could read or run local things.
    static bool isOpenableAddress(const QUrl& address);
    // The desktop name of the default browser ("firefox-esr.desktop"), asked of xdg-settings; empty when unknown.
    static QString defaultBrowserDesktopName();

private:
    Outcome performAndRelease(const QString& script, const QUrl& address) const;

    Opener m_opener;
    Notifier m_notifier;
};
