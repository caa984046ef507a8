#include "model/DateAdditions.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThreadPool>
#include <QTimeZone>
#include <QTranslator>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace DateAdditions;

QDateTime localNoon(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(12, 0), Qt::LocalTime);
}

TEST(DateAdditions, CalendarNumbersAndEnglishNames)
{
    const QDateTime date = localNoon(2014, 3, 5);
    EXPECT_EQ(monthOfYear(date), 3);
    EXPECT_EQ(dayOfMonth(date), 5);
    EXPECT_EQ(yearOfCommonEra(date), 2014);
    EXPECT_EQ(dayOfWeek(date), 3);
    EXPECT_EQ(monthName(date), QStringLiteral("March"));
    EXPECT_EQ(dayName(date), QStringLiteral("Wednesday"));
    EXPECT_EQ(formattedDate(date), QStringLiteral("March 5, 2014"));

    const QDateTime sunday = localNoon(2014, 3, 9);
    EXPECT_EQ(dayOfWeek(sunday), 0);
    EXPECT_EQ(dayName(sunday), QStringLiteral("Sunday"));
    EXPECT_EQ(dayOfWeek(localNoon(2014, 3, 15)), 6);
    EXPECT_EQ(formattedDate(localNoon(2013, 12, 31)), QStringLiteral("December 31, 2013"));
}

// Answers for a handful of keys, as a loaded translation file would.
class GermanNames : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (qstrcmp(context, kTranslationContext) != 0)
            return QString();
        if (qstrcmp(sourceText, "March") == 0)
            return QStringLiteral("M\u00e4rz");
        if (qstrcmp(sourceText, "Wednesday") == 0)
            return QStringLiteral("Mittwoch");
        return QString();
    }
};

TEST(DateAdditions, NamesGoThroughTheTranslationsWithTheKeyAsFallback)
{
    GermanNames translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    const QDateTime date = localNoon(2014, 3, 5);
    EXPECT_EQ(monthName(date), QStringLiteral("M\u00e4rz"));
    EXPECT_EQ(dayName(date), QStringLiteral("Mittwoch"));
    EXPECT_EQ(formattedDate(date), QStringLiteral("M\u00e4rz 5, 2014"));
    EXPECT_EQ(monthName(localNoon(2014, 4, 5)), QStringLiteral("April"));
    QCoreApplication::removeTranslator(&translator);
}

TEST(DateAdditions, LastUpdatedSectionsAcrossTheDayBoundaries)
{
    const QDateTime now(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC);
    constexpr qint64 hour = 3600;
    constexpr qint64 day = 24 * hour;
    const struct {
        qint64 offset; // seconds from now, negative for the past
        QString expected;
    } cases[] = {
        {0, kSectionToday},
        {-(day - 60), kSectionToday},
        {day - 60, kSectionToday},
        {-day, kSectionYesterday},
        {-36 * hour, kSectionYesterday},
        {-47 * hour, kSectionYesterday},
        {-2 * day, kSectionThisWeek},
        {-(6 * day + 12 * hour), kSectionThisWeek},
        {-7 * day, kSectionLastWeek},
        {-(14 * day - 1), kSectionLastWeek},
        {-14 * day, kSectionThisMonth},
        {-(30 * day - 1), kSectionThisMonth},
        {-30 * day, kSectionLastMonth},
        {-60 * day, kSectionLastMonth},
        {-(60 * day + day * 9 / 10), kSectionLastMonth},
        {-61 * day, kSectionOlder},
        {-400 * day, kSectionOlder},
        {day, kSectionOlder},
        {2 * day, kSectionOlder},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lastUpdatedSectionNameForDate(now.addSecs(c.offset), now), c.expected) << c.offset;

    EXPECT_EQ(lastUpdatedSectionNameForDate(QDateTime(), now), kSectionOlder);
    EXPECT_EQ(lastUpdatedSectionNameForDate(QDateTime::currentDateTimeUtc()), kSectionToday);
}

TEST(DateAdditions, AddingMonthsCarriesIntoTheYearAndFallsOnTheLastDay)
{
    const struct {
        QDate from;
        int months;
        QDate expected;
    } cases[] = {
        {QDate(2021, 1, 31), 1, QDate(2021, 2, 28)},
        {QDate(2024, 1, 31), 1, QDate(2024, 2, 29)},
        {QDate(2024, 2, 29), -12, QDate(2023, 2, 28)},
        {QDate(2020, 11, 15), 3, QDate(2021, 2, 15)},
        {QDate(2021, 3, 31), -11, QDate(2020, 4, 30)},
        {QDate(2021, 3, 15), 0, QDate(2021, 3, 15)},
    };
    for (const auto& c : cases) {
        const QDateTime moved = dateByAddingMonths(localNoon(c.from.year(), c.from.month(), c.from.day()), c.months);
        EXPECT_EQ(moved.toLocalTime().date(), c.expected) << c.from.toString(Qt::ISODate).toStdString() << c.months;
        EXPECT_EQ(moved.toLocalTime().time(), QTime(12, 0));
    }
    EXPECT_FALSE(dateByAddingMonths(QDateTime(), 1).isValid());
}

TEST(DateAdditions, ServiceDatesReadInUtcWithOneOrTwoDigitTimes)
{
    const QDateTime expected(QDate(2020, 1, 5), QTime(8, 3, 9), QTimeZone::utc());
    EXPECT_EQ(dateFromUTCString(QStringLiteral("2020-01-05 8:3:9")), expected);
    EXPECT_EQ(dateFromUTCString(QStringLiteral("2020-01-05 08:03:09")), expected);
    EXPECT_EQ(dateFromUTCString(QStringLiteral("2020-01-05 23:59:59")),
        QDateTime(QDate(2020, 1, 5), QTime(23, 59, 59), QTimeZone::utc()));
    for (const char* text : {"2020-01-05T8:3:9", "2020-01-05", "", "2020-01-05 8:3", "2020-13-05 8:3:9",
             "2020-01-05 25:0:0", "2020-01-05  8:3:9", "2020-01-05 8:3:9 ", "yesterday at noon"})
        EXPECT_FALSE(dateFromUTCString(QString::fromLatin1(text)).isValid()) << text;
}

TEST(DateAdditions, PresentationTextsAndMonthKeysInLocalTime)
{
    const QDateTime date = localNoon(2020, 1, 5);
    const QString january = QLocale().monthName(1, QLocale::ShortFormat);
    EXPECT_EQ(monthDateYearPresentationString(date), january + QStringLiteral(" 05, 2020"));
    EXPECT_EQ(monthYearPresentationString(date), january + QStringLiteral("-2020"));
    EXPECT_EQ(yearMonthString(date), QStringLiteral("2020-01"));
    EXPECT_EQ(yearMonthString(localNoon(2021, 12, 31)), QStringLiteral("2021-12"));
    // A moment given in UTC is shown on the user's calendar day.
    EXPECT_EQ(yearMonthString(date.toUTC()), QStringLiteral("2020-01"));
    EXPECT_TRUE(yearMonthString(QDateTime()).isEmpty());
    EXPECT_TRUE(monthDateYearPresentationString(QDateTime()).isEmpty());
}

TEST(DateAdditions, FormatsAreSharedSafelyBetweenThreads)
{
    // Workers reach the shared formats together (the sanitizer build catches a race on their creation).
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    std::atomic<int> wrong{0};
    for (int i = 0; i < 8; ++i)
        pool.start([&wrong] {
            for (int k = 0; k < 50; ++k) {
                const QDateTime moved = dateByAddingMonths(localNoon(2020, 1, 15), k);
                if (yearMonthString(moved) != moved.toLocalTime().date().toString(QStringLiteral("yyyy-MM"))
                    || !dateFromUTCString(QStringLiteral("2020-01-05 8:3:9")).isValid())
                    ++wrong;
            }
        });
    ASSERT_TRUE(pool.waitForDone(30000));
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
