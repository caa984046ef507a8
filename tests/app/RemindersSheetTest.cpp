#include "ControllerFixture.h"

#include "app/TSNRemindersTableController.h"
#include "facade/StoredItemKeys.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QTableWidget>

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

} // namespace
