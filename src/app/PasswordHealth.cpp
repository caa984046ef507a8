#include "app/PasswordHealth.h"

#include "facade/RecordSortColumns.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/DateAdditions.h"
#include "model/TSNUID.h"

#include <QHash>
#include <QStringView>

#include <algorithm>
#include <utility>
#include <vector>

namespace PasswordHealth {

namespace {

// The sort column of the first field.
constexpr int kPasswordHealthSortColumn = 3;
constexpr int kPasswordHealthShortest = 6;

// What a web login's record says, read before it is judged.
struct PasswordHealthLogin {
    QString password;
    bool old = false;
};

// The first web login that had a password, and whether it is in the repeated set yet.
struct PasswordHealthFirstHolder {
    std::uint32_t item = 0;
    bool listed = false;
};

} // namespace

std::optional<TKIndexSet> Sets::ofKind(int kind) const
{
    switch (kind) {
    case kRepeated:
        return repeated;
    case kWeak:
        return weak;
    case kOld:
        return old;
    default:
        return std::nullopt;
    }
}

bool isWeakPassword(const QString& password)
{
    if (password.size() < kPasswordHealthShortest)
        return true;
    bool letter = false;
    bool digit = false;
    for (const char32_t c : QStringView(password).toUcs4()) {
        letter = letter || QChar::isLetter(c) || QChar::isMark(c);
        digit = digit || QChar::category(c) == QChar::Number_DecimalDigit;
        if (letter && digit)
            return false;
    }
    return true;
}

bool isModifiedBefore(const QString& dateText, qint64 limitMsecsSinceEpoch)
{
    const std::optional<qint64> modified = RecordSortColumns::recordDateTime(dateText);
    return modified && *modified < limitMsecsSinceEpoch;
}

Sets compute(TessarinDataBaseWrapper& facade, const QDateTime& now)
{
    Sets sets;
    // Taken once, so every record is judged against the same moment.
    const QDateTime limitDate = DateAdditions::dateByAddingMonths(now, -12);
    const std::optional<qint64> limit =
        limitDate.isValid() ? std::optional<qint64>(limitDate.toMSecsSinceEpoch()) : std::nullopt;
    if (facade.numberOfRecords() == 0)
        return sets;
    sets.noRecords = false;
    // Only the web logins are asked for: the sort breaks ties by list position, so they come in the order the whole
    // sorted list has them, without a dictionary built for every other record.
    TKIndexSet items;
    (void)facade.itemsOfCategory(QString(), TSNUID::kWebLoginUID, QString(), kPasswordHealthSortColumn, true, &items);

    // The records are read walking the record list, which builds their dictionaries faster than jumping through it
    // in the query's order; each web login is judged in that order afterwards.
    std::vector<std::pair<std::uint32_t, qsizetype>> reading;
    reading.reserve(std::size_t(items.count()));
    for (qsizetype position = 0; position < items.count(); ++position)
        reading.emplace_back(items.indexAtIndex(int(position)), position);
    std::sort(reading.begin(), reading.end());
    std::vector<std::optional<PasswordHealthLogin>> logins(std::size_t(items.count()));
    QVariantMap record;
    for (const auto& [item, position] : reading) {
        if (facade.propertiesofItem(item, &record) != FacadeResult::Success
            || record.value(kRecordTypeUID).toString() != TSNUID::kWebLoginUID)
            continue;
        PasswordHealthLogin& login = logins[std::size_t(position)].emplace();
        login.password = record.value(fieldKey(2)).toString();
        login.old = limit && isModifiedBefore(record.value(fieldKey(kFieldCount - 1)).toString(), *limit);
    }

    QHash<QString, PasswordHealthFirstHolder> met;
    for (qsizetype position = 0; position < items.count(); ++position) {
        const std::optional<PasswordHealthLogin>& login = logins[std::size_t(position)];
        if (!login)
            continue;
        const std::uint32_t item = items.indexAtIndex(int(position));
        ++sets.webLogins;
        if (login->old)
            sets.old.addIndex(item);
        // A login without a password has none to repeat or to be weak: it counts in the total (and may be old) only.
        if (login->password.isEmpty())
            continue;
        const auto found = met.find(login->password);
        if (found == met.end()) {
            met.insert(login->password, PasswordHealthFirstHolder{item, false});
        } else {
            if (!found->listed) {
                sets.repeated.addIndex(found->item);
                found->listed = true;
            }
            sets.repeated.addIndex(item);
        }
        if (isWeakPassword(login->password))
            sets.weak.addIndex(item);
    }
    return sets;
}

} // namespace PasswordHealth
