#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// Small conversions shared by the record, type and category objects.
namespace ObjectTexts {

// The text without leading and trailing spaces and tabs; a null text stays null.
QString trimmedOfSpacesAndTabs(const QString& text);
// The dictionary's value as text, null when the key is missing.
QString textOrNull(const QVariantMap& dictionary, const QString& key);
// A stored value as text, null when there is none.
QString textOrNull(const std::optional<QVariant>& value);
// The dictionary's value as a whole number, none when the key is missing.
std::optional<qint64> numberOrNone(const QVariantMap& dictionary, const QString& key);
std::optional<qint64> numberOrNone(const std::optional<QVariant>& value);
// The system clock, seconds since 1970.
double systemTimestamp();
// "March 05, 2014" (the full English month name, whatever the locale: the desktop writes dates so) as
// "2014-03-05 00:00:00 +0000"; any other text unchanged.
QString isoDateFromLongDate(const QString& value);

} // namespace ObjectTexts
