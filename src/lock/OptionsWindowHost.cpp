#include "lock/OptionsWindowHost.h"

#include "model/LocalizedNames.h"

namespace OptionsWindowHooks {

HookSlot<OptionsWindowHost>& host()
{
    static HookSlot<OptionsWindowHost> slot;
    return slot;
}

QString allTypesName()
{
    return LocalizedNames::localizedString("All Types");
}

QString columnTypeName()
{
    OptionsWindowHost* installed = host().get();
    const QString name = installed ? installed->selectedListTypeName() : QString();
    return name.isEmpty() ? allTypesName() : name;
}

} // namespace OptionsWindowHooks
