#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// Reads the person's saved passwords out of the desktop keyring (the installed SecretStore) for the keychain
// import. The answer holds three lists of equal length, one entry per item taken: network passwords first, then
// every other item, each in the keyring's order.
//
// A network password is an item of the schema kNetworkPasswordSchema: its account is the attribute "user", and it
// is passed over without one or without a "server". Any other item is a generic password: its account is the
// first of "account", "username", "user" that it has, its service "service" or else its schema name; it is passed
// over without either. An item whose secret cannot be read or is not UTF-8 is passed over too. (An attribute that is
// empty counts as none.)
class TKKeychainImporter {
public:
    // The keys of the answer, each a list of texts.
    static inline const QString kUsernames = QStringLiteral("username");
    static inline const QString kPasswords = QStringLiteral("password");
    // The item's label; an empty text when it has none.
    static inline const QString kNames = QStringLiteral("name");

    // The schema of network passwords and the attributes read from items.
    static inline const QString kNetworkPasswordSchema = QStringLiteral("org.gnome.keyring.NetworkPassword");
    static inline const QString kSchemaAttribute = QStringLiteral("xdg:schema");

    // The three lists; empty lists when the keyring holds no item that qualifies. None when the keyring cannot be
    // read (no session bus, no keyring, an unlock refused): nothing is to be imported then. The caller wipes the
    // passwords with wipePasswords once they are stored.
    std::optional<QVariantMap> accessKeychain();

    // Overwrites the answer's password texts that no one else holds, and empties it.
    static void wipePasswords(QVariantMap& answer);
};
