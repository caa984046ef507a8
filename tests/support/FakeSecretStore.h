#pragma once

#include "platform/SecretStore.h"

#include <QString>

#include <map>
#include <mutex>
#include <utility>

// A secret store in memory, installed for the length of a test; `reachable` false makes it answer as a store that
// cannot be reached (nothing kept, nothing read, a reason given).
class FakeSecretStore : public SecretStore {
public:
    FakeSecretStore() { m_previous = SecretStores::setSecretStore(this); }
    ~FakeSecretStore() override { SecretStores::setSecretStore(m_previous); }
    FakeSecretStore(const FakeSecretStore&) = delete;
    FakeSecretStore& operator=(const FakeSecretStore&) = delete;

    bool storeSecret(const QString& service, const QString& account, const QString& secret, QString* reason) override
    {
        std::lock_guard<std::mutex> hold(lock);
        if (!reachable)
            return unreachable(reason);
        items[{service, account}] = secret;
        return true;
    }
    std::optional<QString> lookupSecret(const QString& service, const QString& account, QString* reason) override
    {
        std::lock_guard<std::mutex> hold(lock);
        if (!reachable) {
            unreachable(reason);
            return std::nullopt;
        }
        const auto found = items.find({service, account});
        return found == items.end() ? std::nullopt : std::optional<QString>(found->second);
    }
    bool removeSecret(const QString& service, const QString& account, QString* reason) override
    {
        std::lock_guard<std::mutex> hold(lock);
        if (!reachable)
            return unreachable(reason);
        items.erase({service, account});
        return true;
    }

    std::mutex lock;
    bool reachable = true;
    std::map<std::pair<QString, QString>, QString> items;

private:
    static bool unreachable(QString* reason)
    {
        if (reason)
            *reason = QStringLiteral("no session bus");
        return false;
    }
    SecretStore* m_previous = nullptr;
};
