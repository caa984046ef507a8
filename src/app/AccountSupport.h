#pragma once

#include <QString>

// The address people write to about a blocked account, quoted in the blocked-account messages. An installation
// setting: the default below until an installation sets its own. Safe from any thread.
namespace AccountSupport {

inline constexpr char kDefaultAddress[] = "support@tessarin-dadi.example";

QString address();
// A null text restores the default; false, changing nothing, for a text that is not one plain address.
bool setAddress(const QString& address);

} // namespace AccountSupport
