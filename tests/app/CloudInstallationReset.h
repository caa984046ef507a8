#pragma once

#include "app/LaterCommands.h"
#include "cloud/CloudAnswerSink.h"
#include "cloud/CloudSession.h"
#include "facade/CloudHooks.h"
#include "lock/SettingsScreenHooks.h"

// Takes away what installCloud put in place, at the end of a test that installed it.
inline void uninstallCloudForTesting()
{
    LaterCommands::mailRelay().install(nullptr);
    (void)SettingsScreenHooks::setMailedBackup(nullptr);
    CloudHooks::setCloudServiceHooks(nullptr);
    CloudAnswerSink::installShared(nullptr);
    CloudLocalUsers::install(nullptr);
}
