#include "DatabaseFacadeFixture.h"

#include "facade/CloudHooks.h"
#include "support/FakeReachabilityMonitor.h"

#include <optional>

namespace {

using dbimage::Category;
using dbimage::Item;
using dbimage::Record;
using dbimage::Type;

class CloudUserAndReachabilityTest : public DatabaseFacadeFixture {
protected:
    void SetUp() override
    {
        DatabaseFacadeFixture::SetUp();
        ReachabilityMonitor::setSharedForTesting(&m_monitor);
    }
    void TearDown() override
    {
        DatabaseFacadeFixture::TearDown();
        ReachabilityMonitor::setSharedForTesting(nullptr);
    }

    // The cloud-sync flags of every stored item, in table order.
    std::vector<std::uint16_t> cloudFlags()
    {
        std::vector<std::uint16_t> flags;
        CTessarinDatabase* database = Access::database(wrapper());
        DBRecord* item = nullptr;
        for (std::uint16_t cursor = 0; database->GetNextRecord(&cursor, &item); ++cursor)
            flags.push_back(+item->cloudSync);
        return flags;
    }

    FakeReachabilityMonitor m_monitor;
};

TEST_F(CloudUserAndReachabilityTest, ANewCloudUserIsAddedAndEverythingIsMarkedForUpload)
{
    Item deleted = Record(2, {"gone"});
    deleted.attributes = kDBAttrDeletedAndEdited;
    writeDatabase({Category("Business"), Type("Login"), Record(1, {"alpha"}), deleted});
    start();
    EXPECT_EQ(cloudFlags(), (std::vector<std::uint16_t>{0, 0, 0, 0}));

    // The store asks the facade about a user it does not know.
    store().setSyncValue(5, "SomeSetting", "ann@example.org");
    const QVariant entry = store().getSyncObjectForKey(TKUserDefaults::kLastUpdatedTimestamp, "ann@example.org");
    EXPECT_EQ(entry.toLongLong(), 0);
    EXPECT_EQ(cloudFlags(), (std::vector<std::uint16_t>{1, 1, 1, 1}));
    // Saved at once.
    start();
    EXPECT_EQ(cloudFlags(), (std::vector<std::uint16_t>{1, 1, 1, 1}));

    // A user the list knows changes nothing.
    ASSERT_EQ(Access::database(wrapper())->clearCloudSyncFlag(), kDBNoErr);
    wrapper().createCloudSyncUserWithEmailId("ann@example.org");
    EXPECT_EQ(cloudFlags(), (std::vector<std::uint16_t>{0, 0, 0, 0}));
}

// The first registration into a missing or empty list leaves one entry holding exactly the start values.
TEST_F(CloudUserAndReachabilityTest, TheFirstUserMakesTheListWithItsStartValues)
{
    writeDatabase({Category("Business"), Record(1, {"alpha"})});
    for (const std::optional<QVariant>& list : {std::optional<QVariant>(), std::optional<QVariant>(QVariantList())}) {
        SCOPED_TRACE(list ? "empty list" : "no list");
        TessarinDataBaseWrapper& facade = start();
        if (list)
            store().setValue(*list, TKUserDefaults::kCloudSyncUsersList);
        else
            store().removeObjectForKey(TKUserDefaults::kCloudSyncUsersList);
        ASSERT_EQ(Access::database(facade)->clearCloudSyncFlag(), kDBNoErr);

        facade.createCloudSyncUser();
        const QString user = facade.getDefaultUser();
        const QVariantList users = store().valueForKey(TKUserDefaults::kCloudSyncUsersList).toList();
        ASSERT_EQ(users.size(), 1);
        EXPECT_EQ(users.first().toMap(),
            (QVariantMap{
                {user, QVariantMap{{TKUserDefaults::kLastUpdatedTimestamp, 0}, {"UserSubscriptionStatus", 100}}}}));
        EXPECT_EQ(cloudFlags(), (std::vector<std::uint16_t>{1, 1}));

        // A second registration flags nothing and adds nothing.
        ASSERT_EQ(Access::database(facade)->clearCloudSyncFlag(), kDBNoErr);
        facade.createCloudSyncUser();
        EXPECT_EQ(cloudFlags(), (std::vector<std::uint16_t>{0, 0}));
        EXPECT_EQ(store().valueForKey(TKUserDefaults::kCloudSyncUsersList).toList().size(), 1);
    }
}

TEST_F(CloudUserAndReachabilityTest, NoUserIsRefused)
{
    writeDatabase({Record(1, {"alpha"})});
    TessarinDataBaseWrapper& facade = start();
    store().removeObjectForKey(TKUserDefaults::kCloudSyncUsersList);
    facade.createCloudSyncUserWithEmailId(QString());
    EXPECT_EQ(cloudFlags(), (std::vector<std::uint16_t>{0}));
    EXPECT_TRUE(store().valueForKey(TKUserDefaults::kCloudSyncUsersList).toList().isEmpty());
}

// The full resync: every item flagged and saved, every icon copied for upload, the last sync time forgotten.
class IconCopyRecorder : public CloudServiceHooks {
public:
    void uploadDataToTheCloud(TessarinDataBaseWrapper&) override { }
    void synchFavoriteRecord(const QVariantMap&) override { }
    void uploadCustomIconToTheCloudPathFromPath(const QString&, int) override { }
    void downloadSyncData() override { }
    std::int64_t getLastSyncTime() override { return 0; }
    void copyAllCustomIconToCustomSyncIconFolder(const QString& iconsFolder, const QString& syncFolder) override
    {
        copies.append({iconsFolder, syncFolder});
    }
    QList<QPair<QString, QString>> copies;
};

TEST_F(CloudUserAndReachabilityTest, AFullResyncSendsEverythingAgain)
{
    writeDatabase({Category("Business"), Type("Login"), Record(1, {"alpha"})});
    TessarinDataBaseWrapper& facade = start();
    facade.createCloudSyncUser();
    const QString user = facade.getDefaultUser();
    store().setSyncValue(qlonglong(1700000000), TKUserDefaults::kLastUpdatedTimestamp, user);
    ASSERT_EQ(Access::database(facade)->clearCloudSyncFlag(), kDBNoErr);
    IconCopyRecorder cloud;
    CloudHooks::setCloudServiceHooks(&cloud);

    facade.syncAllrecordsWithCloud();
    CloudHooks::setCloudServiceHooks(nullptr);
    EXPECT_EQ(cloudFlags(), (std::vector<std::uint16_t>{1, 1, 1}));
    ASSERT_EQ(cloud.copies.size(), 1);
    EXPECT_EQ(cloud.copies.first().first, facade.pathToCustomIconFolder());
    EXPECT_EQ(cloud.copies.first().second, facade.pathToCustomCloudSyncIconFolder());
    EXPECT_EQ(store().getSyncObjectForKey(TKUserDefaults::kLastUpdatedTimestamp, user).toLongLong(), 0);
    // Saved at once.
    start();
    EXPECT_EQ(cloudFlags(), (std::vector<std::uint16_t>{1, 1, 1}));
}

TEST_F(CloudUserAndReachabilityTest, TheSharedInstanceKeepsReachabilityNotificationsOn)
{
    TessarinDataBaseWrapper& facade = start();
    EXPECT_FALSE(m_monitor.notifying);
    facade.registerReachablityStatus();
    facade.registerReachablityStatus();
    EXPECT_TRUE(m_monitor.notifying);
    EXPECT_EQ(m_monitor.starts, 1);

    m_monitor.change(ReachabilityMonitor::Status::NotReachable);
    EXPECT_EQ(m_monitor.statusRequests.load(), 1);

    // An instance that never turned them on leaves them on when it goes.
    {
        TessarinDataBaseWrapper other;
    }
    EXPECT_TRUE(m_monitor.notifying);

    start();
    EXPECT_FALSE(m_monitor.notifying);
    m_monitor.notifying = true;
    m_monitor.change(ReachabilityMonitor::Status::Reachable);
    EXPECT_EQ(m_monitor.statusRequests.load(), 1);
}

} // namespace
