#pragma once

#include <QString>

// The cloud transfers' work folders below the application data folder. Each archive lies beside its folder (the
// folder's path with ".zip" appended), so unpacking never touches the archive itself. Every function answers an
// empty path when there is no application data folder; nothing here is created.
namespace CloudWorkFolders {

QString applicationDataDirectory();
// ".../Tessarin/AttachmentDownloads"
QString attachmentDownlodingPath();
// ".../Tessarin/AttachmentToUpload"
QString attachmentuploadingPath();
// ".../Tessarin/CustomIconsDownLoad/icons"
QString customIconsDownloadPath();
// ".../Tessarin/CustomIconsUpload/icons"
QString customIconsuploadingPath();
// The archive of a work folder: its path with ".zip" appended (empty for an empty path).
QString archivePath(const QString& folder);

} // namespace CloudWorkFolders
