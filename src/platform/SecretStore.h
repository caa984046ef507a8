#pragma once

#include <QString>

#include <optional>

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
};

namespace SecretStores {

// Installs a store (not owned; it must stay alive while installed) and answers the one it replaces. None returns
// to the Secret Service.
SecretStore* setSecretStore(SecretStore* store);
// The installed store, else the Secret Service one.
SecretStore& secretStore();
// The Secret Service store itself, whatever is installed (for its own tests).
SecretStore& secretServiceStore();

} // namespace SecretStores
