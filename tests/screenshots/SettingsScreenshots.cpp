#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "lock/TSNGeneralSettingsViewController.h"
#include "lock/TSNSettingsViewController.h"
#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"
#include "platform/Biometrics.h"
#include "widgets/QtAlertPresenter.h"

#include <QItemSelectionModel>
#include <QListView>

namespace {

// The General pane as the settings screen shows it, with or without the Touch ID section; the Wi-Fi sync row shows
// its maintenance button.
QImage generalPane(bool touchID)
{
    Biometrics::setAvailableForTesting(touchID);
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    const QVariant method = store.getSyncObjectForKey(SettingsKeys::kSyncMethod);
    store.setSyncValue(SyncMethod::kWiFiOnly, SettingsKeys::kSyncMethod);
    store.setSyncValue(SyncMethod::kWiFiOnly, SettingsKeys::kSyncMethod);
    TSNGeneralSettingsViewController pane;
    pane.resize(880, 600);
    pane.viewWillAppear();
    const QImage image = grabShown(pane);
    store.setSyncValue(method, SettingsKeys::kSyncMethod);
    Biometrics::setAvailableForTesting(std::nullopt);
    return image;
}

QImage settingsScreen(int row)
{
    TSNSettingsViewController screen;
    screen.resize(1180, 620);
    screen.settingsTableView()->selectionModel()->select(
        screen.settingsTableView()->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    return grabShown(screen);
}

QImage clearDataAlert()
{
    AlertDialog alert(QStringLiteral("Clear local data"), TSNGeneralSettingsViewController::clearDataWarning(),
        QStringLiteral("OK"), QStringLiteral("Cancel"), QString());
    return grabShown(alert);
}

} // namespace

void registerGeneralSettingsScreenshots(ScreenshotList& list)
{
    list.push_back({"general-settings", "without-touch-id", [] { return generalPane(false); }});
    list.push_back({"general-settings", "with-touch-id", [] { return generalPane(true); }});
    list.push_back({"general-settings", "clear-data-alert", [] { return clearDataAlert(); }});
}

void registerSettingsScreenScreenshots(ScreenshotList& list)
{
    list.push_back(
        {"settings-screen", "general", [] { return settingsScreen(TSNSettingsViewController::kGeneralRow); }});
    list.push_back(
        {"settings-screen", "sync-not-installed", [] { return settingsScreen(TSNSettingsViewController::kSyncRow); }});
    list.push_back(
        {"settings-screen", "account", [] { return settingsScreen(TSNSettingsViewController::kAccountRow); }});
}
