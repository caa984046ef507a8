#pragma once

#include <QString>

// What the facade asks of the application shell: the event log and the application controller. The shell installs
// both at start-up; until then logging drops the event and the controller answers that no password window is up.
//
// addLogEvent and setMPassword run once the calling thread holds no facade lock (DeferredHookCalls). visibleWindow
// answers inside a facade operation: it must answer at once, never block, and never wait for a thread that uses
// the facade.

class EventLogHook {
public:
    virtual ~EventLogHook() = default;
    // Appends one event with the current date and time; an empty user stands for the current user.
    virtual void addLogEvent(
        const QString& event, const QString& description, const QString& action, const QString& user) = 0;
};

class ControllerHook {
public:
    virtual ~ControllerHook() = default;
    // The password window shown now: kVisibleWindowPasswordChange, kVisibleWindowPatternPassword or another value.
    virtual int visibleWindow() = 0;
    // Keeps the master password in the unlocked session, the one place that holds it.
    virtual void setMPassword(const QString& password) = 0;
};

namespace ShellHooks {

inline constexpr int kVisibleWindowNone = 0;
inline constexpr int kVisibleWindowPasswordChange = 3;
inline constexpr int kVisibleWindowPatternPassword = 4;

// Installers answer the implementation they replace; none uninstalls.
EventLogHook* setEventLogHook(EventLogHook* hook);
ControllerHook* setControllerHook(ControllerHook* hook);

void addLogEvent(const QString& event, const QString& description, const QString& action = QString(),
    const QString& user = QString());
int visibleWindow();
void setMPassword(const QString& password);

} // namespace ShellHooks
