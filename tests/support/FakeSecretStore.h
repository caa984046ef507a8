#pragma once

#include "platform/SecretStore.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// A secret store in memory, installed for the length of a test; `reachable` false makes it answer as a store that
// cannot be reached (nothing kept, nothing read, a reason given). The items readAllItems lists are `keyringItems`,
// apart from the ones the other members keep.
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

    std::optional<std::vector<SecretStoreItem>> readAllItems(QString* reason) override
    {
        std::lock_guard<std::mutex> hold(lock);
        if (!reachable) {
            unreachable(reason);
            return std::nullopt;
        }
        std::vector<SecretStoreItem> listed;
        for (const KeyringItem& item : keyringItems) {
            SecretStoreItem& entry = listed.emplace_back();
            entry.label = item.label;
            entry.attributes = item.attributes;
            if (item.secret)
                entry.secret.emplace(item.secret->constData(), item.secret->size());
        }
        return listed;
    }

    // An item as readAllItems lists it; no secret stands for one that cannot be read.
    struct KeyringItem {
        QString label;
        QMap<QString, QString> attributes;
        std::optional<QByteArray> secret;
    };

    std::mutex lock;
    bool reachable = true;
    std::map<std::pair<QString, QString>, QString> items;
    std::vector<KeyringItem> keyringItems;

private:
    static bool unreachable(QString* reason)
    {
        if (reason)
            *reason = QStringLiteral("no session bus");
        return false;
    }
    SecretStore* m_previous = nullptr;
};
