#pragma once

#include "facade/HookSlot.h"

#include <QString>

// What the options window asks of the application controller: the type whose columns it edits.
class OptionsWindowHost {
public:
    virtual ~OptionsWindowHost() = default;
    // The name of the type chosen in the main window's type pop-up; empty when it shows all types.
    virtual QString selectedListTypeName() = 0;
};

namespace OptionsWindowHooks {

// Installed by the application controller; until then every type counts as shown.
HookSlot<OptionsWindowHost>& host();

// The name the column set is stored under: the chosen type's, or "All Types" (localised) for all of them.
QString columnTypeName();
// The localised "All Types".
QString allTypesName();

} // namespace OptionsWindowHooks
