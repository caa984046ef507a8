#include "DatabaseFacadeFixture.h"

#include "support/FakeReachabilityMonitor.h"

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
