#include "facade/TessarinDataBaseWrapper.h"

#include "facade/RecordReadContext.h"
#include "facade/UserPreferenceKeys.h"
#include "model/AttachmentPathHook.h"
#include "model/DefaultLocations.h"
#include "model/TKUserDefaults.h"
#include "platform/ReachabilityMonitor.h"
#include "platform/SafePath.h"
#include "portable/CTessarinDatabase.h"

#include <QDir>

#include <atomic>

namespace {

std::atomic<TessarinDataBaseWrapper*> gSharedForTesting{nullptr};

// The record objects of the model find attachment files through the shared facade, whichever instance that is
// when they ask.
class SharedAttachmentPaths : public AttachmentPathHook {
public:
    QString completePathToAttachmentsWithRecordUID(const QString& id) override
    {
        return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().completePathToAttachmentsWithRecordUID(id);
    }
};

void installModelHooks()
{
    static SharedAttachmentPaths paths;
    static const bool installed = [] {
        setAttachmentPathHook(&paths);
        return true;
    }();
    (void)installed;
}

} // namespace

TessarinDataBaseWrapper::TessarinDataBaseWrapper() = default;

TessarinDataBaseWrapper::~TessarinDataBaseWrapper()
{
    // No other thread may still be using the instance, so the lock is taken as it stands.
    const Guard hold(*this, Guard::Window::Ignore);
    // A window left open by closeDatabaseFile is closed the way a scope would close it.
    m_closedFile.reset();
    endClosedWindow();
    if (m_reachabilityConnection) {
        QObject::disconnect(m_reachabilityConnection);
        // Only the instance that turned the notifications on turns them off; a private instance never did.
        ReachabilityMonitor::shared().stopNotifier();
    }
    // Another instance may have become the store's hook since.
    if (m_isCloudSyncUserHook)
        store().removeCloudSyncUserHook(this);
    // The file object's destructor saves what was not saved yet.
    cleanUpAll();
    if (m_preferenceDictionary && !m_usersArray.isEmpty())
        User_Preference_Management_Dealloc();
    m_properties.mSyncResultsArray.reset();
    // Hook calls this thread queued for this instance would reach it once it is gone.
    DeferredHookCalls::forgetCallsFor(this);
}

TessarinDataBaseWrapper& TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper()
{
    installModelHooks();
    if (TessarinDataBaseWrapper* wrapper = gSharedForTesting.load())
        return *wrapper;
    // Never destroyed: worker threads may still reach it while the process ends.
    static TessarinDataBaseWrapper* const shared = [] {
        auto* wrapper = new TessarinDataBaseWrapper();
        wrapper->init();
        wrapper->registerReachablityStatus();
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
    m_categories.clear();
    m_types.clear();
    m_items.clear();
    m_recordPositions.clear();
    m_database.reset();
    m_recentlyViewed.reset();
    m_recentlyModified.reset();
    m_mostViewedRecords.clear();
    m_mostViewedRecords.reserve(10);
    readDatabaseFromUser(getDefaultUser());
    m_reminderEventsForCurrentUser.clear();
    m_properties.mInstallSampleRecords = false;
    // Users that the cloud client meets for the first time are added through the facade.
    store().setCloudSyncUserHook(this);
    m_isCloudSyncUserHook = true;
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
    QVariantMap dictionary = m_preferenceDictionary.value_or(QVariantMap());
    if (dictionary.contains(kUsers)) {
        QVariantList users;
        users.reserve(m_usersArray.size());
        for (const QVariantMap& entry : m_usersArray)
            users.append(entry);
        dictionary.insert(kUsers, users);
    }
    return dictionary;
}
