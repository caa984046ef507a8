#include "cloud/TSNRequestManager.h"

#include "cloud/CloudJson.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/TSNServerCommunicator.h"
#include "model/TKUserDefaults.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcCloudSession, "tessarin.cloud.session")

} // namespace

void TSNRequestManager::closeCurrentUserSession()
{
    // The service session belongs to the online account only.
    if (TKUserDefaults::standardUserDefaults().valueForKey(CloudKeys::kShouldEnableOfflineMode).toBool()
        || !isNetworkReachable())
        return;
    auto operation = std::make_shared<TSNServerCommunicator>();
    operation->setScriptName(CloudScripts::address(CloudScripts::Script::CloseSession, queryValues()));
    operation->setRequestType(TSNServerCommunicator::kRequestGet);
    operation->setDelegate(this);
    operation->setDoneSelector([this](TSNServerCommunicator& finished) {
        postStatus(
            CloudJson::integerValue(finished.result(), QStringLiteral("sessionEnd")), CloudOperation::SessionClosed);
    });
    addOperationToOperationQueue(std::move(operation));
}

void TSNRequestManager::sessionExpired()
{
    qCInfo(lcCloudSession, "the service session expired");
    authenticateUser();
}

void TSNRequestManager::passwordChangedOnServer()
{
    // Everything waiting carries the old password: it goes, and the service session with it.
    cancelAllOperations();
    postStatus(0, CloudOperation::PasswordChangedElsewhere);
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    store.setValue(1, CloudKeys::kCloudPasswordChanged);
    store.synchronize();
}

void TSNRequestManager::communicationError(const CloudError& error)
{
    qCInfo(lcCloudSession, "a queued request failed (%s)", error.logText().constData());
    postStatus(0, CloudOperation::TransportFailed);
}
