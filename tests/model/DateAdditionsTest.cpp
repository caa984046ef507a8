#include "model/DateAdditions.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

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

} // namespace
