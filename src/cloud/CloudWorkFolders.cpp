#include "cloud/CloudWorkFolders.h"

#include "platform/Paths.h"

namespace {

QString workFolderBelowData(const QString& relative)
{
    const QString data = CloudWorkFolders::applicationDataDirectory();
    return data.isEmpty() ? QString() : data + relative;
}

} // namespace

namespace CloudWorkFolders {

QString applicationDataDirectory()
{
    return Paths::applicationDataFolder();
}

QString attachmentDownlodingPath()
{
    return workFolderBelowData(QStringLiteral("/Tessarin/AttachmentDownloads"));
}

QString attachmentuploadingPath()
{
    return workFolderBelowData(QStringLiteral("/Tessarin/AttachmentToUpload"));
}

QString customIconsDownloadPath()
{
    return workFolderBelowData(QStringLiteral("/Tessarin/CustomIconsDownLoad/icons"));
}

QString customIconsuploadingPath()
{
    return workFolderBelowData(QStringLiteral("/Tessarin/CustomIconsUpload/icons"));
}

QString archivePath(const QString& folder)
{
    return folder.isEmpty() ? QString() : folder + QStringLiteral(".zip");
}

} // namespace CloudWorkFolders
