#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The device peer's own mobile database: the file "TessarinDataBase.db" in its state folder, kept without a password
// (the peer is for trying the application with made-up records), made on first use with the default categories and
// types. A sync sends a copy enciphered under the sync password, made for the device kind and the desktop's user,
// and the merged file the application sends back replaces the content.
class PeerDatabase {
public:
    struct Record {
        QString title;
        QString user;
        QString password;
        QString attachment; // the attachment's name; empty without one
    };

    explicit PeerDatabase(const QString& stateFolder);

    QString path() const;
    // Makes the folder and the file when missing: empty, or what went wrong.
    QString ensure();
    // Adds a web login: empty, or what went wrong.
    QString add(const Record& record);
    // The records, by title; none when the file cannot be read.
    std::optional<QList<Record>> records();

    // Writes the file a device of the kind sends to the application: this database's content and its change lists,
    // under the password (none: plain), belonging to the desktop's user. Empty, or what went wrong.
    QString writeSentCopy(const QString& target, const QString& password, const QString& desktopUser, bool android);
    // Takes the merged file the application sent back as this database's content: empty, or what went wrong (a
    // wrong password among them; nothing changes then).
    QString takeMergedCopy(const QString& received, const QString& password, bool android);

    // The content a handheld with this database sends (its categories, types and records); none, with the reason in
    // `error`, when the file cannot be read.
    std::optional<QVariantMap> syncContent(QString& error);
    // Takes the content the application sent back as this database's content: empty, or what went wrong.
    QString takeContent(const QVariantMap& content);

private:
    QString m_folder;
};
