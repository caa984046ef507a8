#include "app/CloudInstallation.h"

#include "cloud/CloudAnswerSink.h"
#include "cloud/CloudArchives.h"
#include "cloud/CloudSession.h"
#include "cloud/TSNRequestManager.h"
#include "facade/CloudHooks.h"
#include "facade/TessarinDataBaseWrapper.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMutex>

#include <atomic>

namespace {

Q_LOGGING_CATEGORY(lcCloudInstallation, "tessarin.cloud.installation")

// The facade's calls into the cloud client.
class RequestManagerCloudHooks final : public CloudServiceHooks {
public:
    // The hooks outlive a test's manager: each installation names the manager in use.
    void setManager(TSNRequestManager& manager) { m_manager.store(&manager); }

    void uploadDataToTheCloud(TessarinDataBaseWrapper&) override { record(QStringLiteral("uploadDataToTheCloud")); }
    void synchFavoriteRecord(const QVariantMap&) override { record(QStringLiteral("synchFavoriteRecord")); }
    // Runs once the facade's lock is released, so the facade may be asked where the icons wait.
    void uploadCustomIconToTheCloudPathFromPath(const QString& iconsFolder, int iconID) override
    {
        CloudArchives::copyIconForUpload(iconsFolder, iconID,
            TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().pathToCustomCloudSyncIconFolder());
        m_manager.load()->uploadCustomIconToServer();
    }
    void downloadSyncData() override { record(QStringLiteral("downloadSyncData")); }
    // Inside a facade operation: what the manager holds, at once.
    std::int64_t getLastSyncTime() override { return m_manager.load()->lastKnownSyncTime(); }

    QStringList calls() const
    {
        QMutexLocker locker(&m_lock);
        return m_calls;
    }

private:
    void record(const QString& member)
    {
        qCDebug(lcCloudInstallation, "%s is not served yet", qPrintable(member));
        QMutexLocker locker(&m_lock);
        m_calls.append(member);
    }

    std::atomic<TSNRequestManager*> m_manager{nullptr};
    mutable QMutex m_lock;
    QStringList m_calls;
};

// The shared facade's public members, each taking the facade's lock.
class FacadeCloudLocalUsers final : public CloudLocalUsers {
public:
    QString defaultUser() override { return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getDefaultUser(); }
    void changeDefaultUser(const QString& newName) override
    {
        TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().changeDefaultUser(newName);
    }
    bool validatePasswordForUser(const QString& user, const QString& password) override
    {
        return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().validatePasswordForUser(user, password, nullptr);
    }
};

RequestManagerCloudHooks*& installedCloudHooks()
{
    static RequestManagerCloudHooks* hooks = nullptr;
    return hooks;
}

} // namespace

void installCloud(TKController&)
{
    static FacadeCloudLocalUsers users;
    CloudLocalUsers::install(&users);
    TSNRequestManager& manager = TSNRequestManager::sharedRequestManager();
    CloudAnswerSink::installShared(&manager);
    static RequestManagerCloudHooks hooks;
    hooks.setManager(manager);
    installedCloudHooks() = &hooks;
    CloudHooks::setCloudServiceHooks(&hooks);
    // The manager ends with the application object; nothing may reach it through these afterwards. Post routines run
    // in the reverse order of their adding, so this runs before the manager's own.
    qAddPostRoutine([] {
        CloudHooks::setCloudServiceHooks(nullptr);
        CloudAnswerSink::installShared(nullptr);
        CloudLocalUsers::install(nullptr);
    });
}

QStringList recordedCloudHookCalls()
{
    return installedCloudHooks() != nullptr ? installedCloudHooks()->calls() : QStringList();
}
