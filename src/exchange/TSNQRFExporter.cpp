#include "exchange/TSNQRFExporter.h"

#include "exchange/ExportAddition.h"
#include "exchange/ExportAppenders.h"
#include "exchange/ExportFile.h"
#include "exchange/QRFCheckText.h"
#include "exchange/QRFFormat.h"

#include "model/AttachmentPathHook.h"
#include "platform/Paths.h"
#include "platform/SafePath.h"
#include "platform/WorkFolder.h"
#include "platform/ZipArchive.h"
#include "portable/DatabaseFile.h"
#include "portable/DebugLogSink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>

#include <algorithm>
#include <string_view>

namespace {

// Lines name steps and codes only: never a value, a password or a pass key.
void logQRFExportFailure(const QString& line)
{
    const QByteArray utf8 = QStringLiteral("qRF export: %1").arg(line).toUtf8();
    WriteDebugLog(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString exportStatusName(OSErr status)
{
    const std::string_view name = DatabaseStatusName(status);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The name the work folder, the qRF file and the archive take: the chosen file's name without its extension, or
// the whole name when that leaves nothing usable.
QString workNameFor(const QString& destination)
{
    const QFileInfo info(destination);
    const QString base = info.completeBaseName();
    if (SafePath::isSafeName(base))
        return base;
    return SafePath::isSafeName(info.fileName()) ? info.fileName() : QString();
}

// Copies each record's attachment file into the folder under its own name; a missing or failed copy is logged and
// skipped.
void copyAttachments(const TSNRecordList& records, const QString& filesFolder)
{
    for (const std::shared_ptr<TSNRecord>& record : records) {
        if (!record->hasAttachment())
            continue;
        const std::optional<std::uint32_t> id = record->mDUID();
        const QString source = id ? attachmentPathForRecordId(QString::number(*id, 16)) : QString();
        const QString name = QFileInfo(source).fileName();
        if (source.isEmpty() || !SafePath::isSafeName(name) || !QFile::copy(source, QDir(filesFolder).filePath(name))) {
            logQRFExportFailure(QStringLiteral("an attachment file could not be copied; it is left out"));
        }
    }
}

} // namespace

bool TSNQRFExporter::exportRecordsToPath(
    const TSNRecordList& records, const QString& path, const QString& password, Destination destination)
{
    TSNQRFExporter exporter;
    return exporter.exportRecordsWithPassword(records, password, path, destination);
}

TSNQRFExporter::TSNQRFExporter() = default;

TSNQRFExporter::~TSNQRFExporter()
{
    wipeText();
}

void TSNQRFExporter::wipeText()
{
    // A plain export's text holds every value in clear.
    m_fileData.fill('\0');
    m_fileData.clear();
    forgetTypeLines();
}

void TSNQRFExporter::forgetTypeLines()
{
    for (TypeLine& made : m_typeLines)
        made.line.fill('\0');
    m_typeLines.clear();
}

bool TSNQRFExporter::exportRecordLinesToPath(bool anyAttachment, const QRFRecordLines& lines, const QString& path,
    const QString& password, Destination destination, const FilesBeside& beside)
{
    TSNQRFExporter exporter;
    return exporter.exportLinesWithPassword(anyAttachment, lines, password, path, destination, beside);
}

bool TSNQRFExporter::exportRecordsWithPassword(
    const TSNRecordList& records, const QString& password, const QString& filePath, Destination destination)
{
    const bool anyAttachment = checkForAttachmentInRecords(records) == kKindWithAttachments;
    return exportLinesWithPassword(anyAttachment, linesOfBatches(batchesOf(records)), password, filePath, destination);
}

bool TSNQRFExporter::exportLinesWithPassword(bool anyAttachment, const QRFRecordLines& lines, const QString& password,
    const QString& filePath, Destination destination, const FilesBeside& beside)
{
    const QString path = QDir::cleanPath(QFileInfo(Paths::expand(filePath)).absoluteFilePath());
    const QString name = workNameFor(path);
    if (name.isEmpty())
        return failed(QStringLiteral("the destination names no file"));

    // Everything before the last step happens in a private folder that goes when this returns.
    const WorkFolder privateFolder(WorkFolder::kQRFExport);
    if (!privateFolder.isValid())
        return failed(QStringLiteral("the work folder could not be made"));
    const QDir work(privateFolder.filePath(name));
    if (!QDir().mkdir(work.path()))
        return failed(QStringLiteral("the work folder could not be made"));

    m_isVersion4 = anyAttachment;
    const QString archive = privateFolder.filePath(name + QStringLiteral(".zip"));
    const QString problem = writeArchive(lines, BlowfishWrapper(password), name, work, archive, beside);
    if (!problem.isEmpty())
        return failed(problem);
    return placeArchive(archive, path, destination);
}

bool TSNQRFExporter::failed(const QString& step)
{
    logQRFExportFailure(step);
    return false;
}

QString TSNQRFExporter::writeArchive(const QRFRecordLines& lines, const BlowfishWrapper& cipher, const QString& name,
    const QDir& work, const QString& archive, const FilesBeside& beside)
{
    ArchiveWriting writing;
    const ZipArchive::Result zipped = ZipArchive::createWorkZipFileAsMade(
        archive, name + QStringLiteral(".qrf"),
        [&](const ZipArchive::PieceWriter& toArchive) {
            return writeArchiveText(toArchive, lines, cipher, work, writing, beside);
        },
        work.path(), ZipArchive::Compression::Fast);
    if (!writing.read)
        return QStringLiteral("the records could not be read");
    if (writing.written != kFileNoErr)
        return QStringLiteral("the qRF text could not be written (%1)").arg(exportStatusName(writing.written));
    if (!writing.filesFolderMade)
        return QStringLiteral("the attachment folder could not be made");
    if (!writing.besideWritten)
        return QStringLiteral("the files beside the text could not be written");
    if (zipped != ZipArchive::Result::Ok)
        return QStringLiteral("the archive could not be made: %1").arg(ZipArchive::describe(zipped));
    return {};
}

// The text goes into the archive a piece at a time as it is made, compressed meanwhile on a thread of its own, never
// whole in memory nor in a file; of the records only those with an attachment are kept past their line, for their
// files, which go into the work folder to be zipped after the text.
bool TSNQRFExporter::writeArchiveText(const ZipArchive::PieceWriter& toArchive, const QRFRecordLines& lines,
    const BlowfishWrapper& cipher, const QDir& work, ArchiveWriting& writing, const FilesBeside& beside)
{
    const ExportPieceWriter write = [&toArchive](
                                        std::string_view piece) { return toArchive(piece) ? kFileNoErr : kFileIOErr; };
    wipeText();
    m_fileData.reserve(kTextPieceBytes + kTextPieceBytes / 4);
    writeHeaderofType(m_isVersion4 ? kKindWithAttachments : kKindWithoutAttachments, cipher);
    m_lastTypeUID.reset();
    TSNRecordList withAttachments;
    writing.read = lines([&](const QRFRecordLine& record) {
        if (writing.written != kFileNoErr)
            return;
        writing.written = writeRecordLine(record, cipher, &write);
        if (m_isVersion4) {
            if (std::shared_ptr<TSNRecord> holder = record.recordWithAttachment())
                withAttachments.append(std::move(holder));
        }
    });
    if (writing.read && writing.written == kFileNoErr && !m_fileData.isEmpty())
        writing.written = handOverText(write);
    wipeText();
    if (!writing.read || writing.written != kFileNoErr)
        return false;
    if (m_isVersion4) {
        const QString filesFolder = work.filePath(QStringLiteral("Files"));
        writing.filesFolderMade = QDir().mkdir(filesFolder);
        if (!writing.filesFolderMade)
            return false;
        copyAttachments(withAttachments, filesFolder);
    }
    if (beside) {
        writing.besideWritten = beside(work, cipher);
        return writing.besideWritten;
    }
    return true;
}

// A version 4.0 archive takes the place of the folder made for the export; any other lands at the path.
bool TSNQRFExporter::placeArchive(const QString& archive, const QString& path, Destination destination)
{
    const bool replacesFolder = destination == Destination::InFolderMadeForExport && m_isVersion4;
    const QString madeFolder = QFileInfo(path).absolutePath();
    if (replacesFolder
        && (QFileInfo(madeFolder).isSymLink() || !QFileInfo(madeFolder).isDir() || QDir(madeFolder).isRoot()))
        return failed(QStringLiteral("the folder made for the export is not a plain folder"));
    const OSErr placed = replacesFolder ? ReplaceFolderWithExportFile(archive.toStdString(), madeFolder.toStdString())
                                        : CopyExportFile(archive.toStdString(), path.toStdString());
    if (placed != kFileNoErr)
        return failed(QStringLiteral("the archive could not be put in place (%1)").arg(exportStatusName(placed)));
    return true;
}

int TSNQRFExporter::checkForAttachmentInRecords(const TSNRecordList& records)
{
    const bool any = std::any_of(records.begin(), records.end(),
        [](const std::shared_ptr<TSNRecord>& record) { return record->hasAttachment(); });
    return any ? kKindWithAttachments : kKindWithoutAttachments;
}

void TSNQRFExporter::writeHeaderofType(int kind, const BlowfishWrapper& cipher)
{
    m_fileData.append(kind == kKindWithAttachments ? kTessarinqRF4Header : kTessarinqRF3Header);
    m_fileData.append(kNewLine);
    if (cipher.passEnabled()) {
        ExportAppenders::writeBool(m_fileData, true);
        ExportAppenders::writeComma(m_fileData);
        QRFCheckTextBytes check = QRFCheckText();
        // The check text and its zero fill, enciphered: 48 bytes.
        ExportAppenders::writeHexData(m_fileData,
            cipher.encryptString(QString::fromLatin1(
                reinterpret_cast<const char*>(check.data()), static_cast<qsizetype>(check.size()))));
        OPENSSL_cleanse(check.data(), check.size());
    } else {
        ExportAppenders::writeBool(m_fileData, false);
    }
    m_fileData.append(kNewLine);
}

void TSNQRFExporter::writeRecords(const TSNRecordList& records, const BlowfishWrapper& cipher)
{
    m_lastTypeUID.reset();
    // The lines made so far may be under another password.
    forgetTypeLines();
    for (const std::shared_ptr<TSNRecord>& record : records)
        (void)writeRecordLine(QRFObjectLine(record), cipher, nullptr);
}

const QByteArray& TSNQRFExporter::typeLineOf(const std::shared_ptr<const TSNType>& type, const BlowfishWrapper& cipher)
{
    TypeLine& made = m_typeLines[type->mTypeUID()];
    if (made.type != type) {
        made.line.fill('\0');
        made.line.clear();
        ExportAddition::appendTypeLine(made.line, *type, cipher);
        made.type = type;
    }
    return made.line;
}

OSErr TSNQRFExporter::handOverText(const ExportPieceWriter& write)
{
    const OSErr status = write(std::string_view(m_fileData.constData(), static_cast<std::size_t>(m_fileData.size())));
    m_fileData.fill('\0');
    m_fileData.resize(0);
    return status;
}

OSErr TSNQRFExporter::writeRecordLine(
    const QRFRecordLine& record, const BlowfishWrapper& cipher, const ExportPieceWriter* write)
{
    const std::shared_ptr<const TSNType>& type = record.type();
    if (!m_lastTypeUID || type->mTypeUID() != *m_lastTypeUID) {
        m_lastTypeUID = type->mTypeUID();
        m_fileData.append(typeLineOf(type, cipher));
    }
    record.appendLine(m_fileData, cipher, m_isVersion4);
    return write && m_fileData.size() >= kTextPieceBytes ? handOverText(*write) : kFileNoErr;
}
