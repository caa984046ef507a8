#include "sync/TSNDataBase.h"

#include "platform/Paths.h"
#include "sync/DeviceCheckText.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

namespace {

// The shared slot. Only sharedTSNDataBase fills it; the instance in it empties it when it is destroyed.
std::recursive_mutex gSharedMobileDbLock;
TSNDataBase* gSharedMobileDb = nullptr;

QString mobileDbFilePath()
{
    return Paths::deviceWorkingFolder() + QLatin1Char('/') + TSNDataBase::kDataBaseName;
}

class MobileDbSystemClock : public MobileDatabaseClock {
public:
    double getCurrentTimestamp() override
    {
        return static_cast<double>(TSNDataBase::getCurrentTimestamp().toMSecsSinceEpoch()) / 1000.0;
    }
};

} // namespace

QString TSNDataBase::databasePath()
{
    QDir().mkpath(Paths::deviceWorkingFolder());
    return mobileDbFilePath();
}

TSNDataBase* TSNDataBase::sharedTSNDataBase()
{
    const std::lock_guard hold(gSharedMobileDbLock);
    if (gSharedMobileDb)
        return gSharedMobileDb;
    // Without a file there is nothing to open, and none is made: the working folder may be a session's.
    if (!QFileInfo(mobileDbFilePath()).isFile())
        return nullptr;
    auto* instance = new TSNDataBase;
    gSharedMobileDb = instance;
    if (instance->initDataBase(mobileDbFilePath()) == kDone)
        return instance;
    delete instance;
    return nullptr;
}

int TSNDataBase::deleteDatabase()
{
    {
        const std::lock_guard hold(gSharedMobileDbLock);
        delete gSharedMobileDb;
    }
    return QFile::remove(databasePath()) ? 0 : 1;
}

bool TSNDataBase::createTSNFolderandCheckDataBseExists()
{
    QDir().mkpath(Paths::applicationFolder());
    return QFileInfo::exists(databasePath());
}

QDateTime TSNDataBase::getCurrentTimestamp()
{
    return QDateTime::currentDateTimeUtc();
}

void TSNDataBase::installClock()
{
    static MobileDbSystemClock clock;
    setMobileDatabaseClock(&clock);
}

TSNDataBase::TSNDataBase() = default;

TSNDataBase::~TSNDataBase()
{
    const std::lock_guard hold(gSharedMobileDbLock);
    if (gSharedMobileDb == this)
        gSharedMobileDb = nullptr;
}

int TSNDataBase::initDataBase()
{
    createTSNFolderandCheckDataBseExists();
    return initDataBase(databasePath());
}

int TSNDataBase::initDataBase(const QString& path)
{
    m_path = path;
    const bool exists = QFileInfo::exists(path);
    // A fault while the file is made or amended ends the opening as a failure rather than leaving the session.
    int result = kDone;
    try {
        result = exists ? openExisting() : createNew();
        if (m_sql.isOpen())
            addMissingBookkeepingTables();
    } catch (const SqlFault&) {
        result = kStatementFailed;
    }
    const int version = currentVersion();
    if (version < kFirstProtectedVersion)
        return kVersionRefused;
    if (result == kDone && !isPassworEnabled())
        result = version == kUnprotectedVersion ? loadDataBase() : kVersionRefused;
    return result;
}

int TSNDataBase::openExisting()
{
    if (!m_sql.open(m_path))
        return kStatementFailed;
    // Tables 1 to 8 at least: anything less is not a phone's database.
    return m_sql.tableCount() < 8 ? kStatementFailed : kDone;
}

std::optional<QVariant> TSNDataBase::infoColumn(const QString& column)
{
    // The column is one of the info table's fixed names, never outside text.
    std::optional<MobileSql::Rows> rows = m_sql.query(
        QStringLiteral("select %1 from DATABASEINFOTABLE where DATABASENAME = ?").arg(column), {kDataBaseName});
    try {
        if (rows && rows->next())
            return rows->value(column);
    } catch (const SqlFault&) {
    }
    return std::nullopt;
}

int TSNDataBase::currentVersion()
{
    const std::optional<QVariant> version = infoColumn(QStringLiteral("VERSION"));
    return version ? version->toInt() : 0;
}

bool TSNDataBase::isPassworEnabled()
{
    const std::optional<QVariant> crib = infoColumn(QStringLiteral("PASSWORDCRIB"));
    return crib && !crib->toByteArray().isEmpty();
}

bool TSNDataBase::validatePassword(const QString& password)
{
    const std::optional<QVariant> crib = infoColumn(QStringLiteral("PASSWORDCRIB"));
    if (!crib || crib->toByteArray().isEmpty())
        return false;
    const BlowfishWrapper candidate(password);
    return candidate.decryptString(crib->toByteArray()) == deviceCheckText();
}

int TSNDataBase::decryptUsingPassword(const QString& password)
{
    if (!validatePassword(password))
        return kWrongPassword;
    mBlowfishWrapper.setPassword(password);
    return loadDataBase();
}

void TSNDataBase::close()
{
    m_sql.close();
}

QByteArray TSNDataBase::encipheredText(const QString& text) const
{
    QByteArray stored = mBlowfishWrapper.encryptString(text);
    // A null array would be stored as NULL; the empty text is a value of length zero.
    if (stored.isNull())
        stored = QByteArray("", 0);
    return stored;
}

QString TSNDataBase::decipheredText(const QVariant& value) const
{
    if (value.isNull())
        return QStringLiteral("");
    const QByteArray bytes = value.toByteArray();
    if (bytes.isEmpty())
        return QStringLiteral("");
    return mBlowfishWrapper.decryptString(bytes);
}
