#pragma once

#include "cloud/CloudAnswerSink.h"
#include "facade/DistributedNotificationPoster.h"
#include "platform/DistributedNotifier.h"

// Installs the application's side of the interfaces through which lower layers reach it: the event log, the alert
// panel, the notifications to other processes and the cloud client's short messages; and the editors' category edit
// sheet behind the shell's later commands. Called once at start-up, before the database facade is first used, so no
// event of the run is lost.
void installApplicationHooks();

// The facade's notifications to other processes, sent as signals on the session bus (or the bus given).
class SessionBusPoster : public DistributedNotificationPoster {
public:
    SessionBusPoster() = default;
    explicit SessionBusPoster(const QDBusConnection& connection)
        : m_notifier(connection)
    {
    }

    void postDistributedNotification(const QString& name) override { m_notifier.post(name); }

private:
    DistributedNotifier m_notifier;
};

// The cloud client's short messages, shown in the shared toast, and the sync settings pane's refresh, on the main
// thread (both from any thread).
class ToastCloudNotices : public CloudNotices {
public:
    void showToast(const QString& message) override;
    void refreshSyncSettings() override;
};
