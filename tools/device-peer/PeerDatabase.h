#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The device peer's own mobile database: the file "TessarinDataBase.db" in its state folder, kept without a password
// (the peer is for trying the application with made-up records), made on first use with the default categories and
// types. A sync sends a copy enciphered under the sync password, made for the device kind and the desktop's user,
// and the merged file the application sends back replaces the content. Attachments lie enciphered under each
// record's own pass key in the folder "Files" beside the database, one "<record id in hexadecimal>.tfa" each, as
// the application keeps them; their bytes travel unchanged.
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
    // Adds a web login, with the file at `attachmentFile` attached when one is named (its file name becomes the
    // attachment's name): empty, or what went wrong (nothing is added then).
    QString add(const Record& record, const QString& attachmentFile = QString());
    // The records, by title; none when the file cannot be read.
    std::optional<QList<Record>> records();

    QString attachmentFolder() const;
    // The attachment files of the records that have one and whose file is here: what a sync offers the application.
    std::optional<QStringList> attachmentFiles();
    // After a sync that changed the records: the files received that are a record's attachment ("<id>.tfa" of a
    // record naming one) replace that record's file, and a file no record names any longer goes. Empty, or what
    // went wrong. `kept` (when given) gets the path in "Files" of each file taken.
    QString takeAttachments(const QStringList& receivedFiles, QStringList* kept = nullptr);
    // The attachment of the record with the title, deciphered (with the zero fill of its last block); none without
    // one or when its file cannot be read.
    std::optional<QByteArray> attachmentContent(const QString& title);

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
