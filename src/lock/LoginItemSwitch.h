#pragma once

#include <QString>

#include <functional>

class QObject;

// Switching the login item from a settings screen. The work runs on the login items' worker thread; back on the main
// thread a failure shows a toast, "RunOnStartUp" is stored as the disk now is, and the screen (while the context
// lives) hears whether the item exists, so its box can say the same.
namespace LoginItemSwitch {

void toLoginItems(bool flag, const QString& executablePath, const QObject* context, std::function<void(bool)> shown);

} // namespace LoginItemSwitch
