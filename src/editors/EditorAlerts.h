#pragma once

#include <QString>

// The type and category editors' alerts: titled with the application's name, one "OK" button.
void showEditorAlert(const QString& message);

// Said when the database file could not be written; the change stays in memory for the next save.
inline const QString kEditorChangeNotSavedMessage = QStringLiteral("The change could not be saved.");
