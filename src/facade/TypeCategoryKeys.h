#pragma once

#include <QString>

// Keys that the facade adds to category and type dictionaries beyond those of the stored items.

// Type summaries: the number of records of the type, present only when there are any.
inline const QString kItemCount = QStringLiteral("ItemCount");
// Full category and type dictionaries: whether the stored item is marked deleted.
inline const QString kItemIsDeleted = QStringLiteral("ISDELETED");
