#pragma once

#include <QString>

// The local users the service's answers rename and address: the database facade's default user. The application
// installs the facade's public members at start-up; until then there is no default user and nothing is renamed.
// Called from any thread.
class CloudLocalUsers {
public:
    virtual ~CloudLocalUsers() = default;
    virtual QString defaultUser() = 0;
    // Renames the current user; the facade refuses names it cannot take.
    virtual void changeDefaultUser(const QString& newName) = 0;
    // Whether the password opens the user's database (the sign-in check of offline mode); none installed: NO.
    virtual bool validatePasswordForUser(const QString&, const QString&) { return false; }

    // The installed users, or none.
    static CloudLocalUsers* installed();
    // Installs them (not owned; none uninstalls) and answers the ones they replace.
    static CloudLocalUsers* install(CloudLocalUsers* users);
};

// What the cloud client asks of the application about the account in use: whose credentials, which passwords, and
// which cloud window is on screen. The application installs one once it keeps that state; until then the default
// user (CloudLocalUsers) is the user and there is no password. Called from any thread.
class CloudSession {
public:
    virtual ~CloudSession() = default;

    // The user whose credentials are in use (the lock panel's choice while it is shown, else the default user).
    virtual QString selectedUserTitleInLoackPanel() = 0;
    // The password typed in the cloud sign-in panel while it is shown, else the master password in memory.
    virtual QString cloudSyncPassword() = 0;
    // The master password kept in memory for the signed-in user; empty when none.
    virtual QString mPassword() = 0;
    // Which cloud window is on screen (0: none).
    virtual int visibleWindowCode() = 0;

    // The installed session, or the default one.
    static CloudSession& current();
    // Installs one (not owned; none returns to the default) and answers the one it replaces.
    static CloudSession* install(CloudSession* session);
};
