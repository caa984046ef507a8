#pragma once

#include <QString>

// The syntax check of an e-mail address that user names and account names must pass.
namespace EmailAddressCheck {

// One "@" neither first nor last, none of the refused characters ("!#$%^&*()=+{}[]|\;:'/?>,<"), no ".." and no "."
// at the end, and a "." after the "@" (before the last character) that is followed by a letter.
bool checkForEmailValidity(const QString& text);

} // namespace EmailAddressCheck
