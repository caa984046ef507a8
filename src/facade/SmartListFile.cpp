#include "facade/SmartListFile.h"

#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/SafePath.h"

#include <QDir>

namespace SmartListFile {

namespace {

const QString kFileNameSuffix = QStringLiteral("_SmartTypeDetails.plist");

} // namespace

QString path(const QString& user)
{
    const QString name = user + kFileNameSuffix;
    if (user.isEmpty() || !SafePath::isSafeName(name))
        return QString();
    return QDir(Paths::preferenceStoreFolder()).filePath(name);
}

std::optional<QVariantMap> read(const QString& user)
{
    const QString file = path(user);
    if (file.isEmpty())
        return std::nullopt;
    const QVariant value = PropertyList::readFile(file);
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

bool write(const QString& user, const QVariantMap& lists)
{
    const QString file = path(user);
    return !file.isEmpty() && PropertyList::writeFile(file, lists);
}

} // namespace SmartListFile
