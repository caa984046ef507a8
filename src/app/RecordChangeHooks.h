#pragma once

#include <QString>

#include <functional>

class QWidget;

// The windows of other subsystems that the record changes of the main window open. Each subsystem installs its
// side when it is built; until then no window opens and nothing is chosen, and the Share button says sharing is not
// available yet. The move window is built: without an installed implementation the real one runs.
class RecordChangeHooks {
public:
    // The list a move window offers.
    static inline const QString kCategoriesList = QStringLiteral("categories");
    static inline const QString kTypesList = QStringLiteral("types");

    virtual ~RecordChangeHooks() = default;

    // Runs the move-records window for the list modally; on its OK `chosen` is called with the UID chosen, on
    // Cancel nothing is called.
    virtual void runMoveRecordsWindow(const QString& list, const std::function<void(const QString& uid)>& chosen) = 0;
    // Begins the share sheet on the main window, its recipient and password fields emptied and the recipient
    // field focused; its own buttons end it.
    virtual void beginShareRecordsSheet(QWidget& mainWindow) = 0;
    // Whether a share sheet is installed; without one, sharing records is not offered.
    virtual bool sharesRecords() const { return true; }

    // Installs the implementation (not owned; none returns to doing nothing) and answers the one it replaces.
    static RecordChangeHooks* install(RecordChangeHooks* implementation);
    // The installed implementation, or one that does nothing.
    static RecordChangeHooks& shared();
};
