#pragma once

#include <QString>

// The rule every new master password meets, and the texts with which the panels that take one refuse it.
namespace MasterPasswordRule {

// At least two UTF-16 units, and at least one whole character (grapheme cluster: a letter with its combining
// accents, an emoji) that differs from the first one.
bool isAcceptable(const QString& password);

// "Password must be atleast 2 characters and have atleast 2 unique characters."
QString refusalMessage();
// "Your new password doesn't match the confirm password."
QString mismatchMessage();
// "Your old password is incorrect."
QString oldPasswordIncorrectMessage();
// The refusal of a new password equal to the current one.
QString samePasswordMessage();
// What a panel shows when the database could not take the new password (nothing changed).
QString notStoredMessage();
// The title of every alert of these panels.
QString alertTitle();

} // namespace MasterPasswordRule
