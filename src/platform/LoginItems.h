#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Whether the application starts when the person logs in: an autostart entry of the desktop
// ("$XDG_CONFIG_HOME/autostart/org.tessarin.TessarinDadi.desktop") that runs the executable. Its file name stands for
// the item's display name, so removing deletes exactly that file and never another entry of the folder.
namespace LoginItems {

inline constexpr char kEntryFileName[] = "org.tessarin.TessarinDadi.desktop";

// Where the entry lives.
QString entryPath();
bool isLoginItem();

// The "Exec" value that runs the executable: the path as one quoted argument (inside the quotes '"', '`', '$' and
// '\' preceded by a backslash, '%' written "%%"), then escaped as a string value (so one backslash becomes four).
// None for a path that holds a line break or NUL, which no entry can carry safely.
std::optional<QString> execValueForPath(const QString& executablePath);
// The whole entry for the executable; empty when the path is refused.
QByteArray entryForPath(const QString& executablePath);

// What switching answered: whether it did what it was asked, and whether the entry is on disk now.
struct Result {
    bool succeeded = false;
    bool entryExists = false;
    QString error;
};

// On the caller's thread. Adding writes the entry whole (a failure leaves any previous one as it was); a refused path
// writes nothing and leaves one debug-log line. Removing deletes the entry; one that is not there is no failure.
Result addLoginItem(const QString& executablePath);
Result removeLoginItem();

// Adds the entry when the flag is on and the executable exists, otherwise removes it. The work runs on a worker
// thread of its own, one switch at a time in the order asked; the result is handed to the main thread.
void toLoginItems(bool flag, const QString& executablePath, std::function<void(const Result&)> onMainThread);
// The running program's path.
QString applicationPath();
// Tests: waits until every switch asked so far has run (its result may still be on its way to the main thread).
void waitForPendingSwitches();

} // namespace LoginItems
