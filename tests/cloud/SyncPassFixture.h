#pragma once

#include "RequestManagerFixture.h"
#include "StandInArchives.h"
#include "StandInSyncRows.h"

#include "cloud/CloudPreferenceKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "support/FakeClock.h"
#include "support/GuiFixture.h"
#include "support/StandInAccounts.h"

#include <QStringList>

#include <memory>

// A request manager against the stand-in service (accounts, rows and archives) for a user who synchronises with the
// cloud on an active account, over the six-record fixture database under its master password (the account's
// password too), with the scheduler on a fake clock.
class SyncPassFixture : public RequestManagerFixture {
protected:
    static inline const QString kMasterPassword = QStringLiteral("Archive pass 1");

    void SetUp() override
    {
        RequestManagerFixture::SetUp();
        gui = std::make_unique<GuiFixture>(GuiFixture::Options{kMasterPassword});
        prefs().setCloudSyncUserHook(&users);
        prefs().addSyncUser(kUser, {});
        prefs().setSyncValue(TSNRequestManager::kSyncMethodCloud, CloudKeys::kSyncMethod);
        prefs().setSyncValue(TSNRequestManager::kAuthActive, CloudKeys::kUserSubscriptionStatus);
        users.setMasterPassword(kMasterPassword);
        users.setPasswords(QString(), kMasterPassword);
        accounts = std::make_unique<StandInAccounts>(*server);
        accounts->add(kUser, {kMasterPassword});
        rows = std::make_unique<StandInSyncRows>(*server);
        archives = std::make_unique<StandInArchives>(*server);
    }

    void TearDown() override
    {
        // The manager's threads end before the facade they reach does.
        manager.reset();
        prefs().setCloudSyncUserHook(nullptr);
        gui.reset();
        RequestManagerFixture::TearDown();
    }

    TKUserDefaults& prefs() { return gui->store(); }
    TessarinDataBaseWrapper& facade() { return gui->wrapper(); }

    // Lets the queue and the pass's own threads run until none has anything left.
    void settle()
    {
        for (int round = 0; round < 20; ++round) {
            waitForQueue();
            ASSERT_TRUE(manager->waitUntilPassThreadsAreFinished(8000));
            if (manager->numberOfCurrentlyRunningOperation() == 0 && manager->waitUntilPassThreadsAreFinished(0))
                return;
        }
        FAIL() << "the pass did not settle";
    }
    // One pass: the download after its pause, every step it starts, and the save after its pause.
    void runPass()
    {
        manager->downloadSyncData();
        clock.advance(300);
        settle();
        clock.advance(200);
    }

    // The scripts the stand-in was asked for, in order.
    QStringList scripts() const
    {
        QStringList names;
        for (const StandInHttpsServer::Request& request : server->log())
            names.append(request.script());
        return names;
    }
    // The query value of the first request of the script; empty when none.
    QString queryOf(const QString& script, const QString& key, int occurrence = 0) const
    {
        int seen = 0;
        for (const StandInHttpsServer::Request& request : server->log()) {
            if (request.script() != script || seen++ != occurrence)
                continue;
            for (const auto& [name, value] : request.query)
                if (name == key)
                    return value;
        }
        return {};
    }
    qint64 storedSyncTime() { return prefs().getSyncObjectForKey(CloudKeys::kLastUpdatedTimestamp, kUser).toLongLong(); }

    FakeClockScheduler clock;
    std::unique_ptr<GuiFixture> gui;
    std::unique_ptr<StandInAccounts> accounts;
    std::unique_ptr<StandInSyncRows> rows;
    std::unique_ptr<StandInArchives> archives;
};
