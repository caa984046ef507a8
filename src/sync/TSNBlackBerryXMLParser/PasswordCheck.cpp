// The sync password check, run while the handheld file is read: whether the desktop may read and answer the
// device's database, and the password its values are enciphered under.
#include "sync/TSNBlackBerryXMLParser.h"

#include "facade/TessarinDataBaseWrapper.h"
#include "sync/DeviceCheckText.h"
#include "sync/HandheldXmlKeys.h"
#include "sync/SyncUiHooks.h"

bool TSNBlackBerryXMLParser::validatePassword(const QString& password) const
{
    const QString crib = mDBInfoDict.value(HandheldXml::kPasswordCrib).toString();
    if (crib.isEmpty())
        return false;
    return decriptedStringForString(crib, BlowfishWrapper(password)) == deviceCheckText();
}

bool TSNBlackBerryXMLParser::isPassworEnabled() const
{
    return !mDBInfoDict.value(HandheldXml::kPasswordCrib).toString().isEmpty();
}

QString TSNBlackBerryXMLParser::databaseForSyncUser() const
{
    TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    const QString user = facade.mBlackBerryUserName();
    if (user.isEmpty())
        return QString();
    FacadeResult code = FacadeResult::Success;
    const QString path = facade.databaseFilePathForUser(user, &code);
    return code == FacadeResult::Success ? path : QString();
}

bool TSNBlackBerryXMLParser::showPasswordPanel()
{
    if (SyncUi::showSyncPasswordPanelForNewUser() == SyncUiHooks::kPanelCancelled) {
        // The person cancelled: no password was tried.
        mDBInfoDict.insert(HandheldXml::kSyncPasswordPanelCancelled, true);
        return false;
    }
    const QString kept = TessarinDataBaseWrapper::passwordForSync().value_or(QString());
    // Only the file's own check tells whether the user's database has a password: opening it would make a file
    // for a user who has none.
    const QString path = databaseForSyncUser();
    const bool userDatabaseProtected =
        !path.isEmpty() && TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().hasPasswordDB(path);
    if (!isPassworEnabled() && kept.isEmpty() && !userDatabaseProtected)
        return true;
    return validatePassword(kept);
}

void TSNBlackBerryXMLParser::askForPassword()
{
    TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    TessarinDataBaseWrapper::clearSyncPassword();
    // A refused password reads the rest of the file plain, whatever an earlier DBInfo decided.
    mPasswordEnabled = false;
    mBlowfishWrapper.setPassword(QString());
    mDBInfoDict.remove(HandheldXml::kSyncPasswordPanelCancelled);
    bool valid = false;
    if (facade.getDefaultUser() == facade.mBlackBerryUserName()) {
        TessarinDataBaseWrapper::followSessionPasswordForSync();
        const QString kept = TessarinDataBaseWrapper::passwordForSync().value_or(QString());
        if (isPassworEnabled() || !kept.isEmpty() || facade.hasPasswordDB())
            valid = validatePassword(kept);
        else
            valid = true;
    } else {
        valid = showPasswordPanel();
    }
    const QString kept = TessarinDataBaseWrapper::passwordForSync().value_or(QString());
    if (valid && !kept.isEmpty()) {
        mPasswordEnabled = true;
        // The cipher keeps the key for the rest of the file; the password itself is asked of its slot again when
        // needed, never kept here.
        mBlowfishWrapper.setPassword(kept);
        mDBInfoDict.insert(HandheldXml::kPasswordCrib,
            decriptedStringForString(mDBInfoDict.value(HandheldXml::kPasswordCrib).toString(), mBlowfishWrapper));
    }
    mDBInfoDict.insert(HandheldXml::kIsSyncPasswordValid, valid);
}
