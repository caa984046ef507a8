#include "exchange/UnpackedQRFArchive.h"

#include <QFileInfo>

UnpackedQRFArchive::UnpackedQRFArchive(const QString& archivePath)
    : m_work(WorkFolder::kQRFImport)
{
    if (!m_work.isValid())
        return;
    m_folder = m_work.filePath(QFileInfo(archivePath).completeBaseName());
    m_result = ZipArchive::unzipIntoNewFolder(archivePath, m_folder);
}
