#include "device-peer/PeerDatabase.h"

#include "facade/AttachmentFiles.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/BlowfishWrapper.h"
#include "model/TSNRecord.h"
#include "model/TSNType.h"
#include "model/TSNUID.h"
#include "portable/CTSNFileEncrypter.h"
#include "sync/DeviceCheckText.h"
#include "sync/MobileSql.h"
#include "sync/SyncSettings.h"
#include "sync/TSNDataBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <limits>

namespace {

// The default type whose first three fields are a description, a user name and a password.
const QString kWebLoginsTypeUID = QStringLiteral("0000000000000012");
// The version a phone writes; every later desktop reads it, with a password or without.
constexpr qint64 kPeerDatabaseVersion = 12;

// The change lists a phone keeps between syncs, each with its columns; they travel in the copy it sends.
struct ChangeTable {
    const char* name;
    const char* columns;
    int columnCount;
};
constexpr ChangeTable kChangeTables[] = {
    {"DELETEDCATAGORIESTABLE", "UID", 1},
    {"DELETEDTYPESTABLE", "UID", 1},
    {"DELETEDRECORDSTABLE", "UID, DUID", 2},
    {"EDITEDCATAGORIESTABLE", "UID", 1},
    {"EDITEDTYPESTABLE", "UID", 1},
    {"EDITEDRECORDSTABLE", "UID, DUID", 2},
    {"DATABASEBACKUPTABLE", "UID, TABLETYPE, OPTYPE, DATESTAMP", 4},
};

// Makes a new phone file at the path: the tables and default items the mobile database makes, and the info row a
// phone writes (its version, the check value under the password, the user it belongs to).
QString peerCreateFile(const QString& path, const QString& password, const QString& user, bool android)
{
    TSNDataBase database;
    database.setIsAndroidDB(android);
    // Refused for want of a version, which the info row below gives; the tables and defaults are made.
    (void)database.initDataBase(path);
    MobileSql& sql = database.sql();
    if (!sql.isOpen())
        return QStringLiteral("cannot make %1").arg(path);
    const QByteArray crib =
        password.isEmpty() ? QByteArray("", 0) : BlowfishWrapper(password).encryptString(deviceCheckText());
    const bool made = sql.update(QStringLiteral("CREATE TABLE IF NOT EXISTS DATABASEINFOTABLE (DATABASENAME text "
                                                "PRIMARY KEY, VERSION integer, PASSWORDCRIB blob, PASSWORD blob, "
                                                "DATECREATED double, USERNAME text, USERID text)"))
        && sql.update(QStringLiteral("INSERT INTO DATABASEINFOTABLE (DATABASENAME, VERSION, PASSWORDCRIB, "
                                     "DATECREATED, USERNAME, USERID) VALUES (?, ?, ?, ?, ?, ?)"),
            {TSNDataBase::kDataBaseName, kPeerDatabaseVersion, crib, 0.0, user, user});
    return made ? QString() : QStringLiteral("cannot write the information row of %1").arg(path);
}

// Opens a phone file and reads it whole, deciphering it under the password when it has one.
QString peerOpen(TSNDataBase& database, const QString& path, const QString& password)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("%1 does not exist").arg(path);
    if (database.initDataBase(path) != TSNDataBase::kDone)
        return QStringLiteral("%1 is not a mobile database this peer can read").arg(path);
    if (database.isPassworEnabled() && database.decryptUsingPassword(password) != TSNDataBase::kDone)
        return QStringLiteral("the password does not open %1").arg(path);
    return {};
}

QString peerCopyChangeLists(MobileSql& from, MobileSql& to)
{
    for (const ChangeTable& table : kChangeTables) {
        const QString name = QString::fromLatin1(table.name);
        const QString columns = QString::fromLatin1(table.columns);
        to.update(QStringLiteral("DELETE FROM %1").arg(name));
        std::optional<MobileSql::Rows> rows = from.query(QStringLiteral("SELECT %1 FROM %2").arg(columns, name));
        QStringList marks;
        for (int i = 0; i < table.columnCount; ++i)
            marks << QStringLiteral("?");
        const QString insert =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(name, columns, marks.join(QStringLiteral(", ")));
        while (rows && rows->next()) {
            QVariantList binds;
            for (int i = 0; i < table.columnCount; ++i)
                binds << rows->value(i);
            if (!to.update(insert, binds))
                return QStringLiteral("cannot copy the change list %1").arg(name);
        }
    }
    return {};
}

// What an empty attachment is stored as, as the application stores it: one byte, which no enciphered file can be.
const QByteArray kEmptyAttachmentContent(" ");

// Enciphers the plain file under the pass key into `target`: empty, or what went wrong.
QString peerWriteAttachment(const QString& plainFile, const QString& passkey, const QString& target)
{
    QFile source(plainFile);
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1").arg(plainFile);
    // The application takes no larger file from a device.
    if (source.size() > SyncSettings{}.maxReceivedFileBytes)
        return QStringLiteral("%1 is too large to send to the application").arg(plainFile);
    const QByteArray plain = source.readAll();
    if (plain.size() != source.size())
        return QStringLiteral("cannot read %1").arg(plainFile);
    QByteArray content = kEmptyAttachmentContent;
    if (!plain.isEmpty()) {
        std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
        CTSNFileEncrypter(passkey.toStdString()).EncryptData(bytes);
        content = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }
    QDir().mkpath(QFileInfo(target).path());
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return QStringLiteral("cannot write %1").arg(target);
    return {};
}

// The file names of the attachments the records name, each with its record.
QHash<QString, std::shared_ptr<TSNRecord>> peerAttachmentNames(TSNDataBase& database)
{
    QHash<QString, std::shared_ptr<TSNRecord>> names;
    for (const auto& record : database.mRecords()) {
        if (record->hasAttachment() && record->mDUID())
            names.insert(AttachmentFiles::fileName(*record->mDUID()), record);
    }
    return names;
}

// The record ids and UIDs the database holds or has deleted: a new record takes none of them, as the application
// would take a reused one for the record it once named.
struct PeerTakenIds {
    QSet<std::uint32_t> ids;
    QSet<QString> uids;
};

PeerTakenIds peerTakenIds(TSNDataBase& database)
{
    PeerTakenIds taken;
    for (const auto& record : database.mRecords()) {
        taken.uids.insert(record->mRecordUID());
        if (record->mDUID())
            taken.ids.insert(*record->mDUID());
    }
    std::optional<MobileSql::Rows> deleted =
        database.sql().query(QStringLiteral("SELECT UID, DUID FROM DELETEDRECORDSTABLE"));
    while (deleted && deleted->next()) {
        taken.uids.insert(deleted->value(0).toString());
        taken.ids.insert(std::uint32_t(deleted->value(1).toLongLong()));
    }
    return taken;
}

// Record ids count seconds, so another peer process adding in the same second draws the same one: the new record
// takes the next id that no record, deleted record or attachment file here has, and a UID none has.
QString peerGiveFreeIdentity(TSNDataBase& database, const QString& attachmentFolder, TSNRecord& record)
{
    const PeerTakenIds taken = peerTakenIds(database);
    std::uint32_t id = record.mDUID().value_or(1);
    const QDir files(attachmentFolder);
    while (taken.ids.contains(id) || QFileInfo::exists(files.filePath(AttachmentFiles::fileName(id)))) {
        if (id == std::numeric_limits<std::uint32_t>::max())
            return QStringLiteral("no record id is left for a new record");
        ++id;
    }
    record.setMDUID(id);
    for (int draw = 0; taken.uids.contains(record.mRecordUID()); ++draw) {
        if (draw == 100)
            return QStringLiteral("cannot draw a new record UID");
        record.setMRecordUID(TSNUID::giveMeNewUID());
    }
    return {};
}

// Whether the database's row under the record's UID is this record's: an insert that met a clash stores nothing.
bool peerHoldsRecord(TSNDataBase& database, const TSNRecord& record)
{
    std::optional<MobileSql::Rows> row =
        database.sql().query(QStringLiteral("SELECT DUID FROM RECORDSTABLE WHERE UID = ?"), {record.mRecordUID()});
    return row && row->next() && record.mDUID() && row->value(0).toLongLong() == qint64(*record.mDUID());
}

} // namespace

PeerDatabase::PeerDatabase(const QString& stateFolder)
    : m_folder(stateFolder)
{
}

QString PeerDatabase::path() const
{
    return QDir(m_folder).filePath(TSNDataBase::kDataBaseName);
}

QString PeerDatabase::ensure()
{
    if (!QDir().mkpath(m_folder))
        return QStringLiteral("cannot make the folder %1").arg(m_folder);
    if (QFileInfo::exists(path()))
        return {};
    return peerCreateFile(path(), QString(), QStringLiteral("Stand alone"), false);
}

QString PeerDatabase::add(const Record& record, const QString& attachmentFile)
{
    if (const QString failed = ensure(); !failed.isEmpty())
        return failed;
    TSNDataBase database;
    if (const QString failed = peerOpen(database, path(), QString()); !failed.isEmpty())
        return failed;
    auto added = TSNRecord::createRecord();
    if (const QString failed = peerGiveFreeIdentity(database, attachmentFolder(), *added); !failed.isEmpty())
        return failed;
    if (const auto type = database.mTypes().value(kWebLoginsTypeUID))
        added->setMType(type);
    added->setValue(1, record.title);
    added->setValue(2, record.user);
    added->setValue(3, record.password);
    // The file first: a record never names an attachment it does not have.
    QString written;
    if (!attachmentFile.isEmpty()) {
        const std::optional<QString> passkey = TessarinDataBaseWrapper::getRandomPassKey();
        if (!passkey)
            return QStringLiteral("cannot make a pass key for %1").arg(attachmentFile);
        written = QDir(attachmentFolder()).filePath(AttachmentFiles::fileName(*added->mDUID()));
        if (const QString failed = peerWriteAttachment(attachmentFile, *passkey, written); !failed.isEmpty())
            return failed;
        added->setMAttachmentName(QFileInfo(attachmentFile).fileName());
        added->setMAttachmentPassKey(*passkey);
    }
    QString failed;
    try {
        if (database.addRecord(added) != TSNDataBase::kDone)
            failed = QStringLiteral("cannot add the record to %1").arg(path());
        else if (!peerHoldsRecord(database, *added))
            failed = QStringLiteral("cannot add the record to %1: its id is taken").arg(path());
    } catch (const SqlFault& fault) {
        failed = QStringLiteral("cannot add the record to %1: %2").arg(path(), QString::fromUtf8(fault.what()));
    }
    if (!failed.isEmpty() && !written.isEmpty())
        QFile::remove(written);
    return failed;
}

QString PeerDatabase::attachmentFolder() const
{
    return QDir(m_folder).filePath(AttachmentFiles::kFolderName);
}

std::optional<QStringList> PeerDatabase::attachmentFiles()
{
    if (!ensure().isEmpty())
        return std::nullopt;
    TSNDataBase database;
    if (!peerOpen(database, path(), QString()).isEmpty())
        return std::nullopt;
    QStringList files;
    for (const QString& name : peerAttachmentNames(database).keys()) {
        const QString file = QDir(attachmentFolder()).filePath(name);
        if (QFileInfo(file).isFile())
            files.append(file);
    }
    files.sort();
    return files;
}

QString PeerDatabase::takeAttachments(const QStringList& receivedFiles, QStringList* kept)
{
    TSNDataBase database;
    if (const QString failed = peerOpen(database, path(), QString()); !failed.isEmpty())
        return failed;
    const QHash<QString, std::shared_ptr<TSNRecord>> named = peerAttachmentNames(database);
    const QDir folder(attachmentFolder());
    if (!QDir().mkpath(folder.path()))
        return QStringLiteral("cannot make the folder %1").arg(folder.path());
    for (const QString& received : receivedFiles) {
        const QString name = QFileInfo(received).fileName();
        if (!named.contains(name))
            continue;
        QFile::remove(folder.filePath(name));
        if (!QFile::copy(received, folder.filePath(name)))
            return QStringLiteral("cannot keep the attachment %1 in %2").arg(name, folder.path());
        if (kept)
            kept->append(folder.filePath(name));
    }
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (!named.contains(name))
            QFile::remove(folder.filePath(name));
    }
    return {};
}

std::optional<QByteArray> PeerDatabase::attachmentContent(const QString& title)
{
    TSNDataBase database;
    if (!peerOpen(database, path(), QString()).isEmpty())
        return std::nullopt;
    const QHash<QString, std::shared_ptr<TSNRecord>> named = peerAttachmentNames(database);
    for (auto entry = named.cbegin(); entry != named.cend(); ++entry) {
        if (entry.value()->value(1) != title)
            continue;
        QFile file(QDir(attachmentFolder()).filePath(entry.key()));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray content = file.readAll();
        if (content == kEmptyAttachmentContent)
            return QByteArray();
        std::vector<std::uint8_t> bytes(content.begin(), content.end());
        CTSNFileEncrypter(entry.value()->mAttachmentPassKey().toStdString()).DecryptData(bytes);
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }
    return std::nullopt;
}

std::optional<QList<PeerDatabase::Record>> PeerDatabase::records()
{
    if (!ensure().isEmpty())
        return std::nullopt;
    TSNDataBase database;
    if (!peerOpen(database, path(), QString()).isEmpty())
        return std::nullopt;
    QList<Record> found;
    for (const auto& record : database.mRecords())
        found.append({record->value(1), record->value(2), record->value(3), record->mAttachmentName()});
    std::sort(found.begin(), found.end(), [](const Record& a, const Record& b) { return a.title < b.title; });
    return found;
}

QString PeerDatabase::writeSentCopy(
    const QString& target, const QString& password, const QString& desktopUser, bool android)
{
    if (const QString failed = ensure(); !failed.isEmpty())
        return failed;
    TSNDataBase own;
    if (const QString failed = peerOpen(own, path(), QString()); !failed.isEmpty())
        return failed;
    QFile::remove(target);
    if (const QString failed = peerCreateFile(target, password, desktopUser, android); !failed.isEmpty())
        return failed;
    TSNDataBase sent;
    sent.setIsAndroidDB(android);
    if (const QString failed = peerOpen(sent, target, password); !failed.isEmpty())
        return failed;
    try {
        if (sent.writeNewDatabase(own.databaseContentCopy()) != TSNDataBase::kDone)
            return QStringLiteral("cannot write the records into %1").arg(target);
        return peerCopyChangeLists(own.sql(), sent.sql());
    } catch (const SqlFault& fault) {
        return QStringLiteral("cannot write %1: %2").arg(target, QString::fromUtf8(fault.what()));
    }
}

QString PeerDatabase::takeMergedCopy(const QString& received, const QString& password, bool android)
{
    TSNDataBase merged;
    merged.setIsAndroidDB(android);
    if (const QString failed = peerOpen(merged, received, password); !failed.isEmpty())
        return failed;
    return takeContent(merged.databaseContentCopy());
}

std::optional<QVariantMap> PeerDatabase::syncContent(QString& error)
{
    if (error = ensure(); !error.isEmpty())
        return std::nullopt;
    TSNDataBase own;
    if (error = peerOpen(own, path(), QString()); !error.isEmpty())
        return std::nullopt;
    return own.databaseContentCopy();
}

QString PeerDatabase::takeContent(const QVariantMap& content)
{
    TSNDataBase own;
    if (const QString failed = peerOpen(own, path(), QString()); !failed.isEmpty())
        return failed;
    try {
        if (own.writeNewDatabase(content) != TSNDataBase::kDone)
            return QStringLiteral("cannot write the merged records into %1").arg(path());
        // What the application now holds is no longer a change to report.
        own.sql().update(QStringLiteral("DELETE FROM DATABASEBACKUPTABLE"));
    } catch (const SqlFault& fault) {
        return QStringLiteral("cannot write %1: %2").arg(path(), QString::fromUtf8(fault.what()));
    }
    return {};
}
