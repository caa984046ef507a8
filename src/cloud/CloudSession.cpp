#include "cloud/CloudSession.h"

#include "facade/HookSlot.h"

namespace {

// Before the application installs its own: the default user, no password, no window.
class DefaultCloudSession final : public CloudSession {
public:
    QString selectedUserTitleInLoackPanel() override
    {
        CloudLocalUsers* users = CloudLocalUsers::installed();
        return users != nullptr ? users->defaultUser() : QString();
    }
    QString cloudSyncPassword() override { return QString(); }
    QString mPassword() override { return QString(); }
    int visibleWindowCode() override { return 0; }
};

HookSlot<CloudSession>& cloudSessionSlot()
{
    static HookSlot<CloudSession> slot;
    return slot;
}

HookSlot<CloudLocalUsers>& cloudLocalUsersSlot()
{
    static HookSlot<CloudLocalUsers> slot;
    return slot;
}

} // namespace

CloudLocalUsers* CloudLocalUsers::installed()
{
    return cloudLocalUsersSlot().get();
}

CloudLocalUsers* CloudLocalUsers::install(CloudLocalUsers* users)
{
    return cloudLocalUsersSlot().install(users);
}

CloudSession& CloudSession::current()
{
    if (CloudSession* installed = cloudSessionSlot().get())
        return *installed;
    static DefaultCloudSession fallback;
    return fallback;
}

CloudSession* CloudSession::install(CloudSession* session)
{
    return cloudSessionSlot().install(session);
}
