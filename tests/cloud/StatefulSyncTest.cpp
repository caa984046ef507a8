// Two installations of one account converge through the stateful stand-in service (tools/cloud-standin), whose
// rows live in its SQLite file: records, an attachment, an icon, an edit and a deletion each travel.
#include "SyncRoundTripFixture.h"

#include "cloud-standin/StandInService.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class StatefulSyncTest : public SyncRoundTripFixture {
protected:
    void SetUp() override
    {
        SyncRoundTripFixture::SetUp();
        ASSERT_TRUE(m_state.isValid());
        StandInService::Options options;
        options.newAccountStatus = 1;
        options.outbox = m_state.filePath(QStringLiteral("outbox"));
        service = std::make_unique<StandInService>(m_state.filePath(QStringLiteral("standin.sqlite")), options);
        ASSERT_TRUE(service->store().isOpen());
        service->install(*server);
        ASSERT_TRUE(service->putAccount(kUser, kMasterPassword));
        // As the application's sign-in before a pass.
        service->openSession(kUser);
    }
    void TearDown() override
    {
        // The server answering from the service ends first.
        SyncRoundTripFixture::TearDown();
        service.reset();
    }

    QTemporaryDir m_state;
    std::unique_ptr<StandInService> service;
};

TEST_F(StatefulSyncTest, TwoInstallationsOfOneAccountConvergeThroughTheKeptRows)
{
    useA();
    attachFileAndIcon();
    passOf(*manager);
    // The icon upload was answered with the icon it held, so A no longer waits to send it.
    EXPECT_TRUE(QDir(facade().pathToCustomCloudSyncIconFolder()).entryList({QStringLiteral("*.png")}).isEmpty());

    useB();
    passOf(*managerB);
    EXPECT_EQ(recordsOf(guiB->wrapper()), recordsOf(gui->wrapper()));
    EXPECT_EQ(namesOf(guiB->wrapper().categories()), namesOf(gui->wrapper().categories()));
    EXPECT_EQ(namesOf(guiB->wrapper().types()), namesOf(gui->wrapper().types()));
    EXPECT_EQ(attachmentOf(guiB->wrapper(), kAttachedTitle, QStringLiteral("b-attachment")), attachmentBytes());
    EXPECT_TRUE(guiB->wrapper().getCustomIcon(kPassIcon).has_value());

    // An edit on B reaches A.
    const QString title = GuiFixture::recordTitles().value(1);
    const qsizetype edited = indexOfTitle(guiB->wrapper(), title);
    ASSERT_GE(edited, 0);
    QVariantMap record = guiB->wrapper().mItems().value(edited).toMap();
    record.insert(fieldKey(1), QStringLiteral("changed on B"));
    record.insert(kItemIsSyncedWithCloud, 1);
    record.insert(kItemTimestamp, record.value(kItemTimestamp).toDouble() + 60);
    ASSERT_EQ(guiB->wrapper().replaceItem(record, std::uint32_t(edited)), FacadeResult::Success);
    passOf(*managerB);
    useA();
    passOf(*manager);
    const qsizetype arrived = indexOfTitle(facade(), title);
    ASSERT_GE(arrived, 0);
    EXPECT_EQ(facade().mItems().value(arrived).toMap().value(fieldKey(1)), QStringLiteral("changed on B"));

    // A deletion on A removes B's copy.
    ASSERT_EQ(facade().removeItemAtIndex(std::uint32_t(arrived)), FacadeResult::Success);
    passOf(*manager);
    useB();
    passOf(*managerB);
    EXPECT_EQ(indexOfTitle(guiB->wrapper(), title), -1);
    EXPECT_EQ(recordsOf(guiB->wrapper()), recordsOf(gui->wrapper()));
}

} // namespace
