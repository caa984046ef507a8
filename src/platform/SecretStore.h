#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QString>

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

// The bytes of a secret read from a store, wiped when they go. Moved, never copied, and never handed out as a
// shared byte array, so no copy of them outlives the wipe.
class SecretBytes {
public:
    SecretBytes() = default;
    SecretBytes(const char* data, qsizetype size)
        : m_bytes(data, size)
    {
    }
    SecretBytes(SecretBytes&& other) noexcept
        : m_bytes(std::exchange(other.m_bytes, QByteArray()))
    {
    }
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    ~SecretBytes() { wipe(); }

    QByteArrayView view() const { return QByteArrayView(m_bytes); }

private:
    void wipe() noexcept;
    QByteArray m_bytes;
};

// One item of a store as readAllItems lists it.
struct SecretStoreItem {
    // The item's label; empty when it has none.
    QString label;
    // Every attribute by name, the Secret Service's own "xdg:schema" (the item's schema name) included.
    QMap<QString, QString> attributes;
    // None when the item's secret could not be read or is longer than SecretStores::kMaxSecretBytes.
    std::optional<SecretBytes> secret;
};

// Where the application keeps a secret for the person outside its own files: one text per (service, account),
// like a generic password item. The default store is the desktop's Secret Service (a keyring reached over the
// session bus, through libsecret); tests install a store of their own. A store that cannot be reached (no session
// bus, no keyring, a locked one) keeps nothing and reads nothing: its answers say so, with a reason that never
// holds the secret. Nothing is ever written to a file of ours in its place.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // Creates or replaces the item. False (with a reason when asked) when nothing was kept.
    virtual bool storeSecret(
        const QString& service, const QString& account, const QString& secret, QString* reason) = 0;
    // The item's text; none when there is no item or the store cannot be read.
    virtual std::optional<QString> lookupSecret(const QString& service, const QString& account, QString* reason) = 0;
    // Deletes the item; true also when there was none.
    virtual bool removeSecret(const QString& service, const QString& account, QString* reason) = 0;
    // Deletes every item of the service, whatever its account; true also when there was none.
    virtual bool removeServiceSecrets(const QString& service, QString* reason) = 0;
    // Every item the store holds, of any application, in the store's own order, each with its secret; what is locked
    // is unlocked first, which may ask the person. An empty list when there is no item; none (with a reason) when the
    // store cannot be reached, stays locked or holds more than SecretStores::kMaxListedItems items.
    virtual std::optional<std::vector<SecretStoreItem>> readAllItems(QString* reason) = 0;
};

namespace SecretStores {

// How long a store, look-up or removal of the Secret Service may take in all (the service is started on demand,
// which takes a moment), and how long the person-initiated read of every item may (it may wait for the person to
// unlock a keyring). Past them the call is cancelled and answers as an unreachable store.
inline constexpr std::chrono::milliseconds kCallLimit{10000};
inline constexpr std::chrono::milliseconds kReadAllLimit{180000};
// Tests: replaces both limits (none: the defaults).
void setCallLimitForTesting(std::optional<std::chrono::milliseconds> limit);
std::chrono::milliseconds callLimit();
std::chrono::milliseconds readAllLimit();

// Bounds of readAllItems: a longer secret is not read, and a store with more items is refused whole.
inline constexpr qsizetype kMaxSecretBytes = 64 * 1024;
inline constexpr std::size_t kMaxListedItems = 100000;

// Installs a store (not owned; it must stay alive while installed) and answers the one it replaces. None returns
// to the Secret Service.
SecretStore* setSecretStore(SecretStore* store);
// The installed store, else the Secret Service one.
SecretStore& secretStore();
// The Secret Service store itself, whatever is installed (for its own tests).
SecretStore& secretServiceStore();

} // namespace SecretStores
