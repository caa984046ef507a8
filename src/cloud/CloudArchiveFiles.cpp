#include "cloud/CloudArchiveFiles.h"

#include "cloud/CloudArchives.h"
#include "cloud/CloudJson.h"
#include "model/ArchiveNameChecks.h"
#include "platform/AtomicFile.h"
#include "platform/FileTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QVariantMap>

namespace {

Q_LOGGING_CATEGORY(lcCloudArchiveFiles, "tessarin.cloud.archives")

bool archiveFilesEntryPresent(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

namespace CloudArchives {

bool isServiceEntryName(const QByteArray& rawName)
{
    return rawName == kDefinitionFile.toLatin1()
        || ArchiveNameChecks::decimalEntryNumber(QString::fromLatin1(rawName)).has_value();
}

ZipArchive::Limits downloadLimits(qint64 maxEntryBytes, qint64 maxTotalBytes, qint64 maxEntries)
{
    ZipArchive::Limits limits;
    limits.maxEntries = maxEntries;
    limits.maxEntryBytes = maxEntryBytes;
    limits.maxTotalBytes = maxTotalBytes;
    limits.acceptName = isServiceEntryName;
    return limits;
}

ZipArchive::Limits attachmentDownloadLimits()
{
    return downloadLimits(kMaxAttachmentBytes, kMaxAttachmentArchiveBytes);
}

ZipArchive::Limits iconDownloadLimits()
{
    return downloadLimits(kMaxIconBytes, kMaxIconArchiveBytes);
}

} // namespace CloudArchives

namespace CloudArchiveFiles {

bool unpackFresh(const QString& archive, const QString& folder, const ZipArchive::Limits& limits)
{
    if (archive.isEmpty() || folder.isEmpty())
        return false;
    if (archiveFilesEntryPresent(folder))
        FileTree::removeRecursively(folder);
    ZipArchive::Result result = ZipArchive::Result::NotAnArchive;
    if (archiveFilesEntryPresent(archive)) {
        QString why;
        result = ZipArchive::unzipIntoNewFolder(archive, folder, limits, &why);
        if (result != ZipArchive::Result::Ok)
            qCWarning(lcCloudArchiveFiles, "a downloaded archive was refused: %s", qPrintable(why));
        QFile::remove(archive);
    }
    return result == ZipArchive::Result::Ok;
}

QVariantList definitionRows(const QString& folder, qint64 maxBytes)
{
    const std::optional<QByteArray> bytes =
        readRegularFile(QDir(folder).filePath(CloudArchives::kDefinitionFile), maxBytes);
    if (!bytes)
        return {};
    const QVariant definition = CloudJson::read(*bytes);
    if (definition.typeId() != QMetaType::QVariantMap)
        return {};
    const QVariant data = definition.toMap().value(QStringLiteral("data"));
    return data.typeId() == QMetaType::QVariantList ? data.toList() : QVariantList();
}

bool zipWithDefinition(
    const QString& folder, const QString& archive, const QStringList& columns, const QVariantList& rows)
{
    const QString definition = QDir(folder).filePath(CloudArchives::kDefinitionFile);
    if (!rows.isEmpty()) {
        const QVariantMap content{{QStringLiteral("def"), columns}, {QStringLiteral("data"), rows}};
        if (!AtomicFile::write(definition, CloudJson::write(content)))
            return false;
    }
    QString why;
    const ZipArchive::Result result = ZipArchive::createZipFile(archive, folder, &why);
    QFile::remove(definition);
    if (result != ZipArchive::Result::Ok) {
        qCWarning(lcCloudArchiveFiles, "Unable to zip the folder: %s", qPrintable(why));
        return false;
    }
    return true;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() < 1 || info.size() > maxBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.isEmpty() || bytes.size() > maxBytes)
        return std::nullopt;
    return bytes;
}

} // namespace CloudArchiveFiles
