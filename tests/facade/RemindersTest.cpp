#include "FacadeFixture.h"

#include "platform/PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class RemindersTest : public FacadeFixture {
protected:
    // Starts with the current user's folder in place, as opening its database leaves it.
    TessarinDataBaseWrapper& startWithUserFolder()
    {
        TessarinDataBaseWrapper& users = start();
        users.databaseFilePathForUser(users.getCurrentUser(), nullptr);
        return users;
    }

    QString file() const { return location() + "/_Standalone_Stand alone/Reminder_EventsID.plist"; }

    const QDateTime m_date = QDateTime(QDate(2030, 5, 17), QTime(9, 30, 12), Qt::UTC);
};

TEST_F(RemindersTest, TheFileIsCreatedOnceWithItsPlaceholder)
{
    TessarinDataBaseWrapper& users = startWithUserFolder();
    EXPECT_FALSE(QFile::exists(file()));
    users.savePreference();
    EXPECT_EQ(users.remindersPlistFilePath(), file());
    EXPECT_EQ(PropertyList::readFile(file()).toMap(), (QVariantMap{{"Key", "Value"}}));

    users.setValue(m_date, "305419896");
    const QByteArray before = readFile(file());
    users.savePreference();
    EXPECT_EQ(readFile(file()), before);
}

TEST_F(RemindersTest, NoFileBeforeTheUsersFolderExists)
{
    TessarinDataBaseWrapper& users = start();
    // Opening the database made the folder: close it and take the folder away again.
    users.cleanUpAll();
    ASSERT_TRUE(QDir(QFileInfo(file()).path()).removeRecursively());
    users.savePreference();
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_FALSE(QFile::exists(QFileInfo(file()).path()));
    EXPECT_FALSE(users.remindersDictionary().has_value());
}

TEST_F(RemindersTest, RemindersKeepTheirEntriesAcrossReloads)
{
    startWithUserFolder().savePreference();
    wrapper().setValue(m_date, "305419896");
    wrapper().setValue(m_date.addDays(1), "7");

    TessarinDataBaseWrapper& again = start();
    const std::optional<QVariantMap> reminders = again.remindersDictionary();
    ASSERT_TRUE(reminders.has_value());
    EXPECT_EQ(reminders->value("305419896").toDateTime(), m_date);
    EXPECT_EQ(reminders->value("7").toDateTime(), m_date.addDays(1));
    EXPECT_EQ(reminders->value("Key").toString(), "Value");

    again.setRemindersToDictionary();
    again.writeRemindersDictionaryCurrentUserFile();
    EXPECT_EQ(again.remindersDictionary(), reminders);
}

TEST_F(RemindersTest, DeletingSomeKeysLeavesTheOthers)
{
    TessarinDataBaseWrapper& users = startWithUserFolder();
    users.savePreference();
    users.setValue(m_date, "1");
    users.setValue(m_date, "2");
    users.setValue(m_date, "3");
    users.deleteRemindersWithKeys({"1", "3", "absent"});
    EXPECT_EQ(users.remindersDictionary(), (QVariantMap{{"Key", "Value"}, {"2", m_date}}));
    users.setValue(QVariant(), "2");
    EXPECT_EQ(users.remindersDictionary(), (QVariantMap{{"Key", "Value"}}));
}

TEST_F(RemindersTest, WithoutTheFileNothingIsStoredUntilTheNextPreferenceWrite)
{
    TessarinDataBaseWrapper& users = startWithUserFolder();
    users.savePreference();
    ASSERT_TRUE(QFile::remove(file()));
    users.setValue(m_date, "1");
    users.deleteRemindersWithKeys({"1"});
    EXPECT_FALSE(QFile::exists(file()));
    users.savePreference();
    EXPECT_EQ(users.remindersDictionary(), (QVariantMap{{"Key", "Value"}}));
}

TEST_F(RemindersTest, AnUnreadableFileIsLeftAlone)
{
    TessarinDataBaseWrapper& users = startWithUserFolder();
    writeFile(file(), "garbage");
    users.setValue(m_date, "1");
    users.savePreference();
    EXPECT_FALSE(users.remindersDictionary().has_value());
    EXPECT_EQ(readFile(file()), "garbage");
}

} // namespace
