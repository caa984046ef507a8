#pragma once

#include <QFile>
#include <QString>

#include <string>

// A path as the file system takes it: the bytes Qt would use for the same file name.
inline std::string localFilePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}
