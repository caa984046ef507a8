// Two installations of one account synchronising through the stand-in service, each in a home of its own.
#include "SyncPassFixture.h"

#include "facade/StoredItemKeys.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The environment of one installation's home.
void roundTripUseHome(const QString& home)
{
    const std::pair<const char*, const char*> folders[] = {{"HOME", ""}, {"XDG_DATA_HOME", ".local/share"},
        {"XDG_CONFIG_HOME", ".config"}, {"XDG_CACHE_HOME", ".cache"}, {"XDG_STATE_HOME", ".local/state"}};
    for (const auto& [variable, relative] : folders) {
        const QString path = QDir(home).filePath(QString::fromLatin1(relative));
        QDir().mkpath(path);
        qputenv(variable, QFile::encodeName(path));
    }
}

class SyncRoundTripTest : public SyncPassFixture {
protected:
    void SetUp() override
    {
        SyncPassFixture::SetUp();
        m_homeA = home();
        ASSERT_TRUE(m_homeB.isValid());
    }
    void TearDown() override
    {
        useA();
        managerB.reset();
        if (guiB)
            guiB->store().setCloudSyncUserHook(nullptr);
        guiB.reset();
        useA();
        SyncPassFixture::TearDown();
    }

    void useA()
    {
        roundTripUseHome(m_homeA);
        TKUserDefaults::setStandardUserDefaultsForTesting(&gui->store());
        TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(&gui->wrapper());
        TSNRequestManager::setSharedForTesting(manager.get());
        CloudAnswerSink::installShared(manager.get());
    }
    // B: an empty installation of the same user and master password, made on first use.
    void useB()
    {
        roundTripUseHome(m_homeB.path());
        if (!guiB) {
            guiB = std::make_unique<GuiFixture>(GuiFixture::Options{kMasterPassword, true});
            guiB->store().setCloudSyncUserHook(&users);
            guiB->store().addSyncUser(kUser, {});
            guiB->store().setSyncValue(TSNRequestManager::kSyncMethodCloud, CloudKeys::kSyncMethod);
            guiB->store().setSyncValue(TSNRequestManager::kAuthActive, CloudKeys::kUserSubscriptionStatus);
            managerB = std::make_unique<TSNRequestManager>(&users);
        }
        TKUserDefaults::setStandardUserDefaultsForTesting(&guiB->store());
        TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(&guiB->wrapper());
        TSNRequestManager::setSharedForTesting(managerB.get());
        CloudAnswerSink::installShared(managerB.get());
    }
    void passOf(TSNRequestManager& side)
    {
        side.downloadSyncData();
        clock.advance(300);
        for (int round = 0; round < 20; ++round) {
            ASSERT_TRUE(side.waitUntilAllOperationsAreFinished(8000));
            ASSERT_TRUE(side.waitUntilPassThreadsAreFinished(8000));
            if (side.numberOfCurrentlyRunningOperation() == 0)
                break;
        }
        clock.advance(200);
    }
    // Each record as "title|category|type|Field 2|favourite", sorted.
    static QStringList recordsOf(TessarinDataBaseWrapper& facade)
    {
        QStringList found;
        for (const QVariant& entry : facade.mItems()) {
            const QVariantMap record = entry.toMap();
            // A local-only record stays on its installation.
            if (record.value(kRecordIsLocalOnly).toInt() != 0)
                continue;
            found.append(QStringList{record.value("Field 1").toString(), record.value("CategoryUID").toString(),
                record.value("TypeUID").toString(), record.value("Field 2").toString(),
                record.value("Favorite").toString()}
                    .join('|'));
        }
        found.sort();
        return found;
    }
    static QStringList namesOf(const QVariantList& items)
    {
        QStringList found;
        for (const QVariant& item : items)
            // The Unfiled type and category are every installation's own.
            if (item.toMap().value(kItemUID).toString() != QStringLiteral("0000000000000000"))
                found.append(item.toMap().value(kItemName).toString() + "|" + item.toMap().value(kItemUID).toString());
        found.sort();
        return found;
    }

    std::unique_ptr<GuiFixture> guiB;
    std::unique_ptr<TSNRequestManager> managerB;

private:
    QString m_homeA;
    QTemporaryDir m_homeB;
};

TEST_F(SyncRoundTripTest, ASecondInstallationOfTheAccountReceivesEverythingAndEditsTravelBack)
{
    useA();
    passOf(*manager);
    EXPECT_EQ(storedSyncTime(), StandInSyncRows::kFirstTime);
    useB();
    passOf(*managerB);
    EXPECT_EQ(guiB->store().getSyncObjectForKey(CloudKeys::kLastUpdatedTimestamp, kUser).toLongLong(), rows->clock());
    EXPECT_EQ(recordsOf(guiB->wrapper()), recordsOf(gui->wrapper()));
    EXPECT_EQ(namesOf(guiB->wrapper().categories()), namesOf(gui->wrapper().categories()));
    EXPECT_EQ(namesOf(guiB->wrapper().types()), namesOf(gui->wrapper().types()));

    // An edit on B reaches A with the next passes.
    QVariantMap record = guiB->wrapper().mItems().value(0).toMap();
    const QString title = record.value("Field 1").toString();
    record.insert("Field 2", QStringLiteral("changed on B"));
    record.insert(kItemIsSyncedWithCloud, 1);
    record.insert(kItemTimestamp, record.value(kItemTimestamp).toDouble() + 60);
    ASSERT_EQ(guiB->wrapper().replaceItem(record, 0), FacadeResult::Success);
    passOf(*managerB);
    useA();
    passOf(*manager);
    bool arrived = false;
    for (const QVariant& entry : gui->wrapper().mItems())
        arrived = arrived || (entry.toMap().value("Field 1") == title && entry.toMap().value("Field 2") == "changed on B");
    EXPECT_TRUE(arrived);

    // A deletion on A removes B's copy, although B changed it since.
    const auto indexOf = [&title](TessarinDataBaseWrapper& facade) {
        const QVariantList items = facade.mItems();
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items[i].toMap().value("Field 1") == title)
                return i;
        return qsizetype(-1);
    };
    ASSERT_GE(indexOf(gui->wrapper()), 0);
    ASSERT_EQ(gui->wrapper().removeItemAtIndex(std::uint32_t(indexOf(gui->wrapper()))), FacadeResult::Success);
    passOf(*manager);
    useB();
    QVariantMap changed = guiB->wrapper().mItems().value(indexOf(guiB->wrapper())).toMap();
    changed.insert("Field 2", QStringLiteral("changed again on B"));
    changed.insert(kItemIsSyncedWithCloud, 1);
    ASSERT_EQ(guiB->wrapper().replaceItem(changed, std::uint32_t(indexOf(guiB->wrapper()))), FacadeResult::Success);
    passOf(*managerB);
    EXPECT_EQ(indexOf(guiB->wrapper()), -1);
    useA();
    passOf(*manager);
    EXPECT_EQ(indexOf(gui->wrapper()), -1);
    EXPECT_EQ(recordsOf(guiB->wrapper()), recordsOf(gui->wrapper()));
}

} // namespace
