#pragma once

#include "model/BlowfishWrapper.h"
#include "platform/PasswordBytes.h"
#include "sync/SyncSettings.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class QIODevice;
class QXmlStreamAttributes;
class QXmlStreamWriter;

// Reads and writes the handheld sync file, the XML file in which the BlackBerry and Windows Phone editions exchange
// their whole database (names in sync/HandheldXmlKeys.h). Reading gives a sync content dictionary ("Categories",
// "Types", "Records") and checks the sync password when it meets DBInfo; values after an accepted password are
// deciphered under it. Writing makes the whole file from a sync content dictionary, enciphered when asked.
//
// The file comes from the network: a document type declaration, a file over the received-file limit, an attribute
// longer than the attribute limit and anything that is not well-formed UTF-8 XML are reader errors, and a reader
// error gives no content at all. One object serves one read or one write; it is used by one thread.
// Steps by concern in src/sync/TSNBlackBerryXMLParser/.
class TSNBlackBerryXMLParser {
public:
    struct Limits {
        qint64 maxFileBytes = SyncSettings{}.maxReceivedDatabaseBytes;
        // Long enough for an enciphered value of 16,383 bytes (32,768 digits).
        qsizetype maxAttributeChars = 32'768;
    };

    TSNBlackBerryXMLParser() = default;
    ~TSNBlackBerryXMLParser() = default;
    TSNBlackBerryXMLParser(const TSNBlackBerryXMLParser&) = delete;
    TSNBlackBerryXMLParser& operator=(const TSNBlackBerryXMLParser&) = delete;

    void setLimits(const Limits& limits) { m_limits = limits; }

    // --- Writing ---
    // The writer's enciphering switch and password, set before readPlist. The password is held in storage of its
    // own and overwritten once the document is made: a writer kept afterwards answers an empty password.
    bool passwordEnabled() const { return mPasswordEnabled; }
    void setPasswordEnabled(bool enabled) { mPasswordEnabled = enabled; }
    QString passwordString() const { return mPasswordString.copy(); }
    void setPasswordString(const QString& password) { mPasswordString.assign(password); }
    // Writes the whole file from the content's "Categories", "Types" and "Records" (other entries ignored) at the
    // path (the handheld file in the device working folder when none is given), replacing it atomically: false,
    // the previous file as it was, when it could not be written.
    bool readPlist(const QVariantMap& content, const QString& path = QString());
    // The document readPlist writes.
    QByteArray documentForContent(const QVariantMap& content);

    // --- Reading ---
    // The content of the file, with the records linked to their types and custom types; none, with the reason in
    // errorString, when the file is missing or unreadable or the reader met any error.
    std::optional<QVariantMap> ParseBBXmlFile(const QString& path);
    // The same for a document in memory.
    std::optional<QVariantMap> parseDocument(const QByteArray& document);
    // A document the desktop wrote for a device, read as the device reads it: its values are enciphered under the
    // password (none: plain) from the first element on. Such a document has no DBInfo; one met is skipped, for the
    // device has no desktop password to check.
    std::optional<QVariantMap> parseDeviceDocument(const QByteArray& document, const QString& password);
    QString errorString() const { return m_error; }
    // "PasswordCrib", "UserName", "UserID" as read; after an accepted sync password the deciphered "PasswordCrib";
    // "isSyncPasswordValid" once DBInfo was read. The password itself is never kept here.
    const QVariantMap& passwordInfo() const { return mDBInfoDict; }

    // --- The password check ---
    // Whether the check value, deciphered under the password, is the check text; false without a check value.
    bool validatePassword(const QString& password) const;
    // Whether the file has a check value.
    bool isPassworEnabled() const;

    // --- The value encoding ---
    // The text's UTF-8 bytes enciphered under the cipher, as upper-case hexadecimal of 16 digits per started block
    // of 8 bytes (so the all-zero block that ends a text of whole blocks is left out); empty for the empty text.
    static QString encryptedStringForString(const QString& text, const BlowfishWrapper& cipher);
    // The hexadecimal digits (as far as they go) deciphered, up to the first zero byte.
    static QString decriptedStringForString(const QString& value, const BlowfishWrapper& cipher);

private:
    class Reader;

    // Writing steps.
    QString writtenValue(const QString& text) const;
    void createCategoriesNode(QXmlStreamWriter& xml, const QVariantMap& category) const;
    void createTypeNode(QXmlStreamWriter& xml, const QVariantMap& type) const;
    void createRecordNode(QXmlStreamWriter& xml, const QVariantMap& record, const QString& customTypeUID) const;
    void createCustomTypeNode(QXmlStreamWriter& xml, const QVariantMap& record, const QString& customTypeUID) const;
    void addFields(QXmlStreamWriter& xml, const QVariantMap& labels) const;

    // Reading steps.
    QString readValue(const QXmlStreamAttributes& attributes, const QString& name) const;
    void readDBInfo(const QXmlStreamAttributes& attributes);
    QVariantMap CreateCategoryDictionary(const QXmlStreamAttributes& attributes) const;
    QVariantMap CreateTypeDictionary(const QXmlStreamAttributes& attributes) const;
    QVariantMap CreateRecordDictionary(const QXmlStreamAttributes& attributes) const;
    QVariantMap CreateCustomTypeDictionary(const QXmlStreamAttributes& attributes) const;
    void readFields(const QXmlStreamAttributes& attributes, QVariantMap& dictionary) const;
    std::optional<QVariantMap> readFrom(QIODevice& device);
    std::optional<QVariantMap> readDocument(const QByteArray& document);
    void linkRecords();
    QVariantMap content() const;
    void beginRead();
    void resetContent();

    // The password check, run when DBInfo is read.
    void askForPassword();
    bool showPasswordPanel();
    // The record database file of the device's desktop user; a null text when the user has none.
    QString databaseForSyncUser() const;

    Limits m_limits;
    QString m_error;
    QVariantList mCategoryArray;
    QVariantList mTypeArray;
    QVariantList mRecordArray;
    QVariantList mCustomTypeArray;
    QVariantMap mDBInfoDict;
    bool mPasswordEnabled = false;
    // Reading as the device reads: DBInfo is skipped.
    bool m_deviceSide = false;
    // The reader's cipher (keyed once an accepted sync password turns enciphering on) or the writer's.
    BlowfishWrapper mBlowfishWrapper;
    PasswordBytes mPasswordString;
};
