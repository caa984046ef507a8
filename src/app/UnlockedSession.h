#pragma once

#include "facade/SessionPassword.h"
#include "platform/PasswordBytes.h"

#include <QString>

#include <mutex>
#include <optional>

// The unlocked user and the master password: their one owner, asked from any thread by the cloud, the device sync
// and the facade's sync password. Others get copies for the step at hand and keep none. Cleared on lock, user
// switch and quit; the password's storage is overwritten each time it is replaced or cleared.
class UnlockedSession final : public SessionPassword {
public:
    // Becomes what the facade's sync password follows; the destructor gives that back.
    UnlockedSession();
    ~UnlockedSession() override;
    UnlockedSession(const UnlockedSession&) = delete;
    UnlockedSession& operator=(const UnlockedSession&) = delete;

    // The user unlocked with the password just verified.
    void unlock(const QString& user, const QString& password);
    // A new master password for the user unlocked now.
    void setPassword(const QString& password);
    // Lock, user switch, quit: neither user nor password is held after, nor one set aside.
    void clear();

    // A change that may not hold (a new master password on its way to the account, another user's lock panel):
    // the password in use is set aside with its user, still held here and no longer answered, until the change
    // holds (dropAside() wipes it) or is given up (restoreAside() brings both back).
    void setAside();
    void restoreAside();
    void dropAside();

    bool isUnlocked() const;
    QString user() const;
    // A copy of the master password; empty while locked.
    QString mPassword() const;
    std::optional<QString> sessionPassword() const override;
    // How many times the password's storage was overwritten, set-aside storage included.
    int wipes() const;

private:
    mutable std::mutex m_lock;
    QString m_user;
    PasswordBytes m_password;
    QString m_asideUser;
    PasswordBytes m_aside;
    SessionPassword* m_replaced = nullptr;
};
