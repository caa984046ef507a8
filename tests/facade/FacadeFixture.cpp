#include "FacadeFixture.h"

#include "facade/UserPreferenceKeys.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void FacadeFixture::SetUp()
{
    TempHomeFixture::SetUp();
    TKUserDefaults::StartupProbes probes;
    probes.isOnRemovableVolume = [](const QString&) { return false; };
    m_store = std::make_unique<TKUserDefaults>(probes);
    TKUserDefaults::setStandardUserDefaultsForTesting(m_store.get());
    setDistributedNotificationPoster(&m_poster);
}

void FacadeFixture::TearDown()
{
    setDistributedNotificationPoster(nullptr);
    TessarinDataBaseWrapper::setProgramFolderForTesting(QString());
    m_wrapper.reset();
    TKUserDefaults::setStandardUserDefaultsForTesting(nullptr);
    m_store.reset();
    TempHomeFixture::TearDown();
}

TessarinDataBaseWrapper& FacadeFixture::start()
{
    m_wrapper = std::make_unique<TessarinDataBaseWrapper>();
    m_wrapper->init();
    return *m_wrapper;
}

void FacadeFixture::useRemovableDiskStore()
{
    TKUserDefaults::StartupProbes probes;
    probes.applicationFolder = homePath("stick/program");
    probes.isOnRemovableVolume = [](const QString&) { return true; };
    probes.isWritableFolder = [](const QString&) { return true; };
    auto removable = std::make_unique<TKUserDefaults>(probes);
    TKUserDefaults::setStandardUserDefaultsForTesting(removable.get());
    m_store = std::move(removable);
}

void FacadeFixture::storeUsers(const QList<QVariantMap>& users, const QString& defaultUser)
{
    QVariantList list;
    for (const QVariantMap& user : users)
        list.append(user);
    m_store->setValue(QVariantMap{{kUsers, list}, {kDefaultUser, defaultUser}}, kUser_Preference);
    ASSERT_TRUE(m_store->synchronize());
}

QVariantMap FacadeFixture::userEntry(const QString& name, const QVariantMap& extra)
{
    QVariantMap entry{{kUserName, name}, {kDataBaseLocation, QStringLiteral("~/Library/Tessarin Dadi/")},
        {kBackupLocation, QStringLiteral("~/Library/Tessarin Dadi/Backup")}};
    entry.insert(extra);
    return entry;
}

QVariantMap FacadeFixture::storedPreferences() const
{
    return m_store->valueForKey(kUser_Preference).toMap();
}

QVariantList FacadeFixture::storedUsers() const
{
    return storedPreferences().value(kUsers).toList();
}

QString FacadeFixture::location() const
{
    return homePath(".local/share/Tessarin Dadi");
}

QString FacadeFixture::backups() const
{
    return homePath(".local/share/Tessarin Dadi/Backup");
}

void FacadeFixture::writeFile(const QString& path, const QByteArray& data)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QByteArray FacadeFixture::readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
