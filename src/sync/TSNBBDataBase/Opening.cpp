// The handheld database's file: where it lies, reading it with the password check, writing it back.
#include "sync/TSNBBDataBase.h"

#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "platform/Paths.h"
#include "sync/DeviceCheckText.h"
#include "sync/HandheldXmlKeys.h"
#include "sync/SyncUiHooks.h"

#include <QDir>
#include <QFileInfo>

QString TSNBBDataBase::databasePath()
{
    QDir().mkpath(Paths::deviceWorkingFolder());
    return Paths::deviceWorkingFolder() + QLatin1Char('/') + HandheldXml::kBBDataBaseName;
}

bool TSNBBDataBase::createTSNFolderandCheckDataBseExists()
{
    QDir().mkpath(Paths::applicationFolder());
    return QFileInfo::exists(databasePath());
}

TSNBBDataBase::TSNBBDataBase()
    : mCategories(std::make_shared<QVariantList>())
    , mTypes(std::make_shared<QVariantList>())
    , mRecords(std::make_shared<QVariantList>())
{
}

TSNBBDataBase::~TSNBBDataBase() = default;

int TSNBBDataBase::initDataBaseWithPath(const QString& path)
{
    createTSNFolderandCheckDataBseExists();
    setDataBaseDictionary({});
    mPasswordInfo.clear();
    if (!QFileInfo(path).isFile())
        return kNotFound;
    TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    const QString userBefore = facade.mBlackBerryUserName();
    m_xmlParser = std::make_unique<TSNBlackBerryXMLParser>();
    m_xmlParser->setLimits(m_limits);
    const std::optional<QVariantMap> content = m_xmlParser->ParseBBXmlFile(path);
    // A file the reader stopped in is no database: a part of it would merge as if the rest had been deleted. What
    // its DBInfo set is taken back, so a refused file leaves nothing behind.
    if (!content) {
        if (m_xmlParser->passwordInfo().contains(HandheldXml::kIsSyncPasswordValid))
            TessarinDataBaseWrapper::clearSyncPassword();
        facade.setMBlackBerryUserName(userBefore);
        return kNotFound;
    }
    mPasswordInfo = m_xmlParser->passwordInfo();
    setDataBaseDictionary(*content);
    return kDone;
}

void TSNBBDataBase::setDataBaseDictionary(const QVariantMap& content)
{
    *mCategories = content.value(kSyncCategories).toList();
    *mTypes = content.value(kSyncTypes).toList();
    *mRecords = content.value(kSyncRecords).toList();
}

bool TSNBBDataBase::isSyncPassworValid() const
{
    return mPasswordInfo.value(HandheldXml::kIsSyncPasswordValid).toBool();
}

bool TSNBBDataBase::wasPasswordPanelCancelled() const
{
    return mPasswordInfo.value(HandheldXml::kSyncPasswordPanelCancelled).toBool();
}

bool TSNBBDataBase::isPassworEnabled()
{
    return !mPasswordInfo.value(HandheldXml::kPasswordCrib).toString().isEmpty();
}

bool TSNBBDataBase::validatePassword(const QString&)
{
    // After an accepted password the parser keeps the deciphered check text, so this answers whether the file's
    // password was accepted while it was read.
    const QString crib = mPasswordInfo.value(HandheldXml::kPasswordCrib).toString();
    return !crib.isEmpty() && crib == deviceCheckText();
}

int TSNBBDataBase::decryptUsingPassword(const QString& password)
{
    if (!validatePassword(password))
        return kWrongPassword;
    mBlowfishWrapper.setPassword(password);
    return kDone;
}

int TSNBBDataBase::encryptUsingPassword(const QString&)
{
    return kDone;
}

QString TSNBBDataBase::passWordForDataBase() const
{
    return SyncUi::mPassword();
}

QString TSNBBDataBase::iPhoneUserName()
{
    return mPasswordInfo.value(HandheldXml::kUserName).toString();
}

QString TSNBBDataBase::iPhoneUserID()
{
    return mPasswordInfo.value(HandheldXml::kUserID).toString();
}

int TSNBBDataBase::writeNewDatabase(const QVariantMap& content)
{
    return writeNewDatabase(content, databasePath());
}

int TSNBBDataBase::writeNewDatabase(const QVariantMap& content, const QString& path)
{
    m_xmlParser = std::make_unique<TSNBlackBerryXMLParser>();
    m_xmlParser->setPasswordEnabled(isPassworEnabled());
    m_xmlParser->setPasswordString(TessarinDataBaseWrapper::passwordForSync().value_or(QString()));
    return m_xmlParser->readPlist(content, path) ? kDone : kStatementFailed;
}
