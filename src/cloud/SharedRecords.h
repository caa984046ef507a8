#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <optional>

class BlowfishWrapper;
class TessarinDataBaseWrapper;

// Records shared between cloud accounts: the payload a sender hands to "sendRecords.php", and the conversion of a
// received package into the facade's dictionaries. Two keys take part: the credential key (the addressing members,
// through CredentialCipher) and the share password the sender typed (record values and type descriptions, Blowfish
// through BlowfishWrapper, then Base64). Everything here goes through the facade's public members.
namespace SharedRecords {

// Seconds since 1 January 2001: the clock from which received records take their unique ids.
using AbsoluteClock = std::function<std::int64_t()>;
std::int64_t absoluteSecondsNow();

// The payload: "strReceiverEmail", "strTmpPwd", "strMail" (the password again when the service mails it, else "")
// and "strRecordsTitle" (the "Field 1" values joined with ":-:") under the credential key; "intNumRecords" a number;
// "arrRecordDetails" {"arrRecords", "arrTypes"}: record k (from 1) is {"type": k, "v1".."v10", "notes"} and its type
// entry, under "k", {"f1".."f10" and "mask" (the labels and masks it shows: its own, else those of its type in the
// shared facade; empty and "0" for a type that is not there), "icon", "name" (its "Type", else its type's name)}, all
// under the share password. None when no credential key is configured.
std::optional<QVariantMap> getJSONDataForRecords(
    const QVariantList& records, const QString& email, const QString& password, bool shouldSendPassword);

// A received type ("TYPE_UID" one Base64 layer; "NAME", "ICONID", "MASK", "FIELD1".."FIELD10" two layers over the
// ciphertext) as a new type dictionary under a new UID, the sender's UID kept as "TempTypeUID".
QVariantMap createTypeFromReceivedRecordsDict(const QVariantMap& received, const BlowfishWrapper& sharePassword);

// The "Shared" category under its localised name and a new UID, flagged for upload.
QVariantMap createSharedCategory();

// Whether two type dictionaries agree: the same "Name", "Mask" as text (a dictionary without one never agrees),
// "IconID" as decimal text and the ten labels.
bool isTypeEqualToType(const QVariantMap& first, const QVariantMap& second);

// A received record as a new record dictionary filed under `categoryUID`. Its type is the received type whose
// "TempTypeUID" is the record's: the local type of that name (the received labels then become the record's own
// unless the two types agree; a received type without any label brings none), else the received type, added to
// the facade. A record whose type matches none, or is
// named "Unfiled" or nothing, goes under the Unfiled type; no nameless type is ever added. The unique id starts at
// the clock's second and counts up until no stored record has it.
QVariantMap createRecordFromReceivedRecordsDict(TessarinDataBaseWrapper& facade, const QVariantMap& received,
    const BlowfishWrapper& sharePassword, const QVariantList& receivedTypes, const QString& categoryUID,
    const AbsoluteClock& clock);

// The packages of a "receiveRecordSummary.php" answer: empty unless its "intStatus" is a number other than 0; else
// one entry per element of "arrReceivedRecords": "intNumRecords", "intReferenceId" and "strReceivedTime" as sent,
// "strSenderEmail" and "strRecordsTitle" deciphered under the credential key (empty without one), and
// "decryptedArrayOfTitles" the titles split at ":-:" without empty pieces.
QVariantList receivedRecordsSummary(const QVariantMap& answer);

// What an import did.
struct Imported {
    int records = 0; // records the facade took
    int refused = 0; // records it refused
};

// Imports a package ({"arrEncTypes", "arrEncRecords"}; null or anything but a list counts as none): the localised
// "Shared" category found or added once, every received type converted, every received record converted and added
// (replacing a stored one with its id), one save at the end. The facade is held for this thread throughout.
Imported importPackage(TessarinDataBaseWrapper& facade, const QVariantMap& package, const QString& sharePassword,
    const AbsoluteClock& clock = absoluteSecondsNow);

} // namespace SharedRecords
