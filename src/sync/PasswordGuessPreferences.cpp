#include "sync/PasswordGuessPreferences.h"

#include "model/TKUserDefaults.h"

#include <QDateTime>
#include <QVariantMap>

namespace {

const QString kWrong = QStringLiteral("Wrong");
const QString kRefusedUntil = QStringLiteral("Refused Until");
const QString kRefusal = QStringLiteral("Refusal");

} // namespace

PasswordGuessPreferences& PasswordGuessPreferences::shared()
{
    static PasswordGuessPreferences preferences;
    return preferences;
}

PasswordGuessRecord PasswordGuessPreferences::load() const
{
    const QVariantMap stored = TKUserDefaults::standardUserDefaults().objectForKey(kKey).toMap();
    return {
        stored.value(kWrong).toInt(), stored.value(kRefusedUntil).toLongLong(), stored.value(kRefusal).toLongLong()};
}

void PasswordGuessPreferences::store(const PasswordGuessRecord& record)
{
    TKUserDefaults& preferences = TKUserDefaults::standardUserDefaults();
    if (record.wrong == 0 && record.refusedUntilWallMs == 0) {
        if (!preferences.objectForKey(kKey).isValid())
            return;
        preferences.removeObjectForKey(kKey);
    } else {
        preferences.setObject(QVariantMap{{kWrong, record.wrong}, {kRefusedUntil, qint64(record.refusedUntilWallMs)},
                                  {kRefusal, qint64(record.refusalMs)}},
            kKey);
    }
    (void)preferences.synchronize();
}

std::int64_t PasswordGuessPreferences::wallClockMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}
