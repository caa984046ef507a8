#include "lock/LoginItemSwitch.h"

#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"
#include "platform/LoginItems.h"
#include "widgets/STToast.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

namespace LoginItemSwitch {

void toLoginItems(bool flag, const QString& executablePath, const QObject* context, std::function<void(bool)> shown)
{
    QPointer<const QObject> alive(context);
    LoginItems::toLoginItems(
        flag, executablePath, [alive, flag, shown = std::move(shown)](const LoginItems::Result& result) {
            if (!result.succeeded)
                STToast::show(flag ? QCoreApplication::translate(
                                  "LoginItemSwitch", "Tessarin Dadi could not be set to start at login")
                                   : QCoreApplication::translate("LoginItemSwitch",
                                       "Tessarin Dadi could not be removed from the programs started at login"));
            // The setting says what is on disk, whatever was asked.
            TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
            store.setValue(result.entryExists ? 1 : 0, SettingsKeys::kRunOnStartUp);
            store.synchronize();
            if (alive && shown)
                shown(result.entryExists);
        });
}

} // namespace LoginItemSwitch
