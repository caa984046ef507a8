#include "platform/SecretStore.h"

#include "platform/SecretServiceCall.h"
#include "platform/SecretServiceItems.h"

#include <libsecret/secret.h>

#include <QByteArray>

#include <atomic>
#include <memory>
#include <optional>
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

using SecretServiceParts::ObjectList;
using SecretServiceParts::Ref;

struct SecretStoreTableRelease {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using SecretStoreAttributes = std::unique_ptr<GHashTable, SecretStoreTableRelease>;

// The attributes that find the items of a service (of one account, when given). The texts stay the caller's.
SecretStoreAttributes secretStoreAttributes(const QByteArray& service, const QByteArray* account)
{
    SecretStoreAttributes table(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(table.get(), const_cast<char*>("service"), const_cast<char*>(service.constData()));
    if (account)
        g_hash_table_insert(table.get(), const_cast<char*>("account"), const_cast<char*>(account->constData()));
    return table;
}

// A locked keyring is never unlocked for these calls: the prompt would stop the application until somebody
// answers it, at every start. The keyring counts as unreachable instead.
const QString kSecretStoreLockedReason =
    QStringLiteral("the keyring is locked (it is unlocked only for an import of its items)");

// The items matching the attributes, locked ones included (never unlocked); none with the reason.
std::optional<ObjectList> secretStoreSearch(
    SecretServiceCall& call, SecretService* service, GHashTable* attributes, SecretSearchFlags flags, QString* reason)
{
    const SecretServiceCall::Result found =
        call.await([&](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
            secret_service_search(service, &kPasswordSchema, attributes, flags, cancellable, done, data);
        });
    if (!found) {
        SecretServiceParts::refuse(reason, SecretServiceCall::timeoutReason());
        return std::nullopt;
    }
    GError* error = nullptr;
    ObjectList items(secret_service_search_finish(service, found.get(), &error));
    if (SecretServiceParts::takeError(error, reason))
        return std::nullopt;
    return items;
}

// Deletes every matching item; refused whole, before anything goes, when one of them is locked.
bool secretStoreRemoveMatching(GHashTable* attributes, QString* reason)
{
    SecretServiceCall call(SecretStores::callLimit());
    const Ref<SecretService> service = SecretServiceParts::openService(call, SECRET_SERVICE_NONE, reason);
    if (!service)
        return false;
    const std::optional<ObjectList> items =
        secretStoreSearch(call, service.get(), attributes, SECRET_SEARCH_ALL, reason);
    if (!items)
        return false;
    for (GList* entry = items->get(); entry; entry = entry->next) {
        if (secret_item_get_locked(SECRET_ITEM(entry->data)))
            return SecretServiceParts::refuse(reason, kSecretStoreLockedReason);
    }
    for (GList* entry = items->get(); entry; entry = entry->next) {
        SecretItem* item = SECRET_ITEM(entry->data);
        const SecretServiceCall::Result deleted =
            call.await([item](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
                secret_item_delete(item, cancellable, done, data);
            });
        if (!deleted)
            return SecretServiceParts::refuse(reason, SecretServiceCall::timeoutReason());
        GError* error = nullptr;
        secret_item_delete_finish(item, deleted.get(), &error);
        if (SecretServiceParts::takeError(error, reason))
            return false;
    }
    return true;
}

class SecretServiceStore : public SecretStore {
public:
    bool storeSecret(const QString& service, const QString& account, const QString& secret, QString* reason) override
    {
        SecretServiceCall call(SecretStores::callLimit());
        const Ref<SecretService> secretService =
            SecretServiceParts::openService(call, SECRET_SERVICE_OPEN_SESSION, reason);
        if (!secretService)
            return false;
        const Ref<SecretCollection> collection = defaultCollection(call, secretService.get(), reason);
        if (!collection)
            return false;
        if (secret_collection_get_locked(collection.get()))
            return SecretServiceParts::refuse(reason, kSecretStoreLockedReason);

        const QByteArray serviceText = service.toUtf8();
        const QByteArray accountText = account.toUtf8();
        const QByteArray label = serviceText + " " + accountText;
        const SecretStoreAttributes attributes = secretStoreAttributes(serviceText, &accountText);
        QByteArray secretText = secret.toUtf8();
        // libsecret keeps its copy in memory it wipes when freed.
        SecretValue* value = secret_value_new(secretText.constData(), secretText.size(), "text/plain");
        explicit_bzero(secretText.data(), static_cast<std::size_t>(secretText.size()));
        const char* path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection.get()));
        const SecretServiceCall::Result stored =
            call.await([&](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
                secret_service_store(secretService.get(), &kPasswordSchema, attributes.get(), path, label.constData(),
                    value, cancellable, done, data);
            });
        secret_value_unref(value);
        if (!stored)
            return SecretServiceParts::refuse(reason, SecretServiceCall::timeoutReason());
        GError* error = nullptr;
        const gboolean kept = secret_service_store_finish(secretService.get(), stored.get(), &error);
        if (SecretServiceParts::takeError(error, reason))
            return false;
        if (!kept)
            return SecretServiceParts::refuse(reason, QStringLiteral("the secret service kept nothing"));
        return true;
    }

    std::optional<QString> lookupSecret(const QString& service, const QString& account, QString* reason) override
    {
        SecretServiceCall call(SecretStores::callLimit());
        const Ref<SecretService> secretService =
            SecretServiceParts::openService(call, SECRET_SERVICE_OPEN_SESSION, reason);
        if (!secretService)
            return std::nullopt;
        const QByteArray serviceText = service.toUtf8();
        const QByteArray accountText = account.toUtf8();
        const SecretStoreAttributes attributes = secretStoreAttributes(serviceText, &accountText);
        // An unlocked match comes first; secrets are read for unlocked items only.
        const std::optional<ObjectList> items =
            secretStoreSearch(call, secretService.get(), attributes.get(), SECRET_SEARCH_LOAD_SECRETS, reason);
        if (!items || !items->get())
            return std::nullopt;
        SecretItem* item = SECRET_ITEM(items->get()->data);
        if (secret_item_get_locked(item)) {
            SecretServiceParts::refuse(reason, kSecretStoreLockedReason);
            return std::nullopt;
        }
        SecretValue* value = secret_item_get_secret(item);
        if (!value) {
            SecretServiceParts::refuse(reason, QStringLiteral("the item's secret could not be read"));
            return std::nullopt;
        }
        const gchar* text = secret_value_get_text(value);
        const std::optional<QString> found =
            text ? std::optional<QString>(QString::fromUtf8(text)) : std::optional<QString>();
        secret_value_unref(value); // wipes libsecret's copy
        if (!found)
            SecretServiceParts::refuse(reason, QStringLiteral("the item's secret is not text"));
        return found;
    }

    bool removeSecret(const QString& service, const QString& account, QString* reason) override
    {
        const QByteArray serviceText = service.toUtf8();
        const QByteArray accountText = account.toUtf8();
        return secretStoreRemoveMatching(secretStoreAttributes(serviceText, &accountText).get(), reason);
    }

    bool removeServiceSecrets(const QString& service, QString* reason) override
    {
        // Matching on the service alone finds the items of every account.
        const QByteArray serviceText = service.toUtf8();
        return secretStoreRemoveMatching(secretStoreAttributes(serviceText, nullptr).get(), reason);
    }

    std::optional<std::vector<SecretStoreItem>> readAllItems(QString* reason) override
    {
        return readAllSecretServiceItems(reason);
    }

private:
    // The collection new items go to; none (with the reason) when there is none.
    static Ref<SecretCollection> defaultCollection(SecretServiceCall& call, SecretService* service, QString* reason)
    {
        const SecretServiceCall::Result found =
            call.await([service](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
                secret_collection_for_alias(
                    service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, cancellable, done, data);
            });
        if (!found) {
            SecretServiceParts::refuse(reason, SecretServiceCall::timeoutReason());
            return {};
        }
        GError* error = nullptr;
        Ref<SecretCollection> collection(secret_collection_for_alias_finish(found.get(), &error));
        if (SecretServiceParts::takeError(error, reason))
            return {};
        if (!collection)
            SecretServiceParts::refuse(reason, QStringLiteral("the keyring has no default collection"));
        return collection;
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
