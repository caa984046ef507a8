#include "widgets/TKAttachmentDownloadPanelDelgeate.h"

#include <QFileInfo>

TKAttachmentDownloadPanelDelgeate& TKAttachmentDownloadPanelDelgeate::sharedTKAttachmentDownloadPanelDelgeate()
{
    static TKAttachmentDownloadPanelDelgeate shared;
    return shared;
}

void TKAttachmentDownloadPanelDelgeate::setRequiredFileExtension(const QString& extension)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_requiredFileExtension = extension;
}

QString TKAttachmentDownloadPanelDelgeate::requiredFileExtension() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_requiredFileExtension;
}

QString TKAttachmentDownloadPanelDelgeate::userEnteredFilename(const QString& fileName, bool confirmed) const
{
    return nameWithRequiredExtension(fileName, requiredFileExtension(), confirmed);
}

QString TKAttachmentDownloadPanelDelgeate::nameWithRequiredExtension(
    const QString& fileName, const QString& extension, bool confirmed)
{
    // With no extension required, appending would only leave a trailing dot.
    if (!confirmed || extension.isEmpty())
        return fileName;
    if (QFileInfo(fileName).suffix() == extension)
        return fileName;
    return fileName + QLatin1Char('.') + extension;
}
