#include "exchange/TKKeychainImporter.h"

#include "platform/SecretStore.h"
#include "platform/SecretWipe.h"
#include "portable/Utf16Text.h"

#include <QStringList>
#include <QVariantList>

#include <initializer_list>
#include <string_view>

#include <string.h>

namespace {

// The first of the attributes the item has with a value.
QString firstAttribute(const SecretStoreItem& item, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const QString value = item.attributes.value(QLatin1String(name));
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

// The secret as text; none when there is none or its bytes are not well-formed UTF-8.
std::optional<QString> passwordText(const SecretStoreItem& item)
{
    if (!item.secret)
        return std::nullopt;
    const QByteArrayView bytes = item.secret->view();
    std::u16string units;
    const bool decoded = Utf8ToUtf16(std::string_view(bytes.data(), std::size_t(bytes.size())), units);
    std::optional<QString> text;
    if (decoded)
        text = QString::fromStdU16String(units);
    explicit_bzero(units.data(), units.size() * sizeof(char16_t));
    return text;
}

struct Lists {
    QVariantList usernames;
    QVariantList passwords;
    QVariantList names;

    void add(const SecretStoreItem& item, const QString& account)
    {
        std::optional<QString> password = passwordText(item);
        if (!password)
            return;
        names.append(item.label.isNull() ? QString(QLatin1String("")) : item.label);
        usernames.append(account);
        passwords.append(*password);
        SecretWipe::wipe(*password); // the list holds it now, so this only lets go of it
    }
};

bool isNetworkPassword(const SecretStoreItem& item)
{
    return item.attributes.value(TKKeychainImporter::kSchemaAttribute) == TKKeychainImporter::kNetworkPasswordSchema;
}

} // namespace

std::optional<QVariantMap> TKKeychainImporter::accessKeychain()
{
    QString reason;
    const std::optional<std::vector<SecretStoreItem>> items = SecretStores::secretStore().readAllItems(&reason);
    if (!items)
        return std::nullopt;

    Lists lists;
    for (const SecretStoreItem& item : *items) {
        if (!isNetworkPassword(item))
            continue;
        const QString account = firstAttribute(item, {"user"});
        if (account.isEmpty() || firstAttribute(item, {"server"}).isEmpty())
            continue;
        lists.add(item, account);
    }
    for (const SecretStoreItem& item : *items) {
        if (isNetworkPassword(item))
            continue;
        const QString account = firstAttribute(item, {"account", "username", "user"});
        if (account.isEmpty() || firstAttribute(item, {"service", "xdg:schema"}).isEmpty())
            continue;
        lists.add(item, account);
    }
    return QVariantMap{{kUsernames, lists.usernames}, {kPasswords, lists.passwords}, {kNames, lists.names}};
}

void TKKeychainImporter::wipePasswords(QVariantMap& answer)
{
    QVariantList passwords = answer.take(kPasswords).toList();
    answer.clear();
    for (QVariant& entry : passwords) {
        QString text = entry.toString();
        entry.clear();
        SecretWipe::wipe(text);
    }
}
