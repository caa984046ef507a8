#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

// The system's user defaults of the application: a property-list file named after the application's identifier
// in the preferences folder (Paths::systemPreferencesFile), read and written through QSettings. The preference
// store keeps the application font here and takes this file over when it starts without a file of its own.
namespace SystemDefaults {

// A QSettings on the file, resolved from the environment at the time of the call.
std::unique_ptr<QSettings> settings();

// The category and type UIDs of the last record created; a new record starts with them.
inline const QString kRecentCreatedRecordCategory = QStringLiteral("kRecentCreatedRecordCategory");
inline const QString kRecentCreatedRecordType = QStringLiteral("kRecentCreatedRecordType");

QVariant value(const QString& key);
QString stringForKey(const QString& key); // empty when the key is absent or holds no text
// Stores the value (none removes the key) and writes the file; answers whether the file was written.
bool setValue(const QString& key, const QVariant& value);

} // namespace SystemDefaults
