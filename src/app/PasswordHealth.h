#pragma once

// Which web logins have a password that is repeated, weak or old, worked out from the open database alone.

#include "model/TKIndexSet.h"

#include <QDateTime>
#include <QString>

#include <optional>

class TessarinDataBaseWrapper;

namespace PasswordHealth {

// The kinds a dashboard list asks for.
enum Kind { kRepeated = 0, kWeak = 1, kOld = 2 };

struct Sets {
    // Whether the facade's record list was empty: the panel then shows "No records".
    bool noRecords = true;
    int webLogins = 0;
    // Item indexes. Repeated: for each password met a second time its first holder and then the later one, each
    // further holder appended when met. Weak and old: in the query's order.
    TKIndexSet repeated;
    TKIndexSet weak;
    TKIndexSet old;

    // The set of the kind; none for any other kind.
    std::optional<TKIndexSet> ofKind(int kind) const;
};

// Fewer than 6 UTF-16 units, or no letter (letter or mark categories), or no decimal digit (any script's).
bool isWeakPassword(const QString& password);
// Whether a modification date text, "yyyy-MM-dd HH:mm:ss +hhmm", names a moment before the limit (milliseconds since
// 1970, converted once by the caller: a local time's conversion reads the zone each time); a text that cannot be read
// is never old.
bool isModifiedBefore(const QString& dateText, qint64 limitMsecsSinceEpoch);

// The web logins (type "0000000000000012") of the sorted main query (by the first field, so only local-only records
// while that filter is on), judged in that order with their "Field 3" as the password and their "Field 10" as the
// modification date; old means modified more than twelve calendar months before `now`. A web login without a password
// counts in the total but is neither repeated nor weak. Repeats are found through a hash of the passwords met, so the
// cost grows with the number of records alone.
Sets compute(TessarinDataBaseWrapper& facade, const QDateTime& now);

} // namespace PasswordHealth
