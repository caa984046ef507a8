#include "editors/DetailsWindowHost.h"

HookSlot<DetailsWindowHost>& DetailsWindowHost::slot()
{
    static HookSlot<DetailsWindowHost> slot;
    return slot;
}
