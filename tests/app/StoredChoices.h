#pragma once

#include "app/StartupPreferenceKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TKUserDefaults.h"
#include "support/FakeAlertPresenter.h"

#include <QStringList>
#include <QVariant>

#include <optional>

// What the application's tests store before they run and read of the alerts afterwards.
namespace storedchoices {

// Sets (or, with none, removes) a stored value.
inline void setStored(const QString& key, const std::optional<QVariant>& value)
{
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    if (value)
        store.setValue(*value, key);
    else
        store.removeObjectForKey(key);
}

// The current user's synchronisation choice, as the set-up window leaves it.
inline void chooseSyncMethod(int method)
{
    TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    facade.createCloudSyncUserWithEmailId(facade.getDefaultUser());
    TKUserDefaults::standardUserDefaults().setSyncValue(method, StartupKeys::kSyncMethod);
}

// The texts of the alerts shown so far, in order.
inline QStringList alertTexts(const FakeAlertPresenter& alerts)
{
    QStringList texts;
    for (const FakeAlertPresenter::Alert& alert : alerts.alerts())
        texts << alert.message;
    return texts;
}

} // namespace storedchoices
