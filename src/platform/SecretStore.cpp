#include "platform/SecretStore.h"

#include "platform/SecretServiceItems.h"

#include <libsecret/secret.h>

#include <QByteArray>

#include <atomic>
#include <string.h>

namespace {

// The items are found by these two attributes alone (not by the schema name), so that an item written by an
// earlier installation under another schema name is still found and replaced.
const SecretSchema kPasswordSchema = {
    "org.tessarin.TessarinDadi.Password",
    SECRET_SCHEMA_DONT_MATCH_NAME,
    {
        {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
    },
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

class SecretServiceStore : public SecretStore {
public:
    bool storeSecret(const QString& service, const QString& account, const QString& secret, QString* reason) override
    {
        const QByteArray serviceText = service.toUtf8();
        const QByteArray accountText = account.toUtf8();
        const QByteArray label = serviceText + " " + accountText;
        QByteArray secretText = secret.toUtf8();
        GError* error = nullptr;
        const gboolean stored = secret_password_store_sync(&kPasswordSchema, SECRET_COLLECTION_DEFAULT,
            label.constData(), secretText.constData(), nullptr, &error, "service", serviceText.constData(), "account",
            accountText.constData(), nullptr);
        explicit_bzero(secretText.data(), static_cast<std::size_t>(secretText.size()));
        if (takeSecretServiceError(error, reason))
            return false;
        if (!stored && reason)
            *reason = QStringLiteral("the secret service kept nothing");
        return stored;
    }

    std::optional<QString> lookupSecret(const QString& service, const QString& account, QString* reason) override
    {
        const QByteArray serviceText = service.toUtf8();
        const QByteArray accountText = account.toUtf8();
        GError* error = nullptr;
        gchar* found = secret_password_lookup_sync(&kPasswordSchema, nullptr, &error, "service",
            serviceText.constData(), "account", accountText.constData(), nullptr);
        if (takeSecretServiceError(error, reason)) {
            if (found)
                secret_password_free(found);
            return std::nullopt;
        }
        if (!found)
            return std::nullopt;
        const QString text = QString::fromUtf8(found);
        secret_password_free(found); // wipes the returned copy
        return text;
    }

    bool removeSecret(const QString& service, const QString& account, QString* reason) override
    {
        const QByteArray serviceText = service.toUtf8();
        const QByteArray accountText = account.toUtf8();
        GError* error = nullptr;
        // False without an error means there was no item, which is what was asked for.
        secret_password_clear_sync(&kPasswordSchema, nullptr, &error, "service", serviceText.constData(), "account",
            accountText.constData(), nullptr);
        return !takeSecretServiceError(error, reason);
    }

    bool removeServiceSecrets(const QString& service, QString* reason) override
    {
        const QByteArray serviceText = service.toUtf8();
        GError* error = nullptr;
        // Matching on the service alone clears the items of every account.
        secret_password_clear_sync(&kPasswordSchema, nullptr, &error, "service", serviceText.constData(), nullptr);
        return !takeSecretServiceError(error, reason);
    }

    std::optional<std::vector<SecretStoreItem>> readAllItems(QString* reason) override
    {
        return readAllSecretServiceItems(reason);
    }
};

std::atomic<SecretStore*> gInstalledSecretStore{nullptr};

} // namespace

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept
{
    if (this != &other) {
        wipe();
        m_bytes = std::exchange(other.m_bytes, QByteArray());
    }
    return *this;
}

void SecretBytes::wipe() noexcept
{
    // Never shared (no copy is handed out), so writing through data() touches these bytes alone.
    if (!m_bytes.isEmpty())
        explicit_bzero(m_bytes.data(), static_cast<std::size_t>(m_bytes.size()));
    m_bytes.clear();
}

namespace SecretStores {

SecretStore* setSecretStore(SecretStore* store)
{
    return gInstalledSecretStore.exchange(store);
}

SecretStore& secretServiceStore()
{
    static SecretServiceStore store;
    return store;
}

SecretStore& secretStore()
{
    SecretStore* installed = gInstalledSecretStore.load();
    return installed ? *installed : secretServiceStore();
}

} // namespace SecretStores
