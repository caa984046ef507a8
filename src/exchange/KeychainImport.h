#pragma once

#include "facade/FacadeResultCodes.h"

#include <QString>
#include <QVariantMap>

class TessarinDataBaseWrapper;

// The facade's side of the keychain import, over its public members: every entry of TKKeychainImporter's answer
// becomes a record of the built-in "Web Logins" type (icon 21) in the category "Keychain", with the label in
// "Field 1", the account in "Field 2", the password in "Field 3" and the time of the import in "Field 10". Each
// import adds its records anew, so a second import of the same keyring gives a second copy of each. Runs on the
// caller's thread.
class KeychainImport {
public:
    // The icon the records show; they go to the built-in type TSNUID::kWebLoginUID.
    static constexpr int kKeychainIconID = 21;
    // The category's name before translation.
    static constexpr char kKeychainCategoryName[] = "Keychain";

    // Not owned; it must outlive this.
    explicit KeychainImport(TessarinDataBaseWrapper& facade);

    // Makes one record per entry, in order (an entry missing from a shorter list counts as an empty text). The first
    // entry that cannot be stored ends the import and is answered: the records stored before it stay in the lists and
    // the file is not saved. Otherwise the lists are read again from the file, the file is saved, and the save's
    // result is answered. The dictionary's passwords stay the caller's to wipe.
    FacadeResult importKeyChainDictionary(const QVariantMap& dictionary);

    // Stores one record, creating the "Keychain" category when there is none (that saves the file). The record goes
    // to the Unfiled type when the built-in type has been given another name, and to the Unfiled category when the
    // category could not be made. Success, or BadInput when the record could not be stored (no readable database).
    FacadeResult createNewItemWithUsername(const QString& username, const QString& password, const QString& name);

private:
    TessarinDataBaseWrapper& m_facade;
};
