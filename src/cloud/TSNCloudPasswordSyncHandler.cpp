#include "cloud/TSNCloudPasswordSyncHandler.h"

#include "cloud/CloudJson.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/TSNRequestManager.h"
#include "model/TKUserDefaults.h"

void TSNCloudPasswordSyncHandler::saveUser(const QVariantMap& body)
{
    if (!TSNRequestManager::isNetworkReachable())
        return;
    TSNRequestManager& manager = TSNRequestManager::sharedRequestManager();
    auto operation = std::make_shared<TSNCloudPasswordSyncHandler>();
    operation->setScriptName(kSaveUserScript);
    operation->setRequestType(kRequestPost);
    operation->setAttributes(body);
    // The manager hears a failed sign-up, so it is reported like any other.
    operation->setDelegate(&manager);
    operation->setDoneSelector(&TSNCloudPasswordSyncHandler::userAddedSuccessfully);
    manager.addOperationToOperationQueue(std::move(operation));
}

void TSNCloudPasswordSyncHandler::userAddedSuccessfully(TSNServerCommunicator& operation)
{
    const QVariant result = operation.result();
    const bool saved = result.toMap().value(QStringLiteral("save")).toString() == QLatin1String("1");
    TSNRequestManager::sharedRequestManager().postStatus(
        saved ? CloudJson::authCode(result) : 0, CloudOperation::AccountAnswer);
}

void TSNCloudPasswordSyncHandler::authenticationDidFinish(TSNServerCommunicator& operation)
{
    const int code = CloudJson::authCode(operation.result());
    if (code == int(CloudAuth::NoSuchUser))
        saveUser(operation.attributes());
    TSNRequestManager::sharedRequestManager().postStatus(code, CloudOperation::AccountAnswer);
    if (operation.userInfo().value(TSNRequestManager::kEnableOffline).toBool()) {
        TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
        store.setValue(true, CloudKeys::kShouldEnableOfflineMode);
        store.synchronize();
        if (CloudNotices* notices = CloudNotices::installed())
            notices->refreshSyncSettings();
    }
}

void TSNCloudPasswordSyncHandler::routeAnswer()
{
    const QString script = scriptName();
    if (script.contains(kSaveUserScript))
        userAddedSuccessfully(*this);
    else if (script.contains(kLoginScript))
        authenticationDidFinish(*this);
    else
        TSNServerCommunicator::routeAnswer();
}

void TSNCloudPasswordSyncHandler::reportFailure(const CloudError& error)
{
    if (CloudAnswerSink* sink = delegate())
        sink->communicationError(error);
    const QString script = scriptName();
    TSNRequestManager& manager = TSNRequestManager::sharedRequestManager();
    if (script.contains(kSavePasswordScript))
        manager.postStatus(0, CloudOperation::PasswordChange);
    else if (script.contains(kSaveUserScript) || script.contains(kLoginScript))
        manager.postStatus(0, CloudOperation::AccountAnswer);
}
