#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

// Writes a handheld's XML sync file from a description, as the BlackBerry and Windows Phone editions lay it out,
// with its own hexadecimal and our Blowfish routines only (never the product's reader or writer), so tests and fuzz
// seeds check the product against an independent writer. With a password, the enciphered attributes of every
// element after DBInfo are enciphered under it, and DBInfo holds the check value made with it.
struct XmlDbBuilder {
    // Attributes as written, in order; values of enciphered names are enciphered first when the element is.
    using Attributes = std::vector<std::pair<QString, QString>>;
    struct Element {
        QString name;
        Attributes attributes;
    };

    static Element category(const QString& uid, const QString& name, const QString& stamp = QStringLiteral("0"));
    // Labels "field1" .. "field10" and the mask of the bits given.
    static Element type(const QString& uid, const QString& name, int icon, int mask,
        const std::array<QString, 10>& labels, const QString& stamp = QStringLiteral("0"));
    static Element customType(
        const QString& uid, const QString& name, int icon, int mask, const std::array<QString, 10>& labels);
    struct Record {
        QString categoryUid = QStringLiteral("0000000000000000");
        QString typeUid = QStringLiteral("0000000000000000");
        std::array<QString, 10> values;
        QString notes;
        QString palm = QStringLiteral("0000000000000000");
        QString duid = QStringLiteral("0000000000000000");
        QString attachmentName;
        QString attachmentKey;
        QString hasCustomFields = QStringLiteral("0");
        QString customTypeUid;
        QString stamp = QStringLiteral("0");
    };
    static Element record(const Record& record);
    // Adds an attribute (a flag such as "isDeleted", or any other) to the element.
    static Element with(Element element, const QString& name, const QString& value);

    // Whether DBInfo is written, and how many of the items stand before it (those are never enciphered).
    bool dbInfo = true;
    std::size_t itemsBeforeDbInfo = 0;
    // The password of the check value and of the enciphered values; empty: an empty check value, plain values.
    QString password;
    // Replaces the check value as written.
    std::optional<QString> crib;
    QString userName = QStringLiteral("Handheld User");
    QString userId = QStringLiteral("hh-1");
    QString userMailId;
    std::vector<Element> items;

    // The text under the password as the handhelds write it: the UTF-8 bytes zero-filled to whole blocks with at
    // least one zero, enciphered, written in hexadecimal and cut to 16 digits per started block of 8 bytes.
    QString enciphered(const QString& text) const;
    QByteArray xml() const;
    bool write(const QString& path) const;
};
