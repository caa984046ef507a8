#pragma once

#include "facade/DistributedNotificationPoster.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TKUserDefaults.h"
#include "portable/DatabaseFile.h"
#include "support/TempHomeFixture.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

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
    // A fresh start on the same home: the facade is closed first, then a new one takes its place as the shared one.
    TessarinDataBaseWrapper& restart()
    {
        TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(nullptr);
        m_wrapper.reset();
        m_wrapper = std::make_unique<TessarinDataBaseWrapper>();
        m_wrapper->init();
        TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(m_wrapper.get());
        return *m_wrapper;
    }
    QString currentFile()
    {
        FacadeResult code = FacadeResult::Success;
        return wrapper().databaseFilePathForUser(wrapper().getCurrentUser(), &code);
    }

    // A record of the Unfiled type and category with the title as its first value.
    static QVariantMap recordNamed(const QString& title)
    {
        QVariantMap record{{kRecordTypeUID, kUnfiledUIDText}, {kRecordCategoryUID, kUnfiledUIDText}};
        for (int i = 0; i < 10; ++i)
            record.insert(fieldKey(i), i == 0 ? title : QString());
        return record;
    }
    static void add(TessarinDataBaseWrapper& facade, const QString& title)
    {
        ASSERT_EQ(facade.addNewItem(recordNamed(title)), FacadeResult::Success);
    }
    // The titles of the facade's records, sorted.
    static QStringList titles(TessarinDataBaseWrapper& facade)
    {
        QStringList values;
        for (const QVariant& record : facade.mItems())
            values.append(record.toMap().value(fieldKey(0)).toString());
        values.sort();
        return values;
    }

    SessionRecordingPoster m_poster;

private:
    std::unique_ptr<TKUserDefaults> m_store;
    std::unique_ptr<TessarinDataBaseWrapper> m_wrapper;
};

// A table row's test name from its description: every character a test name cannot hold becomes "_".
inline std::string rowTestName(const char* description)
{
    QString name = QString::fromUtf8(description);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
    return name.toStdString();
}
