#pragma once

#include <QString>

#include <functional>

// The windows that the record changes of the main window open. Without an installed implementation the real move
// window runs; tests install their own.
class RecordChangeHooks {
public:
    // The list a move window offers.
    static inline const QString kCategoriesList = QStringLiteral("categories");
    static inline const QString kTypesList = QStringLiteral("types");

    virtual ~RecordChangeHooks() = default;

    // Runs the move-records window for the list modally; on its OK `chosen` is called with the UID chosen, on
    // Cancel nothing is called.
    virtual void runMoveRecordsWindow(const QString& list, const std::function<void(const QString& uid)>& chosen) = 0;

    // Installs the implementation (not owned; none returns to doing nothing) and answers the one it replaces.
    static RecordChangeHooks* install(RecordChangeHooks* implementation);
    // The installed implementation, or one that does nothing.
    static RecordChangeHooks& shared();
};
