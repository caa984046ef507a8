#pragma once

#include "facade/DistributedNotificationPoster.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TKUserDefaults.h"
#include "portable/DatabaseFile.h"
#include "support/TempHomeFixture.h"

#include <QStringList>

#include <memory>
#include <mutex>

// Notifications the facade posts, kept for the test to read.
class SessionRecordingPoster : public DistributedNotificationPoster {
public:
    void postDistributedNotification(const QString& name) override
    {
        const std::lock_guard<std::mutex> hold(lock);
        posted.append(name);
    }
    std::mutex lock;
    QStringList posted;
};

// The current user's database on a temporary home, installed as the shared facade: what the merge engine's
// sessions run against.
class SyncFacadeFixture : public TempHomeFixture {
protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        TKUserDefaults::StartupProbes probes;
        probes.isOnRemovableVolume = [](const QString&) { return false; };
        m_store = std::make_unique<TKUserDefaults>(probes);
        TKUserDefaults::setStandardUserDefaultsForTesting(m_store.get());
        setDistributedNotificationPoster(&m_poster);
        m_wrapper = std::make_unique<TessarinDataBaseWrapper>();
        m_wrapper->init();
        TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(m_wrapper.get());
    }
    void TearDown() override
    {
        DBFileSetFaultHookForTesting({});
        TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(nullptr);
        setDistributedNotificationPoster(nullptr);
        m_wrapper.reset();
        TKUserDefaults::setStandardUserDefaultsForTesting(nullptr);
        m_store.reset();
        TempHomeFixture::TearDown();
    }

    TessarinDataBaseWrapper& wrapper() { return *m_wrapper; }
    QString currentFile()
    {
        FacadeResult code = FacadeResult::Success;
        return wrapper().databaseFilePathForUser(wrapper().getCurrentUser(), &code);
    }

    SessionRecordingPoster m_poster;

private:
    std::unique_ptr<TKUserDefaults> m_store;
    std::unique_ptr<TessarinDataBaseWrapper> m_wrapper;
};
