#include "facade/CloudHooks.h"
#include "facade/ExchangeHooks.h"
#include "facade/HookSlot.h"
#include "facade/ShellHooks.h"

namespace {

HookSlot<EventLogHook> gEventLog;
HookSlot<ControllerHook> gController;
HookSlot<QRFImportHook> gQRFImport;
HookSlot<CloudServiceHooks> gCloud;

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
    if (EventLogHook* log = gEventLog.get())
        log->addLogEvent(event, description, action, user);
}

int visibleWindow()
{
    ControllerHook* controller = gController.get();
    return controller ? controller->visibleWindow() : kVisibleWindowNone;
}

void setMPassword(const QString& password)
{
    if (ControllerHook* controller = gController.get())
        controller->setMPassword(password);
}

} // namespace ShellHooks

namespace ExchangeHooks {

QRFImportHook* setQRFImportHook(QRFImportHook* hook)
{
    return gQRFImport.install(hook);
}

bool importQRFFile(TessarinDataBaseWrapper& wrapper, const QString& path, const QString& password)
{
    QRFImportHook* importer = gQRFImport.get();
    if (!importer)
        return false;
    importer->importQRFFile(wrapper, path, password);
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
    if (CloudServiceHooks* cloud = gCloud.get())
        cloud->uploadDataToTheCloud(wrapper);
}

void synchFavoriteRecord(const QVariantMap& record)
{
    if (CloudServiceHooks* cloud = gCloud.get())
        cloud->synchFavoriteRecord(record);
}

void uploadCustomIconToTheCloudPathFromPath(const QString& iconsFolder, int iconID)
{
    if (CloudServiceHooks* cloud = gCloud.get())
        cloud->uploadCustomIconToTheCloudPathFromPath(iconsFolder, iconID);
}

void downloadSyncData()
{
    if (CloudServiceHooks* cloud = gCloud.get())
        cloud->downloadSyncData();
}

std::int64_t getLastSyncTime()
{
    CloudServiceHooks* cloud = gCloud.get();
    return cloud ? cloud->getLastSyncTime() : 0;
}

} // namespace CloudHooks
