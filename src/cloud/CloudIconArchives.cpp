#include "cloud/CloudArchives.h"

#include "cloud/CloudArchiveFiles.h"
#include "cloud/CloudCells.h"
#include "cloud/CloudWorkFolders.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/ArchiveNameChecks.h"
#include "platform/FileTree.h"
#include "platform/SafePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// The largest icon number the facade keeps.
constexpr qint64 kIconArchivesLargestNumber = 0x7FFFFFFF;
constexpr qint64 kIconDefinitionBytes = CloudArchives::kMaxEntries * 64;

// The number of a custom icon file: "<n>.png" in any letter case, n a decimal number other than 0; none otherwise.
std::optional<quint32> iconArchivesFileNumber(const QFileInfo& file)
{
    if (file.suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const std::optional<quint32> number = ArchiveNameChecks::decimalEntryNumber(file.completeBaseName());
    if (!number || *number == 0 || *number > kIconArchivesLargestNumber)
        return std::nullopt;
    return number;
}

// The regular custom icon files of a folder (links passed over), with their numbers.
QList<QPair<QFileInfo, quint32>> iconArchivesFiles(const QString& folder)
{
    QList<QPair<QFileInfo, quint32>> found;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isFile())
            continue;
        if (const std::optional<quint32> number = iconArchivesFileNumber(entry))
            found.append({entry, *number});
    }
    return found;
}

bool iconArchivesCopyReplacing(const QString& from, const QString& to, const QString& toFolder)
{
    if (QFileInfo(to).exists() || QFileInfo(to).isSymLink())
        SafePath::removeRecursivelyInside(to, toFolder);
    return FileTree::copyFile(from, to);
}

} // namespace

namespace CloudArchives {

bool copyIconForUpload(const QString& iconsFolder, int iconID, const QString& syncFolder)
{
    if (iconsFolder.isEmpty() || syncFolder.isEmpty() || iconID <= 0 || !QDir().mkpath(syncFolder))
        return false;
    const QString name = QStringLiteral("%1.png").arg(iconID);
    const QFileInfo source(QDir(iconsFolder).filePath(name));
    if (source.isSymLink() || !source.isFile())
        return false;
    return iconArchivesCopyReplacing(source.filePath(), QDir(syncFolder).filePath(name), syncFolder);
}

int copyAllCustomIconToCustomSyncIconFolder(const QString& iconsFolder, const QString& syncFolder)
{
    if (iconsFolder.isEmpty() || syncFolder.isEmpty() || !QDir().mkpath(syncFolder))
        return 0;
    int copied = 0;
    for (const auto& icon : iconArchivesFiles(iconsFolder)) {
        if (iconArchivesCopyReplacing(
                icon.first.filePath(), QDir(syncFolder).filePath(icon.first.fileName()), syncFolder))
            ++copied;
    }
    return copied;
}

bool updateTheCustomIconFolderPath(const QString& syncFolder)
{
    const QString folder = CloudWorkFolders::customIconsuploadingPath();
    if (folder.isEmpty())
        return false;
    FileTree::removeRecursively(QFileInfo(folder).path());
    if (!QDir().mkpath(folder))
        return false;
    QVariantList rows;
    for (const auto& icon : iconArchivesFiles(syncFolder)) {
        const QString name = QString::number(icon.second);
        // Two files of one number ("7.png", "7.PNG") travel once.
        if (QFileInfo::exists(QDir(folder).filePath(name))
            || !CloudArchiveFiles::readRegularFile(icon.first.filePath(), kMaxIconBytes))
            continue;
        if (FileTree::copyFile(icon.first.filePath(), QDir(folder).filePath(name)))
            rows.append(QVariant(QVariantList{CloudCells::plain(name)}));
    }
    return CloudArchiveFiles::zipWithDefinition(folder, CloudWorkFolders::archivePath(folder), kIconColumns, rows);
}

bool updateCustomIcon(TessarinDataBaseWrapper& facade, quint32 iconID, const QByteArray& imageData)
{
    if (iconID < quint32(TessarinDataBaseWrapper::kFirstCustomIcon) || iconID > kIconArchivesLargestNumber)
        return false;
    return facade.addCustomIconsFromImage(imageData, int(iconID));
}

Applied applyDownloadedIcons(TessarinDataBaseWrapper& facade, const ZipArchive::Limits& limits)
{
    Applied applied;
    const QString folder = CloudWorkFolders::customIconsDownloadPath();
    if (folder.isEmpty())
        return applied;
    const QString archive = CloudWorkFolders::archivePath(folder);
    const bool present = QFileInfo::exists(archive) || QFileInfo(archive).isSymLink();
    applied.unpacked = CloudArchiveFiles::unpackFresh(archive, folder, limits);
    applied.refused = present && !applied.unpacked;
    if (applied.unpacked) {
        for (const QVariant& row : CloudArchiveFiles::definitionRows(folder, kIconDefinitionBytes)) {
            const QVariantList cells = row.toList();
            if (row.typeId() != QMetaType::QVariantList || cells.isEmpty())
                continue;
            const std::optional<quint32> number =
                ArchiveNameChecks::decimalEntryNumber(CloudCells::readPlain(cells[0].toString()));
            if (!number)
                continue;
            const std::optional<QByteArray> data = CloudArchiveFiles::readRegularFile(
                QDir(folder).filePath(QString::number(*number)), std::min(limits.maxEntryBytes, kMaxIconBytes));
            if (data && updateCustomIcon(facade, *number, *data))
                ++applied.installed;
        }
    }
    // The whole work folder goes, the archive with it.
    FileTree::removeRecursively(QFileInfo(folder).path());
    return applied;
}

int removeAcceptedIcons(const QVariant& answer, const QString& syncFolder)
{
    if (syncFolder.isEmpty())
        return 0;
    int removed = 0;
    for (const QVariant& pair : answer.toMap().value(QStringLiteral("icon")).toList()) {
        const QVariantList cells = pair.toList();
        if (pair.typeId() != QMetaType::QVariantList || cells.size() < 2)
            continue;
        const std::optional<qint64> number = ArchiveNameChecks::integerValue(cells[0], 1, kIconArchivesLargestNumber);
        const std::optional<qint64> status = ArchiveNameChecks::integerValue(cells[1], 0, 0xFFFF);
        if (!number || !status
            || std::find(std::begin(kIconStatuses), std::end(kIconStatuses), *status) == std::end(kIconStatuses))
            continue;
        const QString file = QDir(syncFolder).filePath(QStringLiteral("%1.png").arg(*number));
        const QFileInfo info(file);
        if ((info.isFile() || info.isSymLink()) && SafePath::removeRecursivelyInside(file, syncFolder))
            ++removed;
    }
    return removed;
}

} // namespace CloudArchives
