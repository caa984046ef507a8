#pragma once

#include <QString>
#include <QVariantMap>

// The answer of an sQRF import: decimal texts under fixed keys, which the summary panel shows. "I" counts what the
// archive holds, "A" and "U" what the database took as added and as updated, "X" what it refused.
namespace SQRFImportSummary {

inline const QString kRecordsIn = QStringLiteral("RI");
inline const QString kRecordsAdded = QStringLiteral("RA");
inline const QString kRecordsUpdated = QStringLiteral("RU");
inline const QString kRecordsRefused = QStringLiteral("RX");
inline const QString kAttachmentsIn = QStringLiteral("AI");
inline const QString kAttachmentsAdded = QStringLiteral("AA");
inline const QString kAttachmentsUpdated = QStringLiteral("AU");
inline const QString kAttachmentsRefused = QStringLiteral("AX");
inline const QString kCategoriesIn = QStringLiteral("CI");
inline const QString kCategoriesAdded = QStringLiteral("CA");
inline const QString kCategoriesUpdated = QStringLiteral("CU");
inline const QString kCategoriesRefused = QStringLiteral("CX");
inline const QString kTypesIn = QStringLiteral("TI");
inline const QString kTypesAdded = QStringLiteral("TA");
inline const QString kTypesUpdated = QStringLiteral("TU");
inline const QString kTypesRefused = QStringLiteral("TX");
inline const QString kIconsIn = QStringLiteral("II");
inline const QString kIconsAdded = QStringLiteral("IA");
inline const QString kIconsUpdated = QStringLiteral("IU");
inline const QString kIconsRefused = QStringLiteral("IX");

// The counts of one kind of item.
struct Counts {
    int in = 0;
    int added = 0;
    int updated = 0;
    int refused = 0;
};

struct Tally {
    Counts records;
    Counts attachments;
    Counts categories;
    Counts types;
    Counts icons;

    // The twenty keys with their counts as decimal texts.
    QVariantMap summary() const;
};

} // namespace SQRFImportSummary
