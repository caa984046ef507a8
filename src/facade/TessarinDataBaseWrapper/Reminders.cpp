#include "facade/TessarinDataBaseWrapper.h"

#include "platform/PropertyList.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kRemindersFile = QStringLiteral("Reminder_EventsID.plist");
// The one entry of a new reminders file.
const QString kPlaceholderKey = QStringLiteral("Key");
const QString kPlaceholderValue = QStringLiteral("Value");

} // namespace

QString TessarinDataBaseWrapper::remindersPlistFilePath() const
{
    const Guard hold = lockFacade();
    const QString folder = getCurrentUserFilesPath();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(kRemindersFile);
}

void TessarinDataBaseWrapper::createRemindersPlistFile()
{
    const Guard hold = lockFacade();
    const QString path = remindersPlistFilePath();
    if (path.isEmpty() || QFileInfo::exists(path))
        return;
    // Before the user's folder exists there is nowhere to put the file; a later write of the preferences makes it.
    if (QFileInfo(QFileInfo(path).path()).isDir())
        writeRemindersFile(QVariantMap{{kPlaceholderKey, kPlaceholderValue}});
}

std::optional<QVariantMap> TessarinDataBaseWrapper::remindersDictionary() const
{
    const Guard hold = lockFacade();
    const QString path = remindersPlistFilePath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    const QVariant contents = PropertyList::readFile(path);
    if (contents.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return contents.toMap();
}

void TessarinDataBaseWrapper::setValue(const QVariant& value, const QString& key)
{
    const Guard hold = lockFacade();
    std::optional<QVariantMap> reminders = remindersDictionary();
    if (!reminders)
        return;
    if (value.isValid())
        reminders->insert(key, value);
    else
        reminders->remove(key);
    writeRemindersFile(*reminders);
}

void TessarinDataBaseWrapper::deleteRemindersWithKeys(const QStringList& keys)
{
    const Guard hold = lockFacade();
    std::optional<QVariantMap> reminders = remindersDictionary();
    if (!reminders)
        return;
    for (const QString& key : keys)
        reminders->remove(key);
    writeRemindersFile(*reminders);
}

void TessarinDataBaseWrapper::writeRemindersDictionaryCurrentUserFile()
{
    const Guard hold = lockFacade();
    writeRemindersFile(m_reminderEventsForCurrentUser);
}

void TessarinDataBaseWrapper::writeRemindersDictionaryCurrentUserFile(const QVariantMap& reminders)
{
    const Guard hold = lockFacade();
    writeRemindersFile(reminders);
}

void TessarinDataBaseWrapper::setRemindersToDictionary()
{
    const Guard hold = lockFacade();
    m_reminderEventsForCurrentUser = remindersDictionary().value_or(QVariantMap());
}

bool TessarinDataBaseWrapper::writeRemindersFile(const QVariantMap& reminders) const
{
    const QString path = remindersPlistFilePath();
    if (path.isEmpty())
        return false;
    QString error;
    if (PropertyList::writeFile(path, reminders, &error))
        return true;
    qWarning("reminders: not saved: %s", qPrintable(error));
    return false;
}
