#include "model/TKUserDefaults.h"

#include "platform/AlertPresenter.h"
#include "platform/AtomicFile.h"
#include "platform/DeviceIdentity.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/RemovableVolume.h"
#include "platform/SystemDefaults.h"
#include "portable/OwnTemporaries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>
#include <cstdlib>

#include <sys/stat.h>

namespace {

// The store's folder when the application runs from a removable disk: beside the application.
const QString kRemovableFolderName = QStringLiteral("Tessarin");
const QString kBlackBerryPreferenceFile = QStringLiteral("org.tessarin.TessarinDadiBlackBerry.plist");

std::atomic<TKUserDefaults*> gStoreForTesting{nullptr};
// Temporaries left in the store's folder are zeroed before removal up to this size.
constexpr std::size_t kPreferenceLeftoverWipeLimit = std::size_t(16) * 1024 * 1024;

QString storeFileName()
{
    return QString::fromLatin1(Paths::kBundleIdentifier) + QStringLiteral(".plist");
}

// A store file that exists but cannot be read is moved aside under a new name, so that the next synchronize
// cannot write the empty dictionary over whatever it still holds.
void setAsideUnreadableFile(const QString& path)
{
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const QString aside =
            attempt == 1 ? path + QStringLiteral(".unreadable") : path + QStringLiteral(".unreadable-%1").arg(attempt);
        if (QFileInfo::exists(aside))
            continue;
        if (QFile::rename(path, aside))
            qWarning("preference store: the unreadable file was kept as %s", qPrintable(aside));
        return;
    }
}

QVariantMap readDictionary(const QString& path, bool setAsideWhenUnreadable)
{
    QString error;
    const QVariant value = PropertyList::readFile(path, &error);
    if (value.typeId() == QMetaType::QVariantMap)
        return value.toMap();
    if (error.isEmpty())
        error = QStringLiteral("%1 does not hold a dictionary").arg(path);
    qWarning("preference store: %s", qPrintable(error));
    if (setAsideWhenUnreadable)
        setAsideUnreadableFile(path);
    return {};
}

// What tells one state of the file at the path from another: a replacement is a new inode, a write in place changes
// the size or the change time. None when there is no file.
std::optional<std::array<long long, 5>> fileStamp(const QString& path)
{
    struct stat status { };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return std::array<long long, 5>{static_cast<long long>(status.st_dev), static_cast<long long>(status.st_ino),
        static_cast<long long>(status.st_size), static_cast<long long>(status.st_ctim.tv_sec),
        static_cast<long long>(status.st_ctim.tv_nsec)};
}

} // namespace

TKUserDefaults::TKUserDefaults(const StartupProbes& probes)
{
    const QString applicationFolder =
        probes.applicationFolder.isEmpty() ? Paths::executableFolder() : probes.applicationFolder;
    const bool removable = probes.isOnRemovableVolume ? probes.isOnRemovableVolume(applicationFolder)
                                                      : RemovableVolume().isOnRemovableVolume(applicationFolder);
    if (removable) {
        const bool writable = probes.isWritableFolder ? probes.isWritableFolder(applicationFolder)
                                                      : RemovableVolume::isWritableFolder(applicationFolder);
        if (!writable) {
            // Everything the application keeps would live on this disk: it cannot run.
            TKRunAlertPanel(QCoreApplication::translate("TKUserDefaults", "Tessarin Desktop"),
                QCoreApplication::translate("TKUserDefaults", "Installed Disk doesn't have write permission"),
                QStringLiteral("OK"));
            std::exit(kExitUnwritableRemovableDisk);
        }
    }

    m_isAppLaunchedFromRemovableDisk = removable;
    const QString folder =
        removable ? QDir(applicationFolder).filePath(kRemovableFolderName) : Paths::preferenceStoreFolder();
    if (!QDir().mkpath(folder))
        qWarning("preference store: cannot create %s", qPrintable(folder));
    // Before anything is written there: what a killed write of the store or a smart-list file left goes.
    (void)OwnTemporaries::removeIn(QFile::encodeName(folder).toStdString(), kPreferenceLeftoverWipeLimit);
    m_preferencePath = QDir(folder).filePath(storeFileName());
    load(!removable);
}

void TKUserDefaults::load(bool mayTakeOverSystemPreferences)
{
    if (QFileInfo::exists(m_preferencePath)) {
        m_preferenceDict = readDictionary(m_preferencePath, true);
        return;
    }
    // Settings of earlier versions carry over; they reach the store's own file at the next synchronize.
    const QString earlier = Paths::systemPreferencesFile();
    if (mayTakeOverSystemPreferences && QFileInfo::exists(earlier))
        m_preferenceDict = readDictionary(earlier, false);
}

TKUserDefaults& TKUserDefaults::standardUserDefaults()
{
    if (TKUserDefaults* store = gStoreForTesting.load())
        return *store;
    // Never destroyed: worker threads may still reach it while the process ends.
    static TKUserDefaults* const shared = new TKUserDefaults();
    return *shared;
}

void TKUserDefaults::setStandardUserDefaultsForTesting(TKUserDefaults* store)
{
    gStoreForTesting.store(store);
}

// --- The dictionary ---

QVariant TKUserDefaults::valueForKey(const QString& key) const
{
    std::lock_guard<std::recursive_mutex> hold(m_dictionaryLock);
    return m_preferenceDict.value(key);
}

QVariant TKUserDefaults::objectForKey(const QString& key) const
{
    return valueForKey(key);
}

void TKUserDefaults::setValue(const QVariant& value, const QString& key)
{
    std::lock_guard<std::recursive_mutex> hold(m_dictionaryLock);
    if (value.isValid())
        m_preferenceDict.insert(key, value);
    else
        m_preferenceDict.remove(key);
}

void TKUserDefaults::setObject(const QVariant& value, const QString& key)
{
    if (!value.isValid()) {
        qWarning("preference store: no value given for \"%s\"", qPrintable(key));
        return;
    }
    setValue(value, key);
}

void TKUserDefaults::removeObjectForKey(const QString& key)
{
    std::lock_guard<std::recursive_mutex> hold(m_dictionaryLock);
    m_preferenceDict.remove(key);
}

bool TKUserDefaults::synchronize()
{
    std::lock_guard<std::recursive_mutex> hold(m_dictionaryLock);
    QString error;
    QByteArray bytes;
    if (PropertyList::write(m_preferenceDict, &bytes, &error)) {
        const std::optional<std::array<long long, 5>> stamp = fileStamp(m_preferencePath);
        if (m_written && m_written->path == m_preferencePath && m_written->bytes == bytes && stamp
            && *stamp == m_written->stamp)
            return true;
        m_written.reset();
        if (AtomicFile::write(m_preferencePath, bytes, &error)) {
            if (const std::optional<std::array<long long, 5>> written = fileStamp(m_preferencePath))
                m_written = WrittenFile{m_preferencePath, bytes, *written};
            return true;
        }
    }
    qWarning("preference store: not saved: %s", qPrintable(error));
    return false;
}

// --- Location ---

QString TKUserDefaults::preferncePath() const
{
    std::lock_guard<std::recursive_mutex> hold(m_dictionaryLock);
    return m_preferencePath;
}

QString TKUserDefaults::mPreferencePath() const
{
    return preferncePath();
}

void TKUserDefaults::setMPreferencePath(const QString& path)
{
    std::lock_guard<std::recursive_mutex> hold(m_dictionaryLock);
    m_preferencePath = path;
}

QString TKUserDefaults::folderPathTessarin() const
{
    return QFileInfo(preferncePath()).path();
}

QString TKUserDefaults::blackberryPreferencePath()
{
    return QDir(Paths::preferencesFolder()).filePath(kBlackBerryPreferenceFile);
}

QString TKUserDefaults::homeDirectoryPath()
{
    return Paths::homeFolder();
}

bool TKUserDefaults::deletePreferenceFile()
{
    return standardUserDefaults().removePreferenceFile();
}

bool TKUserDefaults::removePreferenceFile()
{
    std::lock_guard<std::recursive_mutex> hold(m_dictionaryLock);
    return QFile::remove(m_preferencePath);
}

// --- Per-user cloud settings ---

void TKUserDefaults::setCloudSyncUserHook(CloudSyncUserHook* hook)
{
    m_hook.store(hook);
}

void TKUserDefaults::removeCloudSyncUserHook(CloudSyncUserHook* hook)
{
    (void)m_hook.compare_exchange_strong(hook, nullptr);
}

bool TKUserDefaults::isEntryOf(const QVariant& entry, const QString& user)
{
    return entry.typeId() == QMetaType::QVariantMap && entry.toMap().contains(user);
}

QVariantList TKUserDefaults::cloudSyncUsersList() const
{
    const QVariant list = valueForKey(kCloudSyncUsersList);
    return list.typeId() == QMetaType::QVariantList ? list.toList() : QVariantList();
}

void TKUserDefaults::setSyncValue(const QVariant& value, const QString& key, const QString& user)
{
    if (user.isEmpty())
        return;
    bool stored = false;
    {
        std::lock_guard<std::recursive_mutex> hold(m_cloudListLock);
        if (valueForKey(kCloudSyncUsersList).typeId() != QMetaType::QVariantList) {
            setValue(QVariantList(), kCloudSyncUsersList);
            synchronize();
        }
        QVariantList list = cloudSyncUsersList();
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (!isEntryOf(list.at(i), user))
                continue;
            QVariantMap settings = list.at(i).toMap().value(user).toMap();
            if (value.isValid())
                settings.insert(key, value);
            else
                settings.remove(key);
            list[i] = QVariantMap{{user, settings}};
            setValue(list, kCloudSyncUsersList);
            synchronize();
            stored = true;
            break;
        }
    }
    if (stored) {
        SyncValueObserver observer;
        {
            std::lock_guard hold(m_observerLock);
            observer = m_syncValueObserver;
        }
        if (observer)
            observer(key, user);
        return;
    }
    // A new user: the facade adds the entry. The lock is released first, since the facade takes its own lock
    // and other threads holding that one may be waiting for ours.
    if (CloudSyncUserHook* facade = hook())
        facade->createCloudSyncUserWithEmailId(user);
}

void TKUserDefaults::setSyncValueObserver(const void* owner, SyncValueObserver observer)
{
    std::lock_guard hold(m_observerLock);
    m_observerOwner = owner;
    m_syncValueObserver = std::move(observer);
}

void TKUserDefaults::removeSyncValueObserver(const void* owner)
{
    std::lock_guard hold(m_observerLock);
    if (m_observerOwner != owner)
        return;
    m_observerOwner = nullptr;
    m_syncValueObserver = nullptr;
}

void TKUserDefaults::setSyncValue(const QVariant& value, const QString& key)
{
    if (CloudSyncUserHook* facade = hook())
        setSyncValue(value, key, facade->getDefaultUser());
}

QVariant TKUserDefaults::getSyncObjectForKey(const QString& key, const QString& user)
{
    std::lock_guard<std::recursive_mutex> hold(m_cloudListLock);
    if (valueForKey(kCloudSyncUsersList).typeId() != QMetaType::QVariantList)
        setValue(QVariantList(), kCloudSyncUsersList);
    for (const QVariant& entry : cloudSyncUsersList()) {
        if (!isEntryOf(entry, user))
            continue;
        const QVariantMap settings = entry.toMap().value(user).toMap();
        if (!settings.isEmpty())
            return settings.value(key);
    }
    return {};
}

QVariant TKUserDefaults::getSyncObjectForKey(const QString& key)
{
    CloudSyncUserHook* facade = hook();
    return facade ? getSyncObjectForKey(key, facade->getDefaultUser()) : QVariant();
}

bool TKUserDefaults::hasSyncUser(const QString& user) const
{
    std::lock_guard<std::recursive_mutex> hold(m_cloudListLock);
    const QVariantList list = cloudSyncUsersList();
    return std::any_of(list.cbegin(), list.cend(), [&user](const QVariant& entry) { return isEntryOf(entry, user); });
}

bool TKUserDefaults::addSyncUser(const QString& user, const QVariantMap& settings)
{
    if (user.isEmpty())
        return false;
    std::lock_guard<std::recursive_mutex> hold(m_cloudListLock);
    QVariantList list = cloudSyncUsersList();
    for (const QVariant& entry : list) {
        if (isEntryOf(entry, user))
            return false;
    }
    list.append(QVariantMap{{user, settings}});
    setValue(list, kCloudSyncUsersList);
    synchronize();
    return true;
}

void TKUserDefaults::deleteAllSyncDataforUser(const QString& user)
{
    std::lock_guard<std::recursive_mutex> hold(m_cloudListLock);
    QVariantList list = cloudSyncUsersList();
    for (QVariant& entry : list) {
        if (isEntryOf(entry, user))
            entry = QVariantMap{{user, QVariantMap{{kLastUpdatedTimestamp, qlonglong(0)}}}};
    }
    setValue(list, kCloudSyncUsersList);
    synchronize();
}

// --- Device and system defaults ---

QString TKUserDefaults::serialNumber() const
{
    return DeviceIdentity::serialNumber();
}

QString TKUserDefaults::stringForKey(const QString& key) const
{
    return SystemDefaults::stringForKey(key);
}
