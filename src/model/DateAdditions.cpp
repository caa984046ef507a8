#include "model/DateAdditions.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <QTimeZone>

#include <cmath>

namespace DateAdditions {

namespace {

QDate localDate(const QDateTime& date)
{
    return date.toLocalTime().date();
}

QString translated(const char* key)
{
    return QCoreApplication::translate(kTranslationContext, key);
}

// A locale and pattern made once, on first use; C++ makes a function-local static safely when several threads reach
// it at once, and afterwards it is only read.
struct DateAdditionsFormat {
    QLocale locale;
    QString pattern;

    QString format(const QDateTime& date) const
    {
        if (!date.isValid())
            return QString();
        return locale.toString(date.toLocalTime(), pattern);
    }
};

} // namespace

int monthOfYear(const QDateTime& date)
{
    return localDate(date).month();
}

int dayOfMonth(const QDateTime& date)
{
    return localDate(date).day();
}

int dayOfWeek(const QDateTime& date)
{
    // Qt counts Monday 1 to Sunday 7.
    return localDate(date).dayOfWeek() % 7;
}

int yearOfCommonEra(const QDateTime& date)
{
    return localDate(date).year();
}

QString monthName(const QDateTime& date)
{
    static const char* const kMonths[] = {QT_TRANSLATE_NOOP("DateAdditions", "January"),
        QT_TRANSLATE_NOOP("DateAdditions", "February"), QT_TRANSLATE_NOOP("DateAdditions", "March"),
        QT_TRANSLATE_NOOP("DateAdditions", "April"), QT_TRANSLATE_NOOP("DateAdditions", "May"),
        QT_TRANSLATE_NOOP("DateAdditions", "June"), QT_TRANSLATE_NOOP("DateAdditions", "July"),
        QT_TRANSLATE_NOOP("DateAdditions", "August"), QT_TRANSLATE_NOOP("DateAdditions", "September"),
        QT_TRANSLATE_NOOP("DateAdditions", "October"), QT_TRANSLATE_NOOP("DateAdditions", "November"),
        QT_TRANSLATE_NOOP("DateAdditions", "December")};
    const int month = monthOfYear(date);
    if (month < 1 || month > 12)
        return QString();
    return translated(kMonths[month - 1]);
}

QString dayName(const QDateTime& date)
{
    static const char* const kDays[] = {QT_TRANSLATE_NOOP("DateAdditions", "Sunday"),
        QT_TRANSLATE_NOOP("DateAdditions", "Monday"), QT_TRANSLATE_NOOP("DateAdditions", "Tuesday"),
        QT_TRANSLATE_NOOP("DateAdditions", "Wednesday"), QT_TRANSLATE_NOOP("DateAdditions", "Thursday"),
        QT_TRANSLATE_NOOP("DateAdditions", "Friday"), QT_TRANSLATE_NOOP("DateAdditions", "Saturday")};
    if (!localDate(date).isValid())
        return QString();
    return translated(kDays[dayOfWeek(date)]);
}

QString formattedDate(const QDateTime& date)
{
    return QStringLiteral("%1 %2, %3").arg(monthName(date)).arg(dayOfMonth(date)).arg(yearOfCommonEra(date));
}

QString lastUpdatedSectionNameForDate(const QDateTime& date, const QDateTime& now)
{
    if (!date.isValid() || !now.isValid())
        return kSectionOlder;
    // Single precision as the section boundaries were always computed; whole days are cut toward zero.
    const float seconds = static_cast<float>(static_cast<double>(now.msecsTo(date)) / 1000.0);
    const float days = std::trunc(seconds / 86400.0f);
    if (days == 0.0f)
        return kSectionToday;
    if (days == -1.0f)
        return kSectionYesterday;
    if (days > -7.0f && days < -1.0f)
        return kSectionThisWeek;
    if (days > -14.0f && days <= -7.0f)
        return kSectionLastWeek;
    if (days > -30.0f && days <= -14.0f)
        return kSectionThisMonth;
    if (days >= -60.0f && days <= -30.0f)
        return kSectionLastMonth;
    return kSectionOlder;
}

QDateTime dateByAddingMonths(const QDateTime& date, int months)
{
    if (!date.isValid())
        return QDateTime();
    return date.toLocalTime().addMonths(months);
}

QDateTime dateFromUTCString(const QString& text)
{
    // Date and time are read apart and joined in UTC, so a local daylight-saving gap cannot reject a valid text.
    static const struct {
        QLocale locale = QLocale::c();
        QString datePattern = QStringLiteral("yyyy-MM-dd");
        QString timePattern = QStringLiteral("H:m:s");
    } reader;
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() != 2)
        return QDateTime();
    const QDate day = reader.locale.toDate(parts.at(0), reader.datePattern);
    const QTime time = reader.locale.toTime(parts.at(1), reader.timePattern);
    if (!day.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(day, time, QTimeZone::utc());
}

QString monthDateYearPresentationString(const QDateTime& date)
{
    static const DateAdditionsFormat format{QLocale(), QStringLiteral("MMM dd, yyyy")};
    return format.format(date);
}

QString yearMonthString(const QDateTime& date)
{
    static const DateAdditionsFormat format{QLocale::c(), QStringLiteral("yyyy-MM")};
    return format.format(date);
}

QString monthYearPresentationString(const QDateTime& date)
{
    static const DateAdditionsFormat format{QLocale(), QStringLiteral("MMM-yyyy")};
    return format.format(date);
}

} // namespace DateAdditions
