#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "support/FakeSyncMethodCloud.h"

#include "lock/SyncMethodChoice.h"
#include "lock/TSNSettingsViewController.h"
#include "lock/TSNSyncSettingsViewController.h"
#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"
#include "platform/InterfaceAddresses.h"

#include <QAbstractButton>
#include <QItemSelectionModel>
#include <QListView>
#include <QScrollArea>
#include <QTimer>

namespace {

// Runs the work with the current user's method set to `method`, then puts the stored one back.
template <typename Work> QImage withMethod(int method, Work work)
{
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    const QVariant stored = store.getSyncObjectForKey(SettingsKeys::kSyncMethod);
    // The first call makes the user's cloud entry when there is none.
    store.setSyncValue(method, SettingsKeys::kSyncMethod);
    store.setSyncValue(method, SettingsKeys::kSyncMethod);
    InterfaceAddresses::setInterfacesForTesting([] {
        return QList<InterfaceAddresses::Interface>{{"eth0", true, true, false, {QHostAddress("192.168.1.5")}}};
    });
    const QImage image = work();
    InterfaceAddresses::setInterfacesForTesting(nullptr);
    store.setSyncValue(stored, SettingsKeys::kSyncMethod);
    return image;
}

// The whole pane, tall enough to show everything without scrolling.
QImage syncPane(int method, bool offline = false)
{
    return withMethod(method, [offline] {
        TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
        const QVariant storedOffline = store.objectForKey(SettingsKeys::kOfflineModeEnabled);
        store.setValue(offline, SettingsKeys::kOfflineModeEnabled);
        FakeSyncMethodCloud cloud;
        TSNSyncSettingsViewController pane;
        pane.refresh();
        settleEvents(50);
        QWidget* content = pane.findChild<QScrollArea*>()->widget();
        pane.resize(880, content->sizeHint().height() + 4);
        const QImage image = grabShown(pane);
        store.setValue(storedOffline, SettingsKeys::kOfflineModeEnabled);
        return image;
    });
}

// The dialog that a click on the method's button opens, as it runs.
QImage changeDialog(int from, int to)
{
    return withMethod(from, [to] {
        FakeSyncMethodCloud cloud;
        QWidget holder;
        SyncMethodChoice choice(SyncMethodScreen::syncSettingsPane(), &holder);
        QAbstractButton* buttons[] = {choice.mDoCloudSyncing(), choice.mSyncOnlyWifi(), choice.mDoNotSyncMe()};
        QImage image;
        QTimer::singleShot(0, &holder, [&] {
            settleEvents(100);
            if (QDialog* dialog = choice.modalWindow())
                image = dialog->grab().toImage();
            choice.closeModalWindow();
        });
        buttons[to - 1]->click();
        return image;
    });
}

// The pane in the settings screen's Sync row, where it scrolls.
QImage inSettingsScreen()
{
    return withMethod(SyncMethod::kWiFiOnly, [] {
        FakeSyncMethodCloud cloud;
        TSNSyncSettingsViewController pane;
        SettingsScreenHooks::SyncSettingsPane* previous = SettingsScreenHooks::setSyncSettingsPane(&pane);
        QImage image;
        {
            TSNSettingsViewController screen;
            screen.resize(1180, 620);
            screen.settingsTableView()->selectionModel()->select(
                screen.settingsTableView()->model()->index(TSNSettingsViewController::kSyncRow, 0),
                QItemSelectionModel::ClearAndSelect);
            image = grabShown(screen);
        }
        SettingsScreenHooks::setSyncSettingsPane(previous);
        return image;
    });
}

} // namespace

void registerSyncSettingsScreenshots(ScreenshotList& list)
{
    list.push_back({"sync-settings", "cloud-sync", [] { return syncPane(SyncMethod::kCloud); }});
    list.push_back({"sync-settings", "wifi-sync", [] { return syncPane(SyncMethod::kWiFiOnly); }});
    list.push_back({"sync-settings", "no-sync", [] { return syncPane(SyncMethod::kNone); }});
    list.push_back({"sync-settings", "no-sync-offline", [] { return syncPane(SyncMethod::kNone, true); }});
    list.push_back({"sync-settings", "in-settings-screen", [] { return inSettingsScreen(); }});
    list.push_back({"sync-method-dialog", "leave-cloud", [] { return changeDialog(SyncMethod::kCloud, 2); }});
    list.push_back({"sync-method-dialog", "to-cloud", [] { return changeDialog(SyncMethod::kWiFiOnly, 1); }});
    list.push_back({"sync-method-dialog", "wifi-to-none", [] { return changeDialog(SyncMethod::kWiFiOnly, 3); }});
}
