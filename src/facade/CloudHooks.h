#pragma once

#include <QString>
#include <QVariantMap>

#include <cstdint>

class TessarinDataBaseWrapper;

// What the facade asks of the cloud services client. The cloud client installs it at start-up; until then nothing
// is sent or fetched and the last synchronisation time is 0.
//
// The calls that answer nothing run on the caller's thread once it holds no facade lock (DeferredHookCalls), so
// they may use the facade and wait for other threads. getLastSyncTime answers inside a facade operation: it must
// answer at once from what the client holds, never block, and never wait for a thread that uses the facade.
class CloudServiceHooks {
public:
    virtual ~CloudServiceHooks() = default;
    // Sends the categories, types and records whose cloud-sync flag asks for it; nothing when none does. Runs on
    // the caller's thread (the request itself on the client's own queue) and reports nothing back. The facade is
    // the one that asked, and stays alive until the call has run.
    virtual void uploadDataToTheCloud(TessarinDataBaseWrapper& wrapper) = 0;
    // Sends the favourite mark of a record dictionary ("RecordUniqueID", "favourite").
    virtual void synchFavoriteRecord(const QVariantMap& record) = 0;
    // Copies the custom icon "<folder>/<iconID>.png" for upload and asks for the upload.
    virtual void uploadCustomIconToTheCloudPathFromPath(const QString& iconsFolder, int iconID) = 0;
    // Starts fetching the changes made elsewhere and returns at once; the client works on a thread of its own.
    virtual void downloadSyncData() = 0;
    // The "Last Updated Timestamp" of the signed-in cloud user, in seconds; 0 when there is none.
    virtual std::int64_t getLastSyncTime() = 0;
    // Copies every custom icon of the folder into the cloud-sync icon folder, so that all are uploaded again.
    virtual void copyAllCustomIconToCustomSyncIconFolder(const QString& iconsFolder, const QString& syncFolder)
    {
        (void)iconsFolder;
        (void)syncFolder;
    }
};

namespace CloudHooks {

CloudServiceHooks* setCloudServiceHooks(CloudServiceHooks* hooks);

void uploadDataToTheCloud(TessarinDataBaseWrapper& wrapper);
void synchFavoriteRecord(const QVariantMap& record);
void uploadCustomIconToTheCloudPathFromPath(const QString& iconsFolder, int iconID);
void downloadSyncData();
std::int64_t getLastSyncTime();
void copyAllCustomIconToCustomSyncIconFolder(const QString& iconsFolder, const QString& syncFolder);

} // namespace CloudHooks
