#pragma once

#include "facade/TessarinDataBaseWrapper.h"
#include "model/TKUserDefaults.h"

// The shared preference store and database facade, as the cloud account's files reach them.
namespace CloudAccountStores {

inline TKUserDefaults& store()
{
    return TKUserDefaults::standardUserDefaults();
}

inline TessarinDataBaseWrapper& facade()
{
    return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
}

} // namespace CloudAccountStores
