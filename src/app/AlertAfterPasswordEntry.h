#pragma once

#include <QString>

// An alert nobody asked for (a sync listener that could not open) would take the keyboard from a password being
// typed, and the keystrokes after it would go nowhere. Such an alert waits, on the main thread, until no password
// field has the keyboard, and then shows.
namespace AlertAfterPasswordEntry {

// Main thread: shows the alert at once, or as soon as the focus leaves the password field that has it.
void show(const QString& title, const QString& message);
// Whether the widget with the keyboard is a password field (masked, or a revealed password field's twin).
bool passwordFieldHasFocus();

} // namespace AlertAfterPasswordEntry
