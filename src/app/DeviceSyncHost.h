#pragma once

#include <QString>

class QWidget;

// What device and file synchronisation need of the window and the controller around them: the sync method and the
// lock state they check, the windows they refresh after a sync, and the window their results sheet shows on. The
// controller implements it; tests give a fake.
class DeviceSyncHost {
public:
    virtual ~DeviceSyncHost() = default;

    // Tests follow the calls by their names.
    virtual void noteStep(const QString& name) = 0;
    // The current user's sync method (SyncMethod codes). Any thread.
    virtual int userCloudSyncStatus() = 0;
    // The lock panel is up: no sync may show or change records. Any thread.
    virtual bool shouldLockInfoDisplay() const = 0;
    // Main thread: a device sync named the desktop user it maps to; the set-up window, if up, says so.
    virtual void deviceSyncCompleted(const QString& userName) = 0;
    // Main thread: the open database changed; the lists and the details show it again.
    virtual void relodDataAfterSave() = 0;
    // Main thread: a file sync may have changed the categories, types and records; the pop-ups, menus and tables
    // are rebuilt.
    virtual void refreshAfterDatabaseSync() = 0;
    // The window the results sheet opens on; none: a window of its own.
    virtual QWidget* sheetWindow() = 0;
};
