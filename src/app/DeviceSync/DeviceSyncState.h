#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class TessarinDataBaseSync;

// What DeviceSync keeps of the running device sync. The servers' session thread, the main thread and the
// progress refresh all reach it: the flags are atomics, the merge object and the user name are under the mutex.
struct DeviceSyncState {
    std::mutex mutex;
    // The merge object of the accepted connection; a session holds its own reference while it merges.
    std::shared_ptr<TessarinDataBaseSync> syncController;
    QString syncUserName;

    std::atomic<bool> isReading{false}; // the progress panel is up
    std::atomic<bool> socketPipeIsBroken{false};
    std::atomic<bool> isAndroidSync{false};
    std::atomic<bool> isBlackBerrySync{false};
    // The person refused the connection of a device to an unprotected database.
    std::atomic<bool> refused{false};
    // The sync of this connection reported success; its ending was dealt with (rolled back, or the panel closed),
    // so a later report of the same sync restores nothing.
    std::atomic<bool> succeeded{false};
    std::atomic<bool> settled{false};
    // The direction the merge of this connection ran in (-1 before it ran).
    std::atomic<int> sessionMode{-1};
    // The merge of this connection succeeded: a dropped connection keeps it.
    std::atomic<bool> merged{false};

    // The pauses that keep a status text on screen; none: a real sleep.
    std::function<void(int ms)> pause;
};
