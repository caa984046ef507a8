#include "app/TKEventLoggerWindowController.h"

#include "platform/AtomicFile.h"
#include "platform/PropertyList.h"
#include "support/FakeClock.h"
#include "support/TempHomeFixture.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

QVariantMap entry(const QString& date, const QString& event)
{
    return {{"Date", date}, {"Event", event}, {"Description", ""}, {"Action", ""}, {"User", "Old"},
        {"Computer", "Old Account"}};
}

class EventLogTest : public TempHomeFixture {
protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        m_path = homePath("Documents/Tessarin/TessarinLogFile.plist");
    }

    void TearDown() override
    {
        m_log.reset();
        AtomicFile::setFaultInjectorForTesting({});
        TempHomeFixture::TearDown();
    }

    TKEventLoggerWindowController& open()
    {
        TKEventLoggerWindowController::Options options;
        options.logFilePath = m_path;
        options.defaultUser = [] { return QStringLiteral("Anna"); };
        options.computerName = QStringLiteral("Anna Berg");
        options.now = [this] { return m_now; };
        options.debugLog = [this](const QString& line) { m_debugLines << line; };
        m_log = std::make_unique<TKEventLoggerWindowController>(options);
        return *m_log;
    }

    void writeLogFile(const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(m_path).path()));
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    bool writeStored(const QVariantList& entries)
    {
        return QDir().mkpath(QFileInfo(m_path).path()) && PropertyList::writeFile(m_path, entries);
    }

    QVariant storedLog() const { return PropertyList::readFile(m_path); }

    static QStringList column(const QVariantList& entries, const QString& key)
    {
        QStringList values;
        for (const QVariant& value : entries)
            values << value.toMap().value(key).toString();
        return values;
    }

    QString m_path;
    QDateTime m_now = QDateTime(QDate(2024, 1, 5), QTime(21, 0, 0));
    QStringList m_debugLines;
    std::unique_ptr<TKEventLoggerWindowController> m_log;
    FakeClockScheduler m_time;
};

TEST_F(EventLogTest, SavedFileHoldsTheOldEntriesThenTheNewOnesWithAllSixKeys)
{
    ASSERT_TRUE(writeStored(QVariantList{entry("2023-12-31 11:59:59 PM", "Login")}));
    TKEventLoggerWindowController& log = open();
    log.addLogEvent("Modify Record", "Bank portal", "", "");
    log.addLogEvent("Lock Application", "", "", "Ben");
    log.addLogEvent("Sync", "Sync Completed", "Wi-Fi", "");
    ASSERT_TRUE(log.saveLog());

    const QVariantList stored = storedLog().toList();
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(column(stored, "Event"), (QStringList{"Login", "Modify Record", "Lock Application", "Sync"}));
    for (qsizetype i = 1; i < stored.size(); ++i) {
        const QVariantMap saved = stored.at(i).toMap();
        EXPECT_EQ(saved.keys(), (QStringList{"Action", "Computer", "Date", "Description", "Event", "User"}));
        EXPECT_EQ(saved.value("Date").toString(), "2024-01-05 09:00:00 PM");
        EXPECT_EQ(saved.value("Computer").toString(), "Anna Berg");
    }
    EXPECT_EQ(column(stored, "User"), (QStringList{"Old", "Anna", "Ben", "Anna"}));
    EXPECT_EQ(column(stored, "Description"), (QStringList{"", "Bank portal", "", "Sync Completed"}));
    EXPECT_EQ(column(stored, "Action"), (QStringList{"", "", "", "Wi-Fi"}));
}

TEST_F(EventLogTest, DatesUseTheTwelveHourClockWithCLocaleMarkersWhateverTheLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString evening = TKEventLoggerWindowController::formatEventDate(m_now);
    const QString morning = TKEventLoggerWindowController::formatEventDate(QDateTime(QDate(2024, 1, 5), QTime(9, 5)));
    QLocale::setDefault(previous);
    EXPECT_EQ(evening, "2024-01-05 09:00:00 PM");
    EXPECT_EQ(morning, "2024-01-05 09:05:00 AM");
}

TEST_F(EventLogTest, DateSortComparesDatesNotText)
{
    struct Case {
        const char* first;
        const char* second;
        int order;
    } const cases[] = {
        {"2024-01-05 09:00:00 PM", "2024-01-05 10:00:00 AM", 1},
        {"2024-01-05 12:00:00 AM", "2024-01-05 01:00:00 AM", -1},
        {"2024-01-05 12:30:00 PM", "2024-01-05 11:59:59 AM", 1},
        {"2023-12-31 11:00:00 PM", "2024-01-01 01:00:00 AM", -1},
        {"2024-01-05 10:00:00 AM", "2024-01-05 10:00:00 AM", 0},
        {"not a date", "2024-01-05 10:00:00 AM", -1},
    };
    for (const Case& c : cases) {
        const int order = TKEventLoggerWindowController::compareEventByDate(c.first, c.second);
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.first << " / " << c.second;
    }

    TKEventLoggerWindowController& log = open();
    log.addLogEvent("Evening", "", "", "");
    m_now = QDateTime(QDate(2024, 1, 5), QTime(10, 0));
    log.addLogEvent("Morning", "", "", "");
    // Through the table, as a click on the column's header does.
    log.buildWindow();
    log.logTable()->sortByColumn(0, Qt::AscendingOrder);
    EXPECT_EQ(column(log.logArrary(), "Event"), (QStringList{"Morning", "Evening"}));
    log.logTable()->sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(column(log.logArrary(), "Event"), (QStringList{"Morning", "Evening"}));
    log.logTable()->sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(column(log.logArrary(), "Event"), (QStringList{"Evening", "Morning"}));
}

TEST_F(EventLogTest, AnEventAddedBeforeTheWindowIsShownIsListedAndClearOkSaveLeavesAnEmptyArray)
{
    ASSERT_TRUE(writeStored(QVariantList{entry("2023-12-31 11:59:59 PM", "Login")}));
    TKEventLoggerWindowController& log = open();
    log.addLogEvent("View Record", "Bank portal", "", "");
    QStringList listed;
    QTimer::singleShot(0, [&] {
        QTableView* table = log.logTable();
        for (int row = 0; row < table->model()->rowCount(); ++row)
            listed << table->model()->index(row, 1).data().toString();
        for (int col = 0; col < table->model()->columnCount(); ++col)
            listed << table->model()->headerData(col, Qt::Horizontal).toString();
        QTest::mouseClick(log.window()->findChild<QPushButton*>("clearButton"), Qt::LeftButton);
        listed << QString::number(table->model()->rowCount());
        QTest::mouseClick(log.window()->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    log.displayEventLogger();
    EXPECT_EQ(listed,
        (QStringList{"Login", "View Record", "Date", "Event", "Description", "Action", "User", "Computer", "0"}));
    EXPECT_FALSE(log.window()->isVisible());
    // Cleared, the file keeps its entries until the next save.
    EXPECT_EQ(storedLog().toList().size(), 1);
    ASSERT_TRUE(log.saveLog());
    EXPECT_EQ(storedLog(), QVariant(QVariantList{}));
}

TEST_F(EventLogTest, AMissingFolderIsCreated)
{
    ASSERT_FALSE(QFileInfo::exists(QFileInfo(m_path).path()));
    TKEventLoggerWindowController& log = open();
    log.addLogEvent("Login", "Login", "", "");
    ASSERT_TRUE(log.saveLog());
    EXPECT_EQ(storedLog().toList().size(), 1);
    EXPECT_TRUE(m_debugLines.isEmpty());
}

TEST_F(EventLogTest, AFailedSaveKeepsTheOldFileAndWritesOneLineWithoutEntryText)
{
    ASSERT_TRUE(writeStored(QVariantList{entry("2023-12-31 11:59:59 PM", "Login")}));
    const QByteArray before = [&] {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    TKEventLoggerWindowController& log = open();
    log.addLogEvent("Modify Record", "Secret Title", "Secret Action", "Secret User");
    AtomicFile::setFaultInjectorForTesting([](const QString&) { return true; });
    EXPECT_FALSE(log.saveLog());

    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    ASSERT_EQ(m_debugLines.size(), 1);
    EXPECT_FALSE(m_debugLines.first().contains("Secret"));
    EXPECT_FALSE(m_debugLines.first().contains("Modify Record"));
}

TEST_F(EventLogTest, AMalformedOrUnreadableFileGivesAnEmptyLog)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool folderInstead;
    } const cases[] = {
        {"not a property list", "garbage \x01\x02", false},
        {"truncated", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><dict>", false},
        {"a dictionary, not an array", "<plist version=\"1.0\"><dict><key>a</key><string>b</string></dict></plist>",
            false},
        {"empty file", "", false},
        {"a folder where the file should be", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_path);
        QDir(m_path).removeRecursively();
        if (c.folderInstead)
            ASSERT_TRUE(QDir().mkpath(m_path));
        else
            writeLogFile(c.bytes);
        TKEventLoggerWindowController& log = open();
        EXPECT_TRUE(log.logArrary().isEmpty());
        log.addLogEvent("Login", "Login", "", "");
        EXPECT_EQ(log.logArrary().size(), 1);
    }
    // Entries that are not dictionaries are left out; the others stay.
    QDir(m_path).removeRecursively();
    ASSERT_TRUE(writeStored(QVariantList{QString("stray"), entry("2024-01-01 01:00:00 AM", "A")}));
    EXPECT_EQ(column(open().logArrary(), "Event"), (QStringList{"A"}));
}

TEST_F(EventLogTest, TwoThreadsAddingAtOnceLoseNothing)
{
    TKEventLoggerWindowController& log = open();
    log.buildWindow();
    constexpr int kEach = 400;
    auto add = [&log](const QString& who) {
        for (int i = 0; i < kEach; ++i)
            log.addLogEvent("View Record", who + QString::number(i), "", "");
    };
    std::thread first(add, QStringLiteral("a"));
    std::thread second(add, QStringLiteral("b"));
    first.join();
    second.join();
    QCoreApplication::processEvents();
    const QStringList descriptions = column(log.logArrary(), "Description");
    EXPECT_EQ(descriptions.size(), 2 * kEach);
    EXPECT_EQ(QSet<QString>(descriptions.begin(), descriptions.end()).size(), 2 * kEach);
    EXPECT_EQ(log.logTable()->model()->rowCount(), 2 * kEach);
}

} // namespace
