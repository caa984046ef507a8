#include "facade/CloudHooks.h"
#include "facade/DeferredHookCalls.h"
#include "facade/ExchangeHooks.h"
#include "facade/HookSlot.h"
#include "facade/ShellHooks.h"

namespace {

HookSlot<EventLogHook> gEventLog;
HookSlot<ControllerHook> gController;
HookSlot<QRFImportHook> gQRFImport;
HookSlot<CloudServiceHooks> gCloud;

// The hook is looked up when the call runs, so one uninstalled meanwhile is not reached.
using DeferredHookCalls::runOutsideFacadeLock;

} // namespace

namespace ShellHooks {

EventLogHook* setEventLogHook(EventLogHook* hook)
{
    return gEventLog.install(hook);
}

ControllerHook* setControllerHook(ControllerHook* hook)
{
    return gController.install(hook);
}

void addLogEvent(const QString& event, const QString& description, const QString& action, const QString& user)
{
    runOutsideFacadeLock([event, description, action, user] {
        if (EventLogHook* log = gEventLog.get())
            log->addLogEvent(event, description, action, user);
    });
}

int visibleWindow()
{
    ControllerHook* controller = gController.get();
    return controller ? controller->visibleWindow() : kVisibleWindowNone;
}

void setMPassword(const QString& password)
{
    runOutsideFacadeLock([password] {
        if (ControllerHook* controller = gController.get())
            controller->setMPassword(password);
    });
}

} // namespace ShellHooks

namespace ExchangeHooks {

QRFImportHook* setQRFImportHook(QRFImportHook* hook)
{
    return gQRFImport.install(hook);
}

bool importQRFFile(TessarinDataBaseWrapper& wrapper, const QString& path, const QString& password)
{
    if (!gQRFImport.get())
        return false;
    runOutsideFacadeLock(
        [&wrapper, path, password] {
            if (QRFImportHook* importer = gQRFImport.get())
                importer->importQRFFile(wrapper, path, password);
        },
        &wrapper);
    return true;
}

} // namespace ExchangeHooks

namespace CloudHooks {

CloudServiceHooks* setCloudServiceHooks(CloudServiceHooks* hooks)
{
    return gCloud.install(hooks);
}

void uploadDataToTheCloud(TessarinDataBaseWrapper& wrapper)
{
    runOutsideFacadeLock(
        [&wrapper] {
            if (CloudServiceHooks* cloud = gCloud.get())
                cloud->uploadDataToTheCloud(wrapper);
        },
        &wrapper);
}

void synchFavoriteRecord(const QVariantMap& record)
{
    runOutsideFacadeLock([record] {
        if (CloudServiceHooks* cloud = gCloud.get())
            cloud->synchFavoriteRecord(record);
    });
}

void uploadCustomIconToTheCloudPathFromPath(const QString& iconsFolder, int iconID)
{
    runOutsideFacadeLock([iconsFolder, iconID] {
        if (CloudServiceHooks* cloud = gCloud.get())
            cloud->uploadCustomIconToTheCloudPathFromPath(iconsFolder, iconID);
    });
}

void downloadSyncData()
{
    runOutsideFacadeLock([] {
        if (CloudServiceHooks* cloud = gCloud.get())
            cloud->downloadSyncData();
    });
}

std::int64_t getLastSyncTime()
{
    CloudServiceHooks* cloud = gCloud.get();
    return cloud ? cloud->getLastSyncTime() : 0;
}

void copyAllCustomIconToCustomSyncIconFolder(const QString& iconsFolder, const QString& syncFolder)
{
    runOutsideFacadeLock([iconsFolder, syncFolder] {
        if (CloudServiceHooks* cloud = gCloud.get())
            cloud->copyAllCustomIconToCustomSyncIconFolder(iconsFolder, syncFolder);
    });
}

} // namespace CloudHooks
