#include "exchange/FacadeExchange.h"

#include "exchange/BackupRecordStates.h"
#include "exchange/CSVExport.h"
#include "exchange/ExchangeCodes.h"
#include "exchange/FacadeRecordObjects.h"
#include "exchange/Import.h"
#include "exchange/QRFWriter.h"
#include "exchange/SQRFExporter.h"
#include "exchange/StoredQRFLines.h"
#include "exchange/TSNQRFExporter.h"
#include "facade/AttachmentFiles.h"
#include "facade/FacadeLog.h"
#include "model/BlowfishWrapper.h"
#include "model/TessarExtendedString.h"
#include "platform/FileTree.h"
#include "platform/SafePath.h"
#include "portable/CTessarinDatabase.h"
#include "portable/DatabaseFile.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <optional>
#include <string>

namespace {

std::function<bool(const QString&)>& stepFault()
{
    static std::function<bool(const QString&)> fault;
    return fault;
}

bool stepAllowed(const QString& step)
{
    return !stepFault() || stepFault()(step);
}

std::optional<QString> optionalPassword(const QString& password)
{
    return password.isEmpty() ? std::nullopt : std::optional<QString>(password);
}

// Copies each imported attachment from "<old id>.tfa" in the source folder to "<new id>.tfa" in the target folder.
// Ids that are not plain file ids, a source folder or file that is a link and sources that are not files are passed
// over; answers the ids that could not be copied.
QStringList copyImportedAttachments(const AttachmentMap& map, const QString& sourceFolder, const QString& targetFolder)
{
    QStringList failed;
    // The files come from where the imported file lies, not from wherever a link there points. Both folders are
    // resolved once: a plain file id names an entry directly inside its folder.
    const bool linkedSource = QFileInfo(sourceFolder).isSymLink();
    const QString source = SafePath::resolvedPath(sourceFolder);
    const QString target = SafePath::resolvedPath(targetFolder);
    for (const auto& [oldID, newID] : map) {
        bool copied = false;
        if (!linkedSource && !source.isEmpty() && !target.isEmpty() && IsAttachmentFileID(oldID)
            && IsAttachmentFileID(newID)) {
            const QString from = QDir(source).filePath(AttachmentFiles::fileName(QString::fromStdString(oldID)));
            const QString to = QDir(target).filePath(AttachmentFiles::fileName(QString::fromStdString(newID)));
            const QFileInfo file(from);
            if (!file.isSymLink() && file.isFile()) {
                // A stale file (or link) under the new id is removed rather than written through.
                if (QFileInfo(to).isSymLink() || QFileInfo::exists(to))
                    (void)QFile::remove(to);
                copied = FileTree::copyFile(from, to);
            }
        }
        if (!copied)
            failed.append(QString::fromStdString(oldID));
    }
    return failed;
}

// Where an sQRF export to the chosen path goes: its name with the archive's own ending.
QString sqrfTargetFor(const QFileInfo& chosen)
{
    return chosen.absoluteDir().filePath(chosen.completeBaseName() + QStringLiteral(".sqrf.zip"));
}

// A folder already at an export's path is not ours to remove.
bool exportPathIsAFolder(const QFileInfo& chosen)
{
    return chosen.isDir() && !chosen.isSymLink();
}

QString importedAttachmentFolder(const QString& importedFile)
{
    return QFileInfo(importedFile).absoluteDir().filePath(AttachmentFiles::kFolderName);
}

// Puts the prepared entry at the target in one step: exchanged with what is there (which is then removed), or renamed
// into place when nothing is. False leaves the target as it was.
bool replaceWithPrepared(const QString& prepared, const QString& target)
{
    const std::string from = prepared.toStdString();
    const std::string to = target.toStdString();
    if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink())
        return DBFileRename(from, to) == kFileNoErr;
    if (DBFileExchangeEntries(from, to) != 0)
        return false;
    const QFileInfo old(prepared);
    if (old.isDir() && !old.isSymLink())
        (void)QDir(prepared).removeRecursively();
    else
        (void)QFile::remove(prepared);
    return true;
}

// A fresh folder beside the target for building its replacement; the caller removes or renames it.
QString stagingFolderBeside(const QString& target)
{
    const QFileInfo info(target);
    QDir().mkpath(info.absolutePath());
    QTemporaryDir dir(info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral("-XXXXXX")));
    if (!dir.isValid())
        return QString();
    dir.setAutoRemove(false);
    return dir.path();
}

} // namespace

void FacadeExchange::setStepFaultForTesting(std::function<bool(const QString& step)> fault)
{
    stepFault() = std::move(fault);
}

FacadeExchange::FacadeExchange()
    : m_facade(TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper())
{
}

FacadeExchange::FacadeExchange(TessarinDataBaseWrapper& facade)
    : m_facade(facade)
{
}

// --- Export ---

int FacadeExchange::exportAsCSVFile(const TKIndexSet* selection, bool allRecords, const QString& path)
{
    OSErr status = kDBNoErr;
    const bool ran = m_facade.withOpenDatabaseAtPositions(
        selection, [&](CTessarinDatabase& database, const std::vector<std::uint16_t>& items) {
            status = ExportCSVFile(database, &items, allRecords, path.toStdString());
        });
    return ran && status == kDBNoErr ? kSuccess : kFailed;
}

int FacadeExchange::exportAsQRFFile(
    const TKIndexSet* selection, bool allRecords, const QString& path, const QString& password, int kind)
{
    if (!allRecords && !selection)
        return kFailed;
    // Read from the record list itself: no dictionary is made for each record on its way out, and the qRF text is
    // written from the list's texts without record objects.
    const TKIndexSet* positions = allRecords ? nullptr : selection;
    // The sQRF rows are written a batch of objects at a time, so memory stays that of one batch. An sQRF export of a
    // selection needs the categories, types, attachments and icons its records use before their rows: its objects
    // are made all at once.
    const RecordBatches batches = [this, positions](const auto& each) {
        return facaderecords::visitRecordObjects(m_facade, positions, kExportBatchRecords, each);
    };
    if (kind == kSQRFArchive && !allRecords) {
        const std::optional<TSNRecordList> records = facaderecords::recordObjects(m_facade, positions);
        return records ? exportRecords(*records, path, password, kind) : kFailed;
    }
    if (kind == kSQRFArchive) {
        const QFileInfo chosen(path);
        if (exportPathIsAFolder(chosen))
            return kFailed;
        return SQRFExporter(&m_facade).exportAllRecordBatchesPassword(batches, password, sqrfTargetFor(chosen))
            ? kSuccess
            : kFailed;
    }
    const std::optional<bool> anyAttachment = facaderecords::anyRecordHasAttachment(m_facade, positions);
    if (!anyAttachment)
        return kFailed;
    const bool withAttachments = *anyAttachment && kind != kQRFArchiveWithoutAttachments;
    return exportQRFArchive(path, kind, [&](const QString& target, TSNQRFExporter::Destination destination) {
        return TSNQRFExporter::exportRecordLinesToPath(
            withAttachments, facaderecords::storedQRFLines(m_facade, positions), target, password, destination);
    });
}

int FacadeExchange::exportBackupArchive(const QString& path, const QString& password, int kind)
{
    const std::optional<bool> anyAttachment = facaderecords::anyRecordHasAttachment(m_facade, nullptr);
    if (!anyAttachment)
        return kFailed;
    const QString icons = m_facade.pathToCustomIconFolder();
    return exportQRFArchive(path, kind, [&](const QString& target, TSNQRFExporter::Destination destination) {
        // Filled as the lines are written, so the entries follow them one for one.
        BackupRecordStates states;
        const QRFRecordLines lines = facaderecords::storedQRFLines(m_facade, nullptr,
            [&states](const TessarinDataBaseWrapper::RecordValues& values) { states.append(values); });
        return TSNQRFExporter::exportRecordLinesToPath(*anyAttachment, lines, target, password, destination,
            [&states, &icons](
                const QDir& work, const BlowfishWrapper& cipher) { return states.writeBeside(work, icons, cipher); });
    });
}

int FacadeExchange::exportAsQRFFileForSeletcedRecords(
    const QVariantList& records, bool allRecords, const QString& path, const QString& password, int kind)
{
    if (allRecords)
        return exportAsQRFFile(nullptr, true, path, password, kind);
    return exportRecordObjects(records, path, password, kind);
}

int FacadeExchange::exportRecordObjects(
    const QVariantList& dictionaries, const QString& path, const QString& password, int kind)
{
    return exportRecords(facaderecords::recordObjects(m_facade, dictionaries), path, password, kind);
}

int FacadeExchange::exportRecords(const TSNRecordList& records, const QString& path, const QString& password, int kind)
{
    if (kind != kSQRFArchive) {
        const bool withAttachments = kind != kQRFArchiveWithoutAttachments
            && TSNQRFExporter::checkForAttachmentInRecords(records) == TSNQRFExporter::kKindWithAttachments;
        return exportQRFArchive(path, kind, [&](const QString& target, TSNQRFExporter::Destination destination) {
            return TSNQRFExporter::exportRecordLinesToPath(
                withAttachments, linesOfBatches(batchesOf(records)), target, password, destination);
        });
    }
    const QFileInfo chosen(path);
    if (exportPathIsAFolder(chosen))
        return kFailed;
    return SQRFExporter(&m_facade).exportRecordsPassword(records, password, sqrfTargetFor(chosen)) ? kSuccess : kFailed;
}

int FacadeExchange::exportQRFArchive(const QString& path, int kind,
    const std::function<bool(const QString& target, TSNQRFExporter::Destination destination)>& exportTo)
{
    const QFileInfo chosen(path);
    if (exportPathIsAFolder(chosen))
        return kFailed;
    if (kind != kQRFArchiveInFolder)
        return exportTo(path, TSNQRFExporter::Destination::Path) ? kSuccess : kFailed;

    // The folder takes the path's place, so a file there is set aside until the export is done.
    QString setAside;
    if (chosen.exists() || chosen.isSymLink()) {
        QTemporaryFile aside(
            chosen.absoluteDir().filePath(QLatin1Char('.') + chosen.fileName() + QStringLiteral("-XXXXXX")));
        if (!aside.open())
            return kFailed;
        setAside = aside.fileName();
        aside.close();
        aside.setAutoRemove(false);
        if (DBFileRename(path.toStdString(), setAside.toStdString()) != kFileNoErr) {
            (void)QFile::remove(setAside);
            return kFailed;
        }
    }
    bool exported = QDir().mkpath(path);
    if (exported) {
        exported = exportTo(QDir(path).filePath(chosen.fileName()), TSNQRFExporter::Destination::InFolderMadeForExport);
    }
    if (!exported) {
        const QFileInfo left(path);
        if (left.isDir() && !left.isSymLink())
            (void)QDir(path).removeRecursively();
        if (!setAside.isEmpty())
            (void)DBFileRename(setAside.toStdString(), path.toStdString());
        return kFailed;
    }
    if (!setAside.isEmpty())
        (void)QFile::remove(setAside);
    return kSuccess;
}

int FacadeExchange::exportQRFRecords(const TKIndexSet& selection, QString* text, int withType)
{
    const int kind = withType == kPasteboardText ? kQRF3FileType : kQRF4FileType;
    std::string block;
    OSErr status = kDBNoErr;
    const bool ran = m_facade.withOpenDatabaseAtPositions(
        &selection, [&](CTessarinDatabase& database, const std::vector<std::uint16_t>& items) {
            status = ExportQRFRecords(database, items, block, kind);
        });
    if (!ran || status != kDBNoErr) {
        if (text)
            *text = QString();
        return kFailed;
    }
    if (text)
        *text = TessarExtendedString::utf8Text(QByteArrayView(block.data(), qsizetype(block.size())));
    return kSuccess;
}

// --- Import ---

int FacadeExchange::importFile(const QString& path, int kind, const QString& password, QStringList* names)
{
    const bool qrf = kind == kQRF3FileType;
    AttachmentMap map;
    QStringList imported;
    OSErr status = kDBNoErr;
    // Records stored before a failure stay in the file object, so the lists are read again either way.
    const bool ran = m_facade.appendToOpenDatabase([&](CTessarinDatabase& database) {
        status = ImportFile(
            database, path, kind, qrf ? optionalPassword(password) : std::nullopt, qrf ? &map : nullptr, &imported);
        // Before the lists are read: they show whether each record's attachment is there.
        if (qrf) {
            const QString target = m_facade.pathToAttachment();
            for (const QString& id : copyImportedAttachments(map, importedAttachmentFolder(path), target))
                qWarning().noquote() << QStringLiteral("Failed to copy the attachment %1").arg(id);
        }
    });
    if (!ran)
        return kFailed;
    if (status != kDBNoErr) {
        facadeLog(QStringLiteral("import error : %1").arg(StatusCode(status)));
        return kFailed;
    }
    if (m_facade.saveToDataBase() != FacadeResult::Success)
        return kFailed;
    if (names)
        names->append(imported);
    return kSuccess;
}

int FacadeExchange::importCSVFile(const QString& path, QStringList* names)
{
    // A text without a header of its own would be read as the export's lines: another program's CSV file would
    // have its column titles and first column taken for records and types, and a value taken for the date.
    int kind = kTessarinExportFileType;
    if (GetFileTypeOfFile(path, &kind) == kDBNoErr && kind == kUnrecognisedFileType)
        return kNotOwnLayout;
    return importFile(path, kTessarinExportFileType, QString(), names);
}

int FacadeExchange::importTextFile(const QString& path, int kind, QStringList* names)
{
    return importFile(path, kind, QString(), names);
}

int FacadeExchange::importQRFFile(const QString& path, const QString& password, QStringList* names)
{
    return importFile(path, kQRF3FileType, password, names);
}

int FacadeExchange::importQRFFile(const QString& path, const QString& password)
{
    return importFile(path, kQRF3FileType, password, nullptr);
}

int FacadeExchange::importQRFRecordsFromClipBoarrd(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    OSErr status = kDBNoErr;
    const bool ran = m_facade.appendToOpenDatabase([&](CTessarinDatabase& database) {
        status = ImportQRFClipboard(database, std::string(bytes.constData(), std::size_t(bytes.size())));
    });
    if (!ran)
        return kFailed;
    if (status != kDBNoErr)
        return kFailed;
    return m_facade.saveToDataBase() == FacadeResult::Success ? kSuccess : kFailed;
}

// --- Password tests ---

bool FacadeExchange::isQRFFilePAssProtected(const QString& path, int* error)
{
    bool isProtected = false;
    const OSErr status = IsQRFFilePasswordProtected(path, kQRF3FileType, &isProtected);
    if (error)
        *error = status == kDBNoErr ? kSuccess : kFailed;
    return status == kDBNoErr && isProtected;
}

bool FacadeExchange::isProperPassword(const QString& password, const QString& path, int* error)
{
    if (QFileInfo(path).suffix().compare(QStringLiteral("sqrf"), Qt::CaseInsensitive) == 0)
        return true;
    bool isValid = false;
    const OSErr status = IsValidPasswordForQRFFile(path, kQRF3FileType, password, &isValid);
    if (error)
        *error = status == kDBNoErr ? kSuccess : kFailed;
    return status == kDBNoErr && isValid;
}

// --- Backup and restore ---

bool FacadeExchange::doBackupTotmpDir(const QString& path)
{
    OSErr status = kDBNoErr;
    const bool ran = m_facade.withOpenDatabase([&](CTessarinDatabase& database) {
        status = ExportQRFFile(database, nullptr, true, path.toStdString(), kQRF4FileType);
    });
    if (!ran || status != kDBNoErr) {
        facadeLog(QStringLiteral("backup error : %1").arg(StatusCode(status)));
        return false;
    }
    m_facade.copyAttachmentsForRecords(nullptr, QFileInfo(path).absolutePath());
    return true;
}

int FacadeExchange::doBackup()
{
    const QString user = m_facade.getCurrentUser();
    FacadeResult code = FacadeResult::Success;
    const QString backup = m_facade.backupbaseFilePathForUser(user, &code);
    if (backup.isEmpty() || code != FacadeResult::Success)
        return kFailed;
    const QString name = QFileInfo(backup).fileName();

    // The new backup is built beside the previous one of its number, which it replaces only once complete.
    const QString staging = stagingFolderBeside(backup);
    if (staging.isEmpty())
        return kFailed;
    if (!doBackupTotmpDir(QDir(staging).filePath(name)) || !stepAllowed(QStringLiteral("backup"))
        || !replaceWithPrepared(staging, backup)) {
        (void)QDir(staging).removeRecursively();
        return kFailed;
    }

    // This week's folder holds the last backup of the week, replaced the same way.
    const QString weekly = m_facade.weeklyBackUpFolderPathForUser(user, &code);
    if (weekly.isEmpty() || code != FacadeResult::Success)
        return kFailed;
    const QString weeklyStaging = stagingFolderBeside(weekly);
    if (weeklyStaging.isEmpty())
        return kFailed;
    const QString copy = QDir(weeklyStaging).filePath(name);
    if (!FileTree::copyRecursively(backup, copy) || !stepAllowed(QStringLiteral("weekly"))
        || !replaceWithPrepared(weeklyStaging, weekly)) {
        qWarning().noquote() << QStringLiteral("Failed to copy %1").arg(backup);
        (void)QDir(weeklyStaging).removeRecursively();
        return kFailed;
    }
    return kSuccess;
}

int FacadeExchange::restoreQRFFile(const QString& path, const QString& password)
{
    // Nothing is touched before the file is known to open with the password.
    bool isValid = false;
    if (IsValidPasswordForQRFFile(path, kQRF3FileType, password, &isValid) != kDBNoErr || !isValid)
        return kFailed;
    FacadeResult code = FacadeResult::Success;
    const QString current = m_facade.databaseFilePathForUser(m_facade.getCurrentUser(), &code);
    if (current.isEmpty() || code != FacadeResult::Success)
        return kFailed;
    const std::optional<KeyScheduleCopy> key = m_facade.getBFContext();
    if (m_facade.hasPasswordDB() && !key)
        return kFailed;

    // The new database and its attachment folder are built in a folder beside the current file, so both can be
    // exchanged with the current ones in place.
    const QString staging = stagingFolderBeside(current);
    if (staging.isEmpty())
        return kFailed;
    const QString stagedFile = QDir(staging).filePath(QFileInfo(current).fileName());
    const QString stagedAttachments = QDir(staging).filePath(AttachmentFiles::kFolderName);
    const auto fail = [&] {
        (void)QDir(staging).removeRecursively();
        return kFailed;
    };
    if (!QDir().mkpath(stagedAttachments))
        return fail();
    if (key) {
        // The restored database keeps the current master password: its check value and its key.
        std::uint8_t crib[40] = {};
        if (CTessarinDatabase::ReadCrib(current.toStdString(), crib) != kDBNoErr
            || CTessarinDatabase::SetCrib(stagedFile.toStdString(), crib) != kDBNoErr)
            return fail();
    }
    const QString beside = QFileInfo(path).absolutePath();
    bool statesReadable = true;
    // Enciphered under the backup's password, which has just opened its text.
    const std::optional<BackupRecordStates> states = BackupRecordStates::read(
        QDir(beside).filePath(BackupRecordStates::kFileName), BlowfishWrapper(password), &statesReadable);
    if (!statesReadable) {
        facadeLog(QStringLiteral("restore : the record states beside the file cannot be read"));
        return fail();
    }
    // Every restored record is stamped at this time or later.
    const double restoredAt = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    AttachmentMap map;
    {
        CTessarinDatabase database(stagedFile.toStdString());
        if (database.LoadDatabase(true) != kDBNoErr)
            return fail();
        if (key)
            database.SetAnotherContext(&key->schedule());
        const OSErr status = ImportFile(
            database, path, kQRF3FileType, optionalPassword(password), &map, nullptr, states ? &*states : nullptr);
        if (status != kDBNoErr) {
            facadeLog(QStringLiteral("import error : %1").arg(StatusCode(status)));
            return fail();
        }
        if (!stepAllowed(QStringLiteral("restore import")) || database.Save() != kDBNoErr)
            return fail();
    }
    (void)copyImportedAttachments(map, importedAttachmentFolder(path), stagedAttachments);
    if (!stepAllowed(QStringLiteral("restore swap"))
        || m_facade.swapInPreparedDatabase(stagedFile, stagedAttachments) != FacadeResult::Success)
        return fail();
    // The staging folder now holds the replaced database and attachments.
    (void)QDir(staging).removeRecursively();
    if (states) {
        BackupRecordStates::restoreIcons(beside, m_facade);
        m_facade.syncRestoredRecordsWithCloud(restoredAt);
    }
    return kSuccess;
}
