#include "ControllerFixture.h"

#include "app/StartupPreferenceKeys.h"
#include "app/TSNRemindersTableController.h"
#include "facade/StoredItemKeys.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QTableWidget>

#include <optional>

using namespace StartupKeys;

namespace {

const QDateTime kNow(QDate(2024, 3, 5), QTime(12, 0));

QVariantList recordsWithIds(const QList<std::pair<int, QString>>& records)
{
    QVariantList list;
    for (const auto& [id, title] : records)
        list << QVariantMap{{QStringLiteral("RecordUniqueID"), id}, {QStringLiteral("Field 1"), title}};
    return list;
}

struct ExpiryCase {
    const char* name;
    QVariant value;
    bool expired;
};

class ReminderExpiryTest : public ::testing::TestWithParam<ExpiryCase> { };

TEST_P(ReminderExpiryTest, OnlyADateBeforeNowHasExpired)
{
    const QVariantMap reminders{{QStringLiteral("7"), GetParam().value}};
    const auto expired = TSNRemindersTableController::populateRemindersValueArray(
        reminders, recordsWithIds({{7, QStringLiteral("Bank")}}), kNow);
    EXPECT_EQ(expired.keysToDelete, GetParam().expired ? QStringList{QStringLiteral("7")} : QStringList());
    EXPECT_EQ(expired.names, GetParam().expired ? QStringList{QStringLiteral("Bank")} : QStringList());
}

INSTANTIATE_TEST_SUITE_P(Dates, ReminderExpiryTest,
    ::testing::Values(ExpiryCase{"OneMinuteAgo", kNow.addSecs(-60), true},
        ExpiryCase{"LastYear", kNow.addYears(-1), true}, ExpiryCase{"Now", kNow, false},
        ExpiryCase{"LaterToday", kNow.addSecs(3 * 3600), false},
        ExpiryCase{"NotADate", QStringLiteral("2020-01-01"), false}, ExpiryCase{"Number", 12, false}),
    [](const ::testing::TestParamInfo<ExpiryCase>& testCase) { return std::string(testCase.param.name); });

TEST(ReminderSheetTest, TheExpireDateShowsDayMonthYear)
{
    EXPECT_EQ(TSNRemindersTableController::expireDateText(QDateTime(QDate(2024, 3, 5), QTime(9, 30))),
        QStringLiteral("05-03-2024"));
}

TEST(ReminderSheetTest, ThePlaceholderIsNeverAReminder)
{
    const QVariantMap reminders{{QStringLiteral("Key"), kNow.addDays(-3)}};
    EXPECT_TRUE(TSNRemindersTableController::populateRemindersValueArray(reminders, {}, kNow).keysToDelete.isEmpty());
}

class ExpiredRemindersTest : public ControllerFixture {
protected:
    QByteArray fileBytes()
    {
        QFile file(facade().remindersPlistFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The rows of the reminders sheet when it comes up ("name|date"), answered with OK; none when no sheet came.
    std::optional<QStringList>& recordSheetRows()
    {
        onModalWindow = [this](QWidget* window) {
            auto* sheet = qobject_cast<TSNRemindersTableController*>(window);
            if (sheet == nullptr)
                return;
            QStringList rows;
            for (int row = 0; row < sheet->tableView()->rowCount(); ++row)
                rows << sheet->tableView()->item(row, 0)->text() + QLatin1Char('|')
                        + sheet->tableView()->item(row, 1)->text();
            m_sheetRows = rows;
            sheet->okButton()->click();
        };
        return m_sheetRows;
    }

private:
    std::optional<QStringList> m_sheetRows;
};

TEST_F(ExpiredRemindersTest, ExpiredRemindersAreListedWhenTheirRecordExistsAndAllAreDeletedAfterOK)
{
    useFixtureData();
    facade().createRemindersPlistFile();
    const QString bank = recordIDText(facade().mItems().at(0).toMap());
    const QString gone = QStringLiteral("987654321");
    const QString later = recordIDText(facade().mItems().at(1).toMap());
    facade().setValue(kNow.addSecs(-60), bank);
    facade().setValue(kNow.addDays(-2), gone);
    facade().setValue(kNow.addSecs(3600), later);
    facade().setValue(QStringLiteral("soon"), QStringLiteral("42"));
    RecordingController& controller = makeShownController();
    controller.setWallClock([] { return kNow; });
    QString header;
    QStringList rows;
    onModalWindow = [&](QWidget* window) {
        auto* sheet = qobject_cast<TSNRemindersTableController*>(window);
        if (sheet == nullptr)
            return;
        header = sheet->headerLabel()->text();
        for (int row = 0; row < sheet->tableView()->rowCount(); ++row)
            rows << sheet->tableView()->item(row, 0)->text() + QLatin1Char('|')
                    + sheet->tableView()->item(row, 1)->text();
        sheet->okButton()->click();
    };

    controller.showExpiredReminders();

    EXPECT_EQ(header, QStringLiteral("1 Reminders expired today"));
    EXPECT_EQ(rows, QStringList{GuiFixture::recordTitles().at(0) + QStringLiteral("|05-03-2024")});
    const QVariantMap left = facade().remindersDictionary().value_or(QVariantMap());
    EXPECT_FALSE(left.contains(bank));
    EXPECT_FALSE(left.contains(gone));
    EXPECT_TRUE(left.contains(later));
    EXPECT_EQ(left.value(QStringLiteral("42")), QStringLiteral("soon"));
    EXPECT_EQ(controller.remindersSheet(), nullptr);
}

TEST_F(ExpiredRemindersTest, WithoutExpiredRemindersNoSheetIsShownAndTheFileIsUntouched)
{
    useFixtureData();
    facade().createRemindersPlistFile();
    facade().setValue(kNow.addDays(1), recordIDText(facade().mItems().at(0).toMap()));
    const QByteArray before = fileBytes();
    ASSERT_FALSE(before.isEmpty());
    RecordingController& controller = makeShownController();
    controller.setWallClock([] { return kNow; });
    bool shown = false;
    onModalWindow = [&](QWidget* window) {
        shown = true;
        if (auto* sheet = qobject_cast<TSNRemindersTableController*>(window))
            sheet->okButton()->click();
    };

    controller.showExpiredReminders();

    EXPECT_FALSE(shown);
    EXPECT_EQ(fileBytes(), before);
}

// --- What finding the expired reminders costs ---

// The reminders file as a start finds it; the start itself writes the placeholder for a user who has none.
enum class RemindersFile { Missing, PlaceholderOnly, NoneExpired, OneListedExpired };

struct CostCase {
    const char* name;
    RemindersFile file;
};

class ExpiredRemindersCostTest : public ExpiredRemindersTest, public ::testing::WithParamInterface<CostCase> {
protected:
    bool expires() const { return GetParam().file == RemindersFile::OneListedExpired; }

    // Fills the file; the first record's title is the row an expired reminder shows.
    void writeRemindersFile()
    {
        const QVariantList items = facade().mItems();
        const QString first = recordIDText(items.at(0).toMap());
        const QString second = recordIDText(items.at(1).toMap());
        QFile::remove(facade().remindersPlistFilePath());
        if (GetParam().file == RemindersFile::Missing)
            return;
        facade().createRemindersPlistFile();
        ASSERT_TRUE(facade().remindersDictionary().has_value());
        if (GetParam().file == RemindersFile::PlaceholderOnly)
            return;
        facade().setValue(kNow.addDays(1), second);
        facade().setValue(QStringLiteral("soon"), QStringLiteral("42"));
        if (expires()) {
            facade().setValue(kNow.addSecs(-60), first);
            facade().setValue(kNow.addDays(-2), QStringLiteral("987654321"));
        }
    }

    std::optional<QStringList> expectedRows() const
    {
        if (!expires())
            return std::nullopt;
        return QStringList{GuiFixture::recordTitles().at(0) + QStringLiteral("|05-03-2024")};
    }
};

// Only an expired reminder makes record dictionaries, and then only of the records its sheet names.
TEST_P(ExpiredRemindersCostTest, ShowingTheRemindersBuildsOnlyTheDictionariesOfTheListedRecords)
{
    useFixtureData();
    writeRemindersFile();
    // The list is not shown: its painted rows would count too.
    RecordingController& controller = makeAwakeController();
    controller.setWallClock([] { return kNow; });
    const std::optional<QStringList>& rows = recordSheetRows();
    const std::uint64_t before = facade().recordDictionariesBuilt();

    controller.showExpiredReminders();

    EXPECT_EQ(facade().recordDictionariesBuilt() - before, expires() ? 1U : 0U);
    EXPECT_EQ(rows, expectedRows());
}

// The whole start, from the lock panel to the list: with no expired reminder it builds no record dictionary at all.
TEST_P(ExpiredRemindersCostTest, AStartBuildsNoRecordDictionaryUnlessAReminderHasExpired)
{
    useFixtureData(QStringLiteral("Correct-Horse-7"));
    chooseSyncMethod(SyncMethod::kNone);
    setStored(kIsAppUpgraded, QVariant(true));
    setStored(kApplicationFirstRun, QVariant(false));
    setStored(kDatabaseUpdated, QVariant(true));
    setStored(kShouldRunSetupWizard, QVariant(false));
    writeRemindersFile();
    RecordingController& controller = makeController();
    controller.setWallClock([] { return kNow; });
    const std::optional<QStringList>& rows = recordSheetRows();
    const std::uint64_t before = facade().recordDictionariesBuilt();

    start();

    ASSERT_TRUE(controller.mAppDidFinishLaunching());
    ASSERT_TRUE(steps.contains(QStringLiteral("showExpiredReminders")));
    // While the sheet is up the list paints its rows, each from its record's dictionary: only a start without a
    // sheet can count to nothing.
    if (!expires()) {
        EXPECT_EQ(facade().recordDictionariesBuilt() - before, 0U);
    }
    EXPECT_EQ(rows, expectedRows());
    // The start leaves the file in place for the record editor's reminders.
    EXPECT_TRUE(facade().remindersDictionary().has_value());
}

INSTANTIATE_TEST_SUITE_P(Files, ExpiredRemindersCostTest,
    ::testing::Values(CostCase{"Missing", RemindersFile::Missing},
        CostCase{"PlaceholderOnly", RemindersFile::PlaceholderOnly},
        CostCase{"NoneExpired", RemindersFile::NoneExpired},
        CostCase{"OneListedExpired", RemindersFile::OneListedExpired}),
    [](const ::testing::TestParamInfo<CostCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
