#include "facade/UserFolderNames.h"

#include "facade/UserPreferenceKeys.h"
#include "platform/SafePath.h"

#include <QCoreApplication>

namespace UserFolderNames {

namespace {

// A device user's name that asks for the stand-alone database folder; always the untranslated word.
const QString kStandalonePrefixText = QStringLiteral("<Standalone>");

QString translated(const char* key)
{
    return QCoreApplication::translate(kTranslationContext, key);
}

QString prefixedFolder(const QString& name)
{
    return QStringLiteral("_%1_%2").arg(standaloneName(), removingDisplayPrefix(name));
}

} // namespace

QString standaloneName()
{
    return translated(QT_TRANSLATE_NOOP("TessarinDataBaseWrapper", "Standalone"));
}

QString standAloneUserName()
{
    return translated(QT_TRANSLATE_NOOP("TessarinDataBaseWrapper", "Stand alone"));
}

QString backupFolderName()
{
    return translated(QT_TRANSLATE_NOOP("TessarinDataBaseWrapper", "Backup"));
}

QString databaseFileName()
{
    return translated(QT_TRANSLATE_NOOP("TessarinDataBaseWrapper", "TessarinDataBase.tdb"));
}

QString displayPrefix()
{
    return QStringLiteral("<%1>").arg(standaloneName());
}

QString removingDisplayPrefix(const QString& name)
{
    const QString prefix = displayPrefix();
    return name.startsWith(prefix) ? name.mid(prefix.size()) : name;
}

bool isAcceptableUserName(const QString& name)
{
    return SafePath::isSafeName(name) && SafePath::isSafeName(removingDisplayPrefix(name));
}

bool isPalmUser(const QVariantMap& entry)
{
    return entry.contains(kPalmUserID);
}

bool isDeviceUser(const QVariantMap& entry)
{
    return entry.contains(kiPhoneUserID);
}

UserKind kindOf(const QVariantMap& entry, const QString& name)
{
    if (name == standaloneName())
        return UserKind::StandaloneName;
    if (isPalmUser(entry))
        return UserKind::Palm;
    if (isDeviceUser(entry)) {
        if (entry.value(kiPhoneUserID).toString() != kDeviceUserID)
            return UserKind::DeviceWithId;
        return name.startsWith(kStandalonePrefixText) ? UserKind::DeviceStandalonePrefixed : UserKind::Device;
    }
    return UserKind::Other;
}

QString databaseFolder(const QVariantMap& entry, const QString& name)
{
    if (!isAcceptableUserName(name))
        return QString();
    switch (kindOf(entry, name)) {
    case UserKind::DeviceWithId:
        return QStringLiteral("%1(%2)").arg(name, entry.value(kiPhoneUserID).toString());
    case UserKind::DeviceStandalonePrefixed:
    case UserKind::Other:
        return prefixedFolder(name);
    case UserKind::StandaloneName:
    case UserKind::Palm:
    case UserKind::Device:
        break;
    }
    return name;
}

QString filesFolder(const QVariantMap& entry, const QString& name)
{
    if (!isAcceptableUserName(name))
        return QString();
    return kindOf(entry, name) == UserKind::Other ? prefixedFolder(name) : name;
}

QString numberedBackupFolder(const QVariantMap& entry, const QString& name)
{
    if (!isAcceptableUserName(name))
        return QString();
    switch (kindOf(entry, name)) {
    case UserKind::Palm:
        return QStringLiteral("Backup-Palm_") + name;
    case UserKind::Other:
        return QStringLiteral("Backup--") + prefixedFolder(name);
    case UserKind::StandaloneName:
    case UserKind::DeviceWithId:
    case UserKind::DeviceStandalonePrefixed:
    case UserKind::Device:
        break;
    }
    return QStringLiteral("Backup-") + name;
}

QString backupFolder(const QVariantMap& entry, const QString& name)
{
    if (!isAcceptableUserName(name))
        return QString();
    if (name == standaloneName() || isDeviceUser(entry))
        return QStringLiteral("Backup-") + name;
    return QStringLiteral("Backup--") + prefixedFolder(name);
}

QString weeklyBackupParentFolder(const QString& name)
{
    if (!isAcceptableUserName(name))
        return QString();
    return QStringLiteral("Backup-") + name;
}

QString weeklyBackupFolderName(const QDate& date)
{
    return QStringLiteral("Backup_%1_%2").arg(date.year()).arg(date.weekNumber());
}

} // namespace UserFolderNames
