#pragma once

#include <QString>

// The full name of the account the process runs as: its user-database comment ("gecos") up to the first comma,
// or the login name when that is empty.
QString fullUserName();

// The rule on its own, for the comment and login name given.
QString fullUserNameFrom(const QString& gecos, const QString& loginName);
