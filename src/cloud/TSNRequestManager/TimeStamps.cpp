#include "cloud/TSNRequestManager.h"

#include "cloud/CloudPreferenceKeys.h"
#include "cloud/CloudSession.h"
#include "model/TKUserDefaults.h"

#include <QCoreApplication>

namespace {

// The value of the last "CloudSyncUsersList" entry of the user that holds the key; none when no entry does.
std::optional<std::int64_t> timeStampsLastEntryValue(const QString& user, const QString& key)
{
    std::optional<std::int64_t> found;
    const QVariantList list =
        TKUserDefaults::standardUserDefaults().valueForKey(TKUserDefaults::kCloudSyncUsersList).toList();
    for (const QVariant& entry : list) {
        const QVariantMap settings = entry.toMap().value(user).toMap();
        if (settings.contains(key))
            found = settings.value(key).toLongLong();
    }
    return found;
}

// The integer a stored text gives: its leading decimal digits; 0 when there are none.
std::int64_t timeStampsIntegerOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == QLatin1Char('-') || trimmed[end] == QLatin1Char('+')))
        ++end;
    while (end < trimmed.size() && trimmed[end].isDigit() && trimmed[end].unicode() < 128)
        ++end;
    bool ok = false;
    const std::int64_t value = trimmed.left(end).toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

std::int64_t TSNRequestManager::getLastSyncTime()
{
    const QString user = CloudSession::current().selectedUserTitleInLoackPanel();
    const std::int64_t value = timeStampsLastEntryValue(user, CloudKeys::kLastUpdatedTimestamp).value_or(0);
    // A time before 1970 is as good as none: the next request asks for everything.
    if (value <= 0) {
        TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
        store.setValue(1, CloudKeys::kCloudPasswordChanged);
        store.synchronize();
        m_lastKnownSyncTime.store(0);
        return 0;
    }
    m_lastKnownSyncTime.store(value);
    return value;
}

std::int64_t TSNRequestManager::getPasswordTimeStamp()
{
    const QString user = CloudSession::current().selectedUserTitleInLoackPanel();
    const std::optional<std::int64_t> value = timeStampsLastEntryValue(user, CloudKeys::kPasswordTime);
    if (!value)
        return 0;
    if (*value == 0) {
        TKUserDefaults::standardUserDefaults().setValue(1, CloudKeys::kCloudPasswordChanged);
        return 0;
    }
    return *value;
}

void TSNRequestManager::setLastSyncTime()
{
    setLastSyncTime(lastUpdatedTimestamp());
}

void TSNRequestManager::setLastSyncTime(const QString& timeStamp)
{
    const std::int64_t value = timeStampsIntegerOf(timeStamp);
    if (value < 1)
        return;
    TKUserDefaults::standardUserDefaults().setSyncValue(qint64(value), CloudKeys::kLastUpdatedTimestamp);
    m_lastKnownSyncTime.store(value);
}

void TSNRequestManager::setPasswordTimeStamp()
{
    const std::int64_t value = timeStampsIntegerOf(passwordTimeStamp());
    if (value < 1)
        return;
    TKUserDefaults::standardUserDefaults().setSyncValue(qint64(value), CloudKeys::kPasswordTime);
}

QString TSNRequestManager::lastUpdatedTimestamp() const
{
    QMutexLocker locker(&m_stampLock);
    return m_lastUpdatedTimestamp;
}

void TSNRequestManager::setLastUpdatedTimestamp(const QString& value)
{
    QMutexLocker locker(&m_stampLock);
    m_lastUpdatedTimestamp = value;
}

QString TSNRequestManager::passwordTimeStamp() const
{
    QMutexLocker locker(&m_stampLock);
    return m_passwordTimeStamp;
}

void TSNRequestManager::setPasswordTimeStamp(const QString& value)
{
    QMutexLocker locker(&m_stampLock);
    m_passwordTimeStamp = value;
}

CloudScripts::QueryValues TSNRequestManager::queryValues()
{
    CloudScripts::QueryValues values;
    values.lastUpdatedTimestamp = getLastSyncTime();
    values.passwordTime = getPasswordTimeStamp();
    values.passwordChanged =
        TKUserDefaults::standardUserDefaults().valueForKey(CloudKeys::kCloudPasswordChanged).toInt();
    values.appver = QCoreApplication::applicationVersion();
    return values;
}
