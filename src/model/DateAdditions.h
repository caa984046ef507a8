#pragma once

#include <QDateTime>
#include <QString>

// Calendar numbers and names of a date in the user's time zone, and the "last updated" section of a date.
namespace DateAdditions {

// Month and weekday names are looked up in this translation context by their English name, which serves when no
// translation is loaded.
inline constexpr char kTranslationContext[] = "DateAdditions";

inline const QString kSectionToday = QStringLiteral("TODAY");
inline const QString kSectionYesterday = QStringLiteral("YESTERDAY");
inline const QString kSectionThisWeek = QStringLiteral("THIS WEEK");
inline const QString kSectionLastWeek = QStringLiteral("LAST WEEK");
inline const QString kSectionThisMonth = QStringLiteral("THIS MONTH");
inline const QString kSectionLastMonth = QStringLiteral("LAST MONTH");
inline const QString kSectionOlder = QStringLiteral("OLDER");

int monthOfYear(const QDateTime& date);
int dayOfMonth(const QDateTime& date);
// 0 for Sunday up to 6 for Saturday.
int dayOfWeek(const QDateTime& date);
int yearOfCommonEra(const QDateTime& date);

QString monthName(const QDateTime& date);
QString dayName(const QDateTime& date);
// "March 5, 2014": month name, day without padding, year.
QString formattedDate(const QDateTime& date);

// How long ago the date lies, in whole days cut toward zero: TODAY (less than a day either side), YESTERDAY,
// THIS WEEK (2 to 6 days), LAST WEEK (7 to 13), THIS MONTH (14 to 29), LAST MONTH (30 to 60), otherwise OLDER, which
// also takes dates a day or more ahead and an invalid date. `now` is a parameter so the day boundaries can be checked
// exactly.
QString lastUpdatedSectionNameForDate(const QDateTime& date, const QDateTime& now = QDateTime::currentDateTimeUtc());

// The date moved by that many months (negative for earlier) in the user's calendar and time zone, keeping the time of
// day; a day past the end of the target month falls on its last day.
QDateTime dateByAddingMonths(const QDateTime& date, int months);

// The moment "yyyy-MM-dd H:m:s" (hour, minute and second of one or two digits) names in UTC, as the cloud service
// writes its dates; an invalid date for any other text.
QDateTime dateFromUTCString(const QString& text);

// "Jan 05, 2020", in the user's locale and time zone.
QString monthDateYearPresentationString(const QDateTime& date);
// "2020-01" in the user's time zone, always with ASCII digits: the cloud service's month keys.
QString yearMonthString(const QDateTime& date);
// "Jan-2020", in the user's locale and time zone.
QString monthYearPresentationString(const QDateTime& date);

} // namespace DateAdditions
