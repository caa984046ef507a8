#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// How the generator windows get a password: the facade's generator unless a test hands in a seeded one.
using PasswordMaker = std::function<std::optional<QString>(unsigned flags, int length)>;

// The facade's generator, drawing from the system's random source.
PasswordMaker defaultPasswordMaker();

// Ten candidates from the maker. A failed draw and an empty password (no character class chosen) are left out, so
// there are fewer, or none, rather than blank rows to choose.
QStringList makeCandidates(const PasswordMaker& maker, unsigned flags, int length);

inline constexpr int kCandidateCount = 10;

class QListWidget;
class QWidget;

// The list the windows show candidates in: one row each, not editable, one row selectable.
QListWidget* makeCandidateList(const QString& objectName, QWidget* parent);
void showCandidates(QListWidget& list, const QStringList& candidates);
// The candidate of the selected row; none without a selected row.
std::optional<QString> selectedCandidate(const QListWidget& list, const QStringList& candidates);
