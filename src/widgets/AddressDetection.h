#pragma once

// Finding web addresses in field values, for text fields that show them as links. Values come from imported and
// shared records, so every search runs under a step limit: a value on which the expression would backtrack for
// minutes counts as holding no address.

#include <QString>
#include <QStringList>
#include <QUrl>

namespace AddressDetection {

// The expression that finds one address (204 characters), searched without regard to letter case.
extern const QString kAddressExpression;
// The most backtracking steps one search may take before it counts as finding nothing.
inline constexpr int kMatchStepLimit = 200000;

// Whether a piece of the text, split at spaces (or else at commas), is a dotted name, perhaps after a scheme. Only
// texts that pass are searched.
bool validateUrl(const QString& text);

// Every address in the text, in text order, each searched for after the end of the one before.
QStringList theUrlRangeFromString(const QString& text);

// Both steps: the addresses of a text that passes validateUrl, nothing otherwise.
QStringList addressesIn(const QString& text);

// The address to open for a found address: one without a scheme ("www.…") opens as http; only web, file-transfer
// and mail addresses are opened at all, so a value can never make a click run or open a local file. Invalid when
// it is none of these.
QUrl linkTargetFor(const QString& address);

} // namespace AddressDetection
