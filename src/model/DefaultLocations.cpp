#include "model/DefaultLocations.h"

#include "model/TKUserDefaults.h"
#include "platform/Paths.h"

namespace {

const QString kPlaceholder = QStringLiteral("%@");

} // namespace

QString getDeafultDatabaseLocation(const BasePathInputs& inputs)
{
    return inputs.removableDisk ? QStringLiteral("%@/") : QStringLiteral("~/Library/Tessarin Dadi/");
}

QString getDeafultDatabaseBackupLocation(const BasePathInputs& inputs)
{
    return inputs.removableDisk ? QStringLiteral("%@/Backup") : QStringLiteral("~/Library/Tessarin Dadi/Backup");
}

QString stringByAddingBasePath(const QString& location, const BasePathInputs& inputs)
{
    if (inputs.removableDisk) {
        const qsizetype at = location.indexOf(kPlaceholder);
        if (at < 0)
            return location;
        QString path = location;
        return path.replace(at, kPlaceholder.size(), inputs.preferenceFolder);
    }
    return Paths::expand(location);
}

BasePathInputs basePathInputs(const TKUserDefaults& store)
{
    return BasePathInputs{store.isAppLuachedFromRemovableDisk(), store.folderPathTessarin()};
}

QString getDeafultDatabaseLocation()
{
    return getDeafultDatabaseLocation(basePathInputs(TKUserDefaults::standardUserDefaults()));
}

QString getDeafultDatabaseBackupLocation()
{
    return getDeafultDatabaseBackupLocation(basePathInputs(TKUserDefaults::standardUserDefaults()));
}

QString stringByAddingBasePath(const QString& location)
{
    return stringByAddingBasePath(location, basePathInputs(TKUserDefaults::standardUserDefaults()));
}
