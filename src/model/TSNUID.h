#pragma once

#include <QString>

// Makes and formats item UID texts for the model objects and the cloud client. It has no instances.
class TSNUID {
public:
    TSNUID() = delete;

    // Sixteen random upper-case hexadecimal digits.
    static QString uniqueUID();
    // A new item UID text: two bytes from the shared generator, then the sequence number and creation time.
    static QString giveMeNewUID();
    // The UID of the Unfiled type and category.
    static QString giveMeUnfilledUID();

    static const QString kUnfilledUID;
    // The built-in Web Logins type: other programs and devices recognise web logins by it, so it never changes.
    // Inline, so tables built at start-up in other files see it set.
    static inline const QString kWebLoginUID = QStringLiteral("0000000000000012");
};
