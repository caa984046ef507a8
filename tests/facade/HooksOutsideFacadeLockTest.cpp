#include "RecordsFixture.h"

#include "facade/ExchangeHooks.h"
#include "facade/UserPreferenceKeys.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace {

using Access = TessarinDataBaseWrapperTestAccess;
using namespace std::chrono_literals;

// Long enough for any healthy run, short enough that a deadlock fails the test instead of hanging it.
constexpr auto kBound = 5s;

// Stands in for every higher layer at once and notes, for each call, whether the facade's lock was free.
class LockCheckingHooks : public CloudServiceHooks,
                          public EventLogHook,
                          public ControllerHook,
                          public QRFImportHook,
                          public DistributedNotificationPoster {
public:
    struct Call {
        QString hook;
        bool lockFree;
    };

    explicit LockCheckingHooks(const TessarinDataBaseWrapper& facade)
        : m_facade(facade)
    {
    }

    void uploadDataToTheCloud(TessarinDataBaseWrapper&) override { note("uploadDataToTheCloud"); }
    void synchFavoriteRecord(const QVariantMap&) override { note("synchFavoriteRecord"); }
    void uploadCustomIconToTheCloudPathFromPath(const QString&, int) override { note("uploadCustomIcon"); }
    void downloadSyncData() override { note("downloadSyncData"); }
    std::int64_t getLastSyncTime() override { return 0; }
    void copyAllCustomIconToCustomSyncIconFolder(const QString&, const QString&) override
    {
        note("copyAllCustomIconToCustomSyncIconFolder");
    }
    void addLogEvent(const QString& event, const QString&, const QString&, const QString&) override
    {
        note("addLogEvent " + event);
    }
    int visibleWindow() override { return ShellHooks::kVisibleWindowNone; }
    void setMPassword(const QString&) override { note("setMPassword"); }
    void importQRFFile(TessarinDataBaseWrapper&, const QString&, const QString&) override { note("importQRFFile"); }
    void postDistributedNotification(const QString& name) override { note("post " + name); }

    QList<Call> calls()
    {
        const std::lock_guard<std::mutex> hold(m_callsLock);
        return m_calls;
    }
    void clear()
    {
        const std::lock_guard<std::mutex> hold(m_callsLock);
        m_calls.clear();
    }

private:
    void note(const QString& hook)
    {
        const bool free = TessarinDataBaseWrapperTestAccess::isLockFree(m_facade);
        const std::lock_guard<std::mutex> hold(m_callsLock);
        m_calls.append({hook, free});
    }

    const TessarinDataBaseWrapper& m_facade;
    std::mutex m_callsLock;
    QList<Call> m_calls;
};

class HooksOutsideFacadeLockTest : public RecordsFixture {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        m_hooks = std::make_unique<LockCheckingHooks>(wrapper());
        CloudHooks::setCloudServiceHooks(m_hooks.get());
        ShellHooks::setEventLogHook(m_hooks.get());
        ShellHooks::setControllerHook(m_hooks.get());
        ExchangeHooks::setQRFImportHook(m_hooks.get());
        setDistributedNotificationPoster(m_hooks.get());
    }

    void TearDown() override
    {
        setDistributedNotificationPoster(&m_poster);
        ExchangeHooks::setQRFImportHook(nullptr);
        ShellHooks::setControllerHook(nullptr);
        CloudHooks::setCloudServiceHooks(&m_recordCloud);
        RecordsFixture::TearDown();
    }

    std::unique_ptr<LockCheckingHooks> m_hooks;
};

struct HookCase {
    const char* operation;
    // Prepares what the operation needs; the calls it makes are not looked at.
    std::function<void(HooksOutsideFacadeLockTest&, TessarinDataBaseWrapper&)> prepare;
    std::function<void(TessarinDataBaseWrapper&)> run;
    QStringList expectedHooks;
};

QVariantMap recordWith(const QString& title)
{
    QVariantMap record{
        {kRecordTypeUID, kUnfiledUIDText}, {kRecordCategoryUID, kUnfiledUIDText}, {kRecordNote, QString()}};
    for (int i = 0; i < kFieldCount; ++i)
        record.insert(fieldKey(i), i == 0 ? title : QString());
    return record;
}

void addTwoRecords(HooksOutsideFacadeLockTest&, TessarinDataBaseWrapper& facade)
{
    ASSERT_EQ(facade.addNewItem(recordWith("first")), FacadeResult::Success);
    ASSERT_EQ(facade.addNewItem(recordWith("second")), FacadeResult::Success);
}

QString uidNamed(const QVariantList& entries, const QString& name)
{
    for (const QVariant& entry : entries) {
        if (entry.toMap().value(kItemName).toString() == name)
            return entry.toMap().value(kItemUID).toString();
    }
    return QString();
}

// The category "Garden" and the type "Shed", unless an earlier case left them.
void addCategoryAndType(HooksOutsideFacadeLockTest&, TessarinDataBaseWrapper& facade)
{
    QString uid;
    if (uidNamed(Access::categories(facade), "Garden").isEmpty()) {
        ASSERT_EQ(facade.addCategory("Garden", &uid), FacadeResult::Success);
    }
    if (uidNamed(Access::types(facade), "Shed").isEmpty()) {
        ASSERT_EQ(facade.addType(QVariantMap{{kItemName, "Shed"}}, &uid), FacadeResult::Success);
    }
}

TEST_F(HooksOutsideFacadeLockTest, EveryHookTheFacadeFiresRunsAfterItsLockIsReleased)
{
    const auto nothing = [](HooksOutsideFacadeLockTest&, TessarinDataBaseWrapper&) {};
    const HookCase cases[] = {
        {"addNewItem", nothing, [](TessarinDataBaseWrapper& f) { (void)f.addNewItem(recordWith("new")); },
            {"post TSRNDBModified", "uploadDataToTheCloud"}},
        {"replaceItem", addTwoRecords,
            [](TessarinDataBaseWrapper& f) {
                QVariantMap record = recordWith("changed");
                (void)f.replaceItem(record, 0, true);
            },
            {"addLogEvent Modify Record", "uploadDataToTheCloud"}},
        {"replaceFavoriteRecordItem", addTwoRecords,
            [](TessarinDataBaseWrapper& f) {
                QVariantMap record = f.mItems().at(1).toMap();
                (void)f.replaceFavoriteRecordItem(record, 1);
            },
            {"addLogEvent Modify Record", "synchFavoriteRecord"}},
        {"removeItemAtIndex", addTwoRecords, [](TessarinDataBaseWrapper& f) { (void)f.removeItemAtIndex(0); },
            {"addLogEvent Delete Record", "uploadDataToTheCloud", "downloadSyncData"}},
        {"removeItemAtIndexes", addTwoRecords,
            [](TessarinDataBaseWrapper& f) {
                TKIndexSet both;
                both.addIndex(0);
                both.addIndex(1);
                (void)f.removeItemAtIndexes(both);
            },
            {"addLogEvent Delete Record", "uploadDataToTheCloud", "downloadSyncData"}},
        {"addCategory", nothing,
            [](TessarinDataBaseWrapper& f) {
                QString uid;
                (void)f.addCategory("Travel", &uid);
            },
            {"post TSRNDBModified", "downloadSyncData"}},
        {"replaceCategory", addCategoryAndType,
            [](TessarinDataBaseWrapper& f) {
                (void)f.replaceCategory("Yard", uidNamed(Access::categories(f), "Garden"));
            },
            {"downloadSyncData"}},
        {"replaceType", addCategoryAndType,
            [](TessarinDataBaseWrapper& f) {
                const QString uid = uidNamed(Access::types(f), "Shed");
                (void)f.replaceType(QVariantMap{{kItemName, "Shed"}, {kItemIconID, 3}}, uid);
            },
            {"uploadDataToTheCloud", "downloadSyncData"}},
        {"removeTypeFromID", addCategoryAndType,
            [](TessarinDataBaseWrapper& f) { (void)f.removeTypeFromID(uidNamed(Access::types(f), "Shed")); },
            {"uploadDataToTheCloud", "downloadSyncData"}},
        {"removeCategory", addCategoryAndType,
            [](TessarinDataBaseWrapper& f) { (void)f.removeCategory(uidNamed(Access::categories(f), "Garden")); },
            {"downloadSyncData"}},
        {"storePassword", nothing, [](TessarinDataBaseWrapper& f) { (void)f.storePassword("pass word"); },
            {"post DefaultUserChanged"}},
        {"setDataBaseLocation", nothing,
            [this](TessarinDataBaseWrapper& f) { (void)f.setDataBaseLocation(home() + "/elsewhere"); },
            {"post DefaultUserChanged"}},
        {"setCurrentUser on a new database with samples", nothing,
            [](TessarinDataBaseWrapper& f) {
                f.setMInstallSampleRecords(true);
                (void)f.addUser("Sam");
                (void)f.setCurrentUser("<Standalone>Sam");
            },
            {"importQRFFile"}},
        {"syncAllrecordsWithCloud", addTwoRecords, [](TessarinDataBaseWrapper& f) { f.syncAllrecordsWithCloud(); },
            {"copyAllCustomIconToCustomSyncIconFolder"}},
    };
    for (const HookCase& c : cases) {
        SCOPED_TRACE(c.operation);
        c.prepare(*this, wrapper());
        m_hooks->clear();
        c.run(wrapper());
        // The download after a removal waits for the event loop.
        QTest::qWait(1);
        QStringList fired;
        for (const LockCheckingHooks::Call& call : m_hooks->calls()) {
            fired.append(call.hook);
            EXPECT_TRUE(call.lockFree) << qPrintable(call.hook);
        }
        for (const QString& hook : c.expectedHooks)
            EXPECT_TRUE(fired.contains(hook)) << qPrintable(hook) << " not in " << qPrintable(fired.join(", "));
    }
}

// A cloud client whose upload needs a lock that another thread holds while it waits for the facade: with the hook
// called under the facade's lock, each would wait for the other for ever.
class LockTakingCloud : public RecordingCloud {
public:
    void uploadDataToTheCloud(TessarinDataBaseWrapper&) override
    {
        {
            const std::lock_guard<std::mutex> hold(signalLock);
            uploadStarted = true;
        }
        signal.notify_all();
        std::unique_lock<std::timed_mutex> taken(clientLock, std::defer_lock);
        tookClientLock = taken.try_lock_for(kBound);
    }

    std::timed_mutex clientLock;
    std::mutex signalLock;
    std::condition_variable signal;
    bool uploadStarted = false;
    std::atomic<bool> tookClientLock{false};
};

TEST_F(HooksOutsideFacadeLockTest, AHookWaitingForAThreadThatWaitsForTheFacadeDoesNotDeadlock)
{
    LockTakingCloud cloud;
    CloudHooks::setCloudServiceHooks(&cloud);
    std::atomic<bool> otherReachedFacade{false};

    // The other thread holds the client's lock, and once the upload has begun it asks the facade for something.
    std::thread other([&] {
        const std::lock_guard<std::timed_mutex> client(cloud.clientLock);
        std::unique_lock<std::mutex> wait(cloud.signalLock);
        if (!cloud.signal.wait_for(wait, kBound, [&] { return cloud.uploadStarted; }))
            return;
        wait.unlock();
        (void)wrapper().mItems();
        otherReachedFacade = true;
    });

    EXPECT_EQ(wrapper().addNewItem(recordWith("uploaded")), FacadeResult::Success);
    other.join();
    EXPECT_TRUE(cloud.uploadStarted);
    EXPECT_TRUE(otherReachedFacade);
    EXPECT_TRUE(cloud.tookClientLock) << "the upload waited for a thread that waited for the facade";
    CloudHooks::setCloudServiceHooks(m_hooks.get());
}

} // namespace
