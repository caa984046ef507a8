#pragma once

// The state of one sQRF import (internal to SQRFMerge).

#include "exchange/SQRFImportSummary.h"
#include "exchange/SQRFMerge.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <optional>

// Icon numbers above this one name custom icons, which travel in the archive.
inline constexpr int kLastStandardIconNumber = 1000;

struct SQRFMerge::Run {
    bool overwrite = false;
    // Seconds since 1970 to the millisecond, as a change made here is stamped: every item of the import is stamped
    // with it, so an update is later than a change saved earlier in the same second (categories keep whole
    // seconds, which the facade cuts them to).
    double now = 0;
    QSet<QString> defaultCategories;
    QSet<QString> defaultTypes;
    // Archive UID -> the local UID that stands for it.
    QHash<QString, QString> categoryMap;
    QHash<QString, QString> typeMap;
    // Archive icon number -> the local number it was stored under; 0 when it could not be stored.
    QHash<int, int> iconMap;
    // The stored categories and types the records name, looked up once each (none: not stored).
    QHash<QString, std::optional<QVariantMap>> categories;
    QHash<QString, std::optional<QVariantMap>> types;
    // Record numbers in use, deleted records' included, so a new record never takes one.
    QSet<std::uint32_t> takenRecordNumbers;
    // Records added under the archive's UIDs, for the next cloud upload.
    QVariantList omittedRecordIDs;
    // A stored category was renamed: the lists must be read again before the records are merged.
    bool categoryRenamed = false;
    SQRFImportSummary::Tally tally;
};
