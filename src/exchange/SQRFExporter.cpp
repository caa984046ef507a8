#include "exchange/SQRFExporter.h"

#include "exchange/ExportFile.h"
#include "exchange/IndentedJsonWriter.h"
#include "exchange/SQRFFormat.h"
#include "exchange/SQRFRowChecks.h"
#include "exchange/TSNFileCrypter.h"
#include "portable/DatabaseFile.h"

#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/BlowfishWrapper.h"
#include "model/NSDataAdditions.h"
#include "model/RandomString.h"
#include "model/TSNUID.h"
#include "platform/Paths.h"
#include "platform/SafePath.h"
#include "platform/WorkFolder.h"
#include "platform/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cmath>
#include <functional>
#include <string_view>

namespace {

using namespace SQRFFormat;

void logSQRFExportFailure(const QString& line)
{
    logLine("sQRF export", line);
}

QString statusName(OSErr status)
{
    const std::string_view name = DatabaseStatusName(status);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// A record UID the archive can carry; anything else gets a new one.
bool isUsableRecordUID(const QString& uid)
{
    for (const QChar c : uid)
        if (c != u'0')
            return true;
    return false;
}

QString timeStampText(double timeStamp)
{
    return std::isfinite(timeStamp) ? QString::number(qint64(std::trunc(timeStamp))) : QStringLiteral("0");
}

// The members a type row and a record's own field set share: labels 2 to 9 ("l1" and "l10" always empty), icon and
// mask when the type has them; in the rows' key order, as every member below ("f1" and "l1" before "f10" and "l10").
void putFieldSet(IndentedJsonWriter& row, const TSNType& type)
{
    if (type.mTypeIconID())
        row.number(Key::kIcon, double(*type.mTypeIconID()));
    row.string(labelKey(1), u"");
    row.string(labelKey(TSNType::kFieldCount), u"");
    for (int position = 2; position < TSNType::kFieldCount; ++position)
        row.string(labelKey(position), type.field(position));
    if (type.mTypeMask())
        row.number(Key::kMask, double(*type.mTypeMask()));
}

QString categoryUIDOf(const TSNRecord& record)
{
    const QString uid = record.mCategory() ? record.mCategory()->mCategoryUID() : QString();
    return uid.isEmpty() ? kUnfiledUIDText : uid;
}

QString typeUIDOf(const TSNRecord& record)
{
    const QString uid = record.mType() ? record.mType()->mTypeUID() : QString();
    return uid.isEmpty() ? kUnfiledUIDText : uid;
}

// The UIDs to write rows for: the facade's whole list, or those the records use, in first-seen order; each once,
// never the Unfiled UID.
QStringList selectedUIDs(const TSNRecordList& records, bool wholeDatabase, const std::function<QStringList()>& listed,
    QString (*uidOf)(const TSNRecord&))
{
    QStringList candidates;
    if (wholeDatabase) {
        candidates = listed();
    } else {
        for (const std::shared_ptr<TSNRecord>& record : records)
            candidates.append(uidOf(*record));
    }
    QStringList selected;
    QSet<QString> seen;
    for (const QString& uid : std::as_const(candidates)) {
        if (uid.isEmpty() || uid == kUnfiledUIDText || seen.contains(uid))
            continue;
        seen.insert(uid);
        selected.append(uid);
    }
    return selected;
}

// A new file in the private work folder, which is removed after the export: nothing there needs to reach the disk.
bool writeWorkFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(bytes) == bytes.size() && file.flush();
}

QString attachmentID(const TSNRecord& record)
{
    return record.mDUID() ? QString::number(*record.mDUID(), 16) : QString();
}

// The regular files of a folder (never a link), sorted by name.
QFileInfoList regularFiles(const QString& folder)
{
    QFileInfoList files;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (!entry.isSymLink() && entry.isFile())
            files.append(entry);
    return files;
}

} // namespace

bool SQRFExporter::exportRecordsWithPassword(const TSNRecordList& records, const QString& password, const QString& path)
{
    SQRFExporter exporter;
    return exporter.exportRecordsPassword(records, password, path);
}

SQRFExporter::SQRFExporter(TessarinDataBaseWrapper* facade)
    : m_facade(facade)
{
}

SQRFExporter::~SQRFExporter()
{
    forgetKey();
}

TessarinDataBaseWrapper& SQRFExporter::facade() const
{
    return m_facade ? *m_facade : TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
}

void SQRFExporter::forgetKey()
{
    m_randomString.fill(QChar(u'\0'));
    m_randomString.clear();
    // The last row's text, and whatever longer row went before it, in the buffer's whole room.
    m_rowText.resize(m_rowText.capacity());
    m_rowText.fill('\0');
    m_rowText.clear();
    m_rowCipher.setPassword(QString());
}

bool SQRFExporter::exportRecordsPassword(const TSNRecordList& records, const QString& password, const QString& path)
{
    return exportRows(records, records.size() == facade().numberOfRecords(), batchesOf(records), password, path);
}

bool SQRFExporter::exportAllRecordBatchesPassword(
    const RecordBatches& batches, const QString& password, const QString& path)
{
    return exportRows(TSNRecordList(), true, batches, password, path);
}

bool SQRFExporter::exportRows(const TSNRecordList& records, bool wholeDatabase, const RecordBatches& rows,
    const QString& password, const QString& path)
{
    // Without a password the rows would be readable to anyone who opens the archive.
    if (password.isEmpty()) {
        logSQRFExportFailure(QStringLiteral("no password was given; nothing is written"));
        return false;
    }
    const QString destination = QDir::cleanPath(QFileInfo(Paths::expand(path)).absoluteFilePath());
    if (!SafePath::isSafeName(QFileInfo(destination).fileName())) {
        logSQRFExportFailure(QStringLiteral("the destination names no file"));
        return false;
    }

    // Everything before the last step happens in a private folder that goes when this returns.
    const WorkFolder privateFolder(WorkFolder::kSQRFExport);
    if (!privateFolder.isValid()) {
        logSQRFExportFailure(QStringLiteral("Error creating main folder"));
        forgetKey();
        return false;
    }
    const QDir work(privateFolder.filePath(QStringLiteral("archive")));
    const QString filesFolder = work.filePath(kFilesFolderName);
    const QString iconsFolder = work.filePath(kIconsFolderName);
    // The icons are enciphered under the random key, so it is drawn first; the data file is the archive's first
    // entry, zipped while its rows are written, and the files and icons follow it.
    const QString archive = privateFolder.filePath(QStringLiteral("archive") + kArchiveSuffix);
    bool ready = QDir().mkdir(work.path());
    if (!ready)
        logSQRFExportFailure(QStringLiteral("Error creating main folder"));
    else if (!(ready = drawRandomKey())) {
    } else if (!(ready = QDir().mkdir(filesFolder)))
        logSQRFExportFailure(QStringLiteral("Error creating Files folder"));
    else if (!(ready = copyAttachments(records, wholeDatabase, filesFolder))) {
    } else if (!(ready = QDir().mkdir(iconsFolder)))
        logSQRFExportFailure(QStringLiteral("Error creating icon folder"));
    else if ((ready = writeIcons(records, wholeDatabase, iconsFolder)))
        ready = zipWithDataFile(archive, work.path(), records, rows, password, wholeDatabase);
    forgetKey();
    if (!ready)
        return false;
    if (const OSErr placed = CopyExportFile(archive.toStdString(), destination.toStdString()); placed != kFileNoErr) {
        logSQRFExportFailure(QStringLiteral("Error copying sqrf.zip (%1)").arg(statusName(placed)));
        return false;
    }
    return true;
}

bool SQRFExporter::drawRandomKey()
{
    m_randomString = RandomString::randomAlphanumericStringWithLength(kRandomKeyLength);
    // A failed generator must not leave the rows under a key anyone could guess.
    if (m_randomString.size() != kRandomKeyLength) {
        logSQRFExportFailure(QStringLiteral("no random key could be drawn; nothing is written"));
        return false;
    }
    return true;
}

bool SQRFExporter::zipWithDataFile(const QString& archive, const QString& workFolder, const TSNRecordList& records,
    const RecordBatches& rows, const QString& password, bool wholeDatabase)
{
    bool made = false;
    const ZipArchive::Result zipped = ZipArchive::createWorkZipFileAsMade(
        archive, kDataFileName,
        [&](const ZipArchive::PieceWriter& write) {
            m_fileData.clear();
            m_fileData.reserve(kDataPieceBytes + kDataPieceBytes / 4);
            m_pieceWriter = &write;
            m_zipRefused = false;
            made = writeDataFile(records, rows, password, wholeDatabase);
            handOverData(true);
            m_pieceWriter = nullptr;
            m_fileData.clear();
            // A data file without its key, header or every record is no data file: the archive is not made.
            return made && !m_zipRefused;
        },
        workFolder, ZipArchive::Compression::Fast);
    if (made && zipped != ZipArchive::Result::Ok)
        logSQRFExportFailure(QStringLiteral("Zip not created: %1").arg(ZipArchive::describe(zipped)));
    return made && zipped == ZipArchive::Result::Ok;
}

void SQRFExporter::handOverData(bool last)
{
    if (m_pieceWriter == nullptr || m_fileData.isEmpty() || (!last && m_fileData.size() < kDataPieceBytes))
        return;
    // Once the zip has failed the rest is not needed; the rows still run to their end. The writer copies the piece,
    // so the buffer keeps its room for the next one.
    if (!m_zipRefused)
        m_zipRefused =
            !(*m_pieceWriter)(std::string_view(m_fileData.constData(), static_cast<std::size_t>(m_fileData.size())));
    m_fileData.resize(0);
}

bool SQRFExporter::writeDataFile(
    const TSNRecordList& records, const RecordBatches& rows, const QString& password, bool wholeDatabase)
{
    writeHeader(password);
    if (m_fileData.isEmpty())
        return false;
    m_rowCipher.setPassword(m_randomString);
    writeCategoryRows(records, wholeDatabase);
    writeTypeRows(records, wholeDatabase);
    if (!rows([this](const TSNRecordList& batch) { writeRecordRows(batch); })) {
        logSQRFExportFailure(QStringLiteral("the records could not be read"));
        return false;
    }
    return true;
}

void SQRFExporter::writeHeader(const QString& password)
{
    const BlowfishWrapper cipher(password);
    const QString key = NSDataAdditions::base64Encoding(cipher.encryptString(m_randomString));
    const QString check = passwordCheck(password, m_randomString);
    if (key.isEmpty() || check.isEmpty()) {
        logSQRFExportFailure(QStringLiteral("the password check could not be made"));
        return;
    }
    QString account = storedAccountIdentifier();
    // The header's fields are separated by commas and end at a line break; an identifier holding either is left out.
    if (account.contains(u',') || account.contains(u'\n') || account.contains(u'\r'))
        account.clear();
    SQRFEdition::writeString(m_fileData, headerText());
    SQRFEdition::writeComma(m_fileData);
    SQRFEdition::writeString(m_fileData, key);
    SQRFEdition::writeComma(m_fileData);
    SQRFEdition::writeString(m_fileData, check);
    SQRFEdition::writeComma(m_fileData);
    SQRFEdition::writeString(m_fileData, account);
    SQRFEdition::writeNewLine(m_fileData);
}

IndentedJsonWriter SQRFExporter::startRow()
{
    // Emptied, not cleared: the buffer keeps its room for the next row.
    m_rowText.resize(0);
    return IndentedJsonWriter(m_rowText);
}

void SQRFExporter::appendRow(void (*kind)(QByteArray&))
{
    kind(m_fileData);
    SQRFEdition::writeComma(m_fileData);
    m_rowCipher.encryptUTF8InPlace(m_rowText);
    m_fileData.append(m_rowText.toBase64());
    SQRFEdition::writeNewLine(m_fileData);
    handOverData(false);
}

void SQRFExporter::writeCategoryRows(const TSNRecordList& records, bool wholeDatabase)
{
    const auto listed = [this] { return facade().categoryUIDsInListOrder(); };
    for (const QString& uid : selectedUIDs(records, wholeDatabase, listed, categoryUIDOf)) {
        const std::optional<QVariantMap> stored = facade().getFullCategoryForUID(uid);
        if (!stored || stored->isEmpty())
            continue;
        const std::shared_ptr<TSNCategory> category = TSNCategory::createCategoryFromDefaultDictionary(*stored);
        IndentedJsonWriter row = startRow();
        row.string(Key::kCategoryUID, category->mCategoryUID());
        row.string(Key::kName, category->mCategoryName());
        row.string(Key::kTimeStamp, timeStampText(category->mTimeStamp()));
        row.endObject();
        appendRow(SQRFEdition::writeCategoryString);
    }
}

void SQRFExporter::writeTypeRows(const TSNRecordList& records, bool wholeDatabase)
{
    const auto listed = [this] { return facade().typeUIDsInListOrder(); };
    for (const QString& uid : selectedUIDs(records, wholeDatabase, listed, typeUIDOf)) {
        const std::optional<QVariantMap> stored = facade().getFullTypeForUID(uid);
        if (!stored || stored->isEmpty())
            continue;
        const std::shared_ptr<TSNType> type = TSNType::createTypeFromDefaultDictionary(*stored);
        IndentedJsonWriter row = startRow();
        putFieldSet(row, *type);
        row.string(Key::kName, type->mTypeName());
        row.string(Key::kTypeUID, type->mTypeUID());
        row.string(Key::kTimeStamp, timeStampText(type->mTimeStamp()));
        row.endObject();
        appendRow(SQRFEdition::writeTypeString);
    }
}

void SQRFExporter::writeRecordRows(const TSNRecordList& records)
{
    for (const std::shared_ptr<TSNRecord>& record : records) {
        if (!isUsableRecordUID(record->mRecordUID()))
            record->setMRecordUID(TSNUID::uniqueUID());
        writeRecordRow(*record);
    }
}

void SQRFExporter::writeRecordRow(const TSNRecord& record)
{
    const bool attached = record.hasAttachment();
    const std::shared_ptr<TSNType>& own = record.mRecordCustomType();
    const bool custom = record.misCustomized() && own;
    // The members in key order: "attach", "cid", "customType", "f1", "f10", "f2" .. "f9", "fav", "hasAttach",
    // "isCustom", "notes", "rid", "tid", "ts"; values 1 to 9 and the notes only when the record has them.
    IndentedJsonWriter row = startRow();
    if (attached) {
        row.beginObject(Key::kAttachment);
        if (const QString id = attachmentID(record); !id.isEmpty())
            row.string(Key::kAttachmentID, id);
        row.string(Key::kAttachmentKey, record.mAttachmentPassKey());
        row.string(Key::kAttachmentName, record.mAttachmentName());
        row.endObject();
    }
    row.string(Key::kCategoryUID, categoryUIDOf(record));
    if (custom) {
        row.beginObject(Key::kCustomType);
        putFieldSet(row, *own);
        row.endObject();
    }
    const auto putValue = [&row, &record](int position) {
        const QString value = record.value(position);
        if (!value.isNull())
            row.string(valueKey(position), value);
    };
    putValue(1);
    row.string(valueKey(TSNRecord::kValueCount), u"");
    for (int position = 2; position < TSNRecord::kValueCount; ++position)
        putValue(position);
    row.number(Key::kFavourite, record.favorite() == 1 ? 1 : 0);
    row.string(Key::kHasAttachment, attached ? u"1" : u"0");
    row.string(Key::kIsCustom, custom ? u"1" : u"0");
    if (!record.mNotes().isNull())
        row.string(Key::kNotes, record.mNotes());
    row.string(Key::kRecordUID, record.mRecordUID());
    row.string(Key::kTypeUID, typeUIDOf(record));
    row.string(Key::kTimeStamp, timeStampText(record.mTimeStamp()));
    row.endObject();
    appendRow(SQRFEdition::writeRecordString);
}

bool SQRFExporter::copyAttachments(const TSNRecordList& records, bool wholeDatabase, const QString& filesFolder) const
{
    const QString attachments = facade().pathToAttachment();
    QStringList names;
    if (wholeDatabase) {
        if (!attachments.isEmpty())
            for (const QFileInfo& file : regularFiles(attachments))
                names.append(file.fileName());
    } else {
        for (const std::shared_ptr<TSNRecord>& record : records) {
            const QString id = attachmentID(*record);
            if (record->hasAttachment() && !id.isEmpty())
                names.append(id + kAttachmentExtension);
        }
        names.removeDuplicates();
    }
    for (const QString& name : names) {
        const QString source = QDir(attachments).filePath(name);
        if (attachments.isEmpty() || !SafePath::isSafeName(name) || QFileInfo(source).isSymLink()
            || !QFile::copy(source, QDir(filesFolder).filePath(name))) {
            logSQRFExportFailure(QStringLiteral("Error copying attachment %1").arg(name));
            return false;
        }
    }
    return true;
}

bool SQRFExporter::writeIcons(const TSNRecordList& records, bool wholeDatabase, const QString& iconsFolder) const
{
    const QString custom = facade().pathToCustomIconFolder();
    if (custom.isEmpty())
        return true;
    QStringList names;
    if (wholeDatabase) {
        for (const QFileInfo& file : regularFiles(custom))
            names.append(file.fileName());
    } else {
        for (const std::shared_ptr<TSNRecord>& record : records) {
            const std::shared_ptr<TSNType>& own = record->mRecordCustomType();
            if (record->misCustomized() && own && own->mTypeIconID() && *own->mTypeIconID() > 999)
                names.append(QStringLiteral("%1.png").arg(*own->mTypeIconID()));
        }
        names.removeDuplicates();
    }
    const TSNFileCrypter crypter(m_randomString);
    for (const QString& name : names) {
        const QString archiveName = QFileInfo(name).completeBaseName();
        // The reader takes icons by number only.
        if (!SQRFRowChecks::isIconName(archiveName))
            continue;
        QFile file(QDir(custom).filePath(name));
        if (QFileInfo(file.fileName()).isSymLink() || !file.open(QIODevice::ReadOnly)
            || file.size() > kMaxIconFileBytes)
            continue;
        QByteArray bytes = file.read(kMaxIconFileBytes);
        crypter.encryptData(bytes);
        if (!writeWorkFile(QDir(iconsFolder).filePath(archiveName), bytes.toBase64())) {
            logSQRFExportFailure(QStringLiteral("an icon could not be written"));
            return false;
        }
    }
    return true;
}
