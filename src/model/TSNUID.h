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
};
