#pragma once

#include <QString>

// The system user defaults that remember the category and type of the record added last, so the next new record
// starts in them. An editor that deletes the category or type resets the key to the Unfiled UID.
inline const QString kRecentCreatedRecordCategoryKey = QStringLiteral("kRecentCreatedRecordCategory");
inline const QString kRecentCreatedRecordTypeKey = QStringLiteral("kRecentCreatedRecordType");

// When the key names the deleted UID it is set to the Unfiled UID; otherwise it is kept.
void forgetRecentRecordChoice(const QString& key, const QString& deletedUID);
