#pragma once

#include <QString>

// Qt ends the process with an abort when no display can be reached. These two pieces let start-up tell the user
// what is missing and leave cleanly instead.
namespace DisplayCheck {

// The message for the user when the environment names no display and no Qt platform; empty when one is named.
QString missingDisplayMessage(const QString& qpaPlatform, const QString& display, const QString& waylandDisplay);

// Turns Qt's fatal "could not connect to display" report into that message and a normal exit with status 1.
void installFatalPlatformHandler();

} // namespace DisplayCheck
