#pragma once

#include "facade/DistributedNotificationPoster.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TKUserDefaults.h"

#include "support/TempHomeFixture.h"

#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <mutex>

// Records the distributed notifications the facade posts.
class RecordingPoster : public DistributedNotificationPoster {
public:
    void postDistributedNotification(const QString& name) override
    {
        std::lock_guard<std::mutex> hold(lock);
        posted.append(name);
    }

    std::mutex lock;
    QStringList posted;
};

// A temporary home with a fresh preference store installed as the shared one, and a facade started on it.
// A code no member answers: an out-parameter still holding it was never set.
inline constexpr FacadeResult kCodeNotSet{-100};

class FacadeFixture : public TempHomeFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes a new facade and runs its start-up on the store.
    TessarinDataBaseWrapper& start();
    TessarinDataBaseWrapper& wrapper() { return *m_wrapper; }
    TKUserDefaults& store() { return *m_store; }

    // Replaces the store by one that believes it runs from a removable disk at homePath("stick/program").
    void useRemovableDiskStore();

    // Puts a user list into the store (and its file) as an earlier run left it.
    void storeUsers(const QList<QVariantMap>& users, const QString& defaultUser);
    // A stored entry on the default locations, with extra keys.
    static QVariantMap userEntry(const QString& name, const QVariantMap& extra = {});
    // "User_Preference" as the store holds it now.
    QVariantMap storedPreferences() const;
    QVariantList storedUsers() const;

    // The default database location and its backup folder, expanded.
    QString location() const;
    QString backups() const;

    // Small file helpers.
    static void writeFile(const QString& path, const QByteArray& data = "x");
    static QByteArray readFile(const QString& path);

    RecordingPoster m_poster;

private:
    std::unique_ptr<TKUserDefaults> m_store;
    std::unique_ptr<TessarinDataBaseWrapper> m_wrapper;
};
