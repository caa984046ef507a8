#include "facade/TessarinDataBaseWrapper.h"

#include "facade/UserPreferenceKeys.h"
#include "model/DefaultLocations.h"
#include "model/TKUserDefaults.h"
#include "platform/SafePath.h"
#include "portable/CTessarinDatabase.h"

#include <QDir>

#include <atomic>

namespace {

std::atomic<TessarinDataBaseWrapper*> gSharedForTesting{nullptr};

} // namespace

TessarinDataBaseWrapper::TessarinDataBaseWrapper() = default;

// The file object's destructor saves what was not saved yet.
TessarinDataBaseWrapper::~TessarinDataBaseWrapper() = default;

TessarinDataBaseWrapper& TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper()
{
    if (TessarinDataBaseWrapper* wrapper = gSharedForTesting.load())
        return *wrapper;
    // Never destroyed: worker threads may still reach it while the process ends.
    static TessarinDataBaseWrapper* const shared = [] {
        auto* wrapper = new TessarinDataBaseWrapper();
        wrapper->init();
        return wrapper;
    }();
    return *shared;
}

void TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(TessarinDataBaseWrapper* wrapper)
{
    gSharedForTesting.store(wrapper);
}

void TessarinDataBaseWrapper::init()
{
    const Guard hold = lockFacade();
    User_Preference_Management_Init();
    mcategories.clear();
    mtypes.clear();
    mitems.clear();
    mrecordIndexes.clear();
    mdataBase.reset();
    mRecentlyViewedTypes.reset();
    mRecentlyMofifiedTypes.reset();
    mMostViewedRecords.clear();
    mMostViewedRecords.reserve(10);
    readDatabaseFromUser(getDefaultUser());
    mReminderEventsForCurrentUser.clear();
    mInstallSampleRecords = false;
}

void TessarinDataBaseWrapper::readDatabaseFromUser(const QString& user)
{
    const Guard hold = lockFacade();
    Q_UNUSED(user);
}

int TessarinDataBaseWrapper::saveToDataBase()
{
    const Guard hold = lockFacade();
    if (mdataBase)
        mdataBase->Save();
    return 0;
}

TKUserDefaults& TessarinDataBaseWrapper::store()
{
    return TKUserDefaults::standardUserDefaults();
}

qsizetype TessarinDataBaseWrapper::currentUserIndex() const
{
    return indexOfUser(getCurrentUser());
}

QString TessarinDataBaseWrapper::expandedLocation(const QVariantMap& entry, const QString& key)
{
    return stringByAddingBasePath(entry.value(key).toString());
}

QString TessarinDataBaseWrapper::folderIn(const QString& location, const QString& folderName)
{
    if (location.isEmpty() || !SafePath::isSafeName(folderName))
        return QString();
    return QDir::cleanPath(location + QLatin1Char('/') + folderName);
}

QVariantMap TessarinDataBaseWrapper::preferenceDictionaryForStore() const
{
    QVariantMap dictionary = mPreferenceDictionary.value_or(QVariantMap());
    if (dictionary.contains(kUsers)) {
        QVariantList users;
        users.reserve(mUsersArray.size());
        for (const QVariantMap& entry : mUsersArray)
            users.append(entry);
        dictionary.insert(kUsers, users);
    }
    return dictionary;
}
