#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "lock/TKOptionsWindowController.h"
#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"

#include <QAction>
#include <QLabel>

namespace {

// The options window showing one pane, filled as opening fills it; the account pane for a Wi-Fi user, so its Wi-Fi
// section shows too.
QImage optionsPane(const QString& identifier)
{
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    const QVariant method = store.getSyncObjectForKey(SettingsKeys::kSyncMethod);
    store.setSyncValue(SyncMethod::kWiFiOnly, SettingsKeys::kSyncMethod);
    store.setSyncValue(SyncMethod::kWiFiOnly, SettingsKeys::kSyncMethod);
    TKOptionsWindowController window;
    window.initUserPreferences();
    // Opening writes the address; the picture shows an address of the documentation range.
    window.mipAddress()->setText(QStringLiteral("Desktop IP Address - 192.0.2.10"));
    for (QAction* item : window.toolbarItems())
        if (item->text() == identifier)
            item->trigger();
    window.show();
    settleEvents(150);
    const QImage image = grabShown(window);
    store.setSyncValue(method, SettingsKeys::kSyncMethod);
    return image;
}

} // namespace

void registerOptionsWindowScreenshots(ScreenshotList& list)
{
    const std::pair<const char*, QString> panes[] = {
        {"security", TKOptionsWindowController::kSecurityToolbarItemIdentifier},
        {"backup", TKOptionsWindowController::kUserInfoToolbarItemIdentifier},
        {"format", TKOptionsWindowController::kFormatToolbarItemIdentifier},
        {"show-columns", TKOptionsWindowController::kShowColumnsToolbarItemIdentifier},
        {"account", TKOptionsWindowController::kSyncToolbarItemIdentifier},
    };
    for (const auto& [state, identifier] : panes)
        list.push_back({"options-window", state, [pane = identifier] { return optionsPane(pane); }});
}
