#include "app/CloudInstallation.h"

#include "app/LaterCommands.h"
#include "app/ScreenFactory.h"
#include "app/TKController.h"
#include "app/TSNBackupViewController.h"
#include "app/TSNDashboardViewController.h"

#include "cloud/CloudAnswerSink.h"
#include "cloud/CloudArchives.h"
#include "cloud/CloudSession.h"
#include "cloud/CloudUpload.h"
#include "cloud/HPost.h"
#include "cloud/TSNRequestManager.h"
#include "facade/CloudHooks.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/SettingsScreenHooks.h"
#include "platform/CloudSettings.h"
#include "platform/MainThread.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMutex>
#include <QPointer>
#include <QQueue>

namespace {

Q_LOGGING_CATEGORY(lcCloudInstallation, "tessarin.cloud.installation")

// The facade's calls into the cloud client.
class RequestManagerCloudHooks final : public CloudServiceHooks, public SettingsScreenHooks::CustomIconUpload {
public:
    // Runs on the thread of the change once the facade's lock is released; the request itself goes on the
    // manager's queue. Nothing is read while the manager would drop the body, so the items stay flagged (and a
    // local-only record keeps its one deletion) until an upload can go; a private instance on another file (file
    // synchronisation) never uploads its items to the user's account.
    void uploadDataToTheCloud(TessarinDataBaseWrapper& wrapper) override
    {
        TSNRequestManager& manager = TSNRequestManager::sharedRequestManager();
        if (&wrapper != &TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper() || !manager.isNetworkReachable()
            || !manager.shouldPerformCloudSync())
            return;
        CloudUpload::uploadDataToTheCloud(wrapper, CloudSession::current().mPassword(),
            [&manager](const CloudUpload::Body& body) { manager.uploadSyncTextToServer(body.text, body.records); });
    }
    void synchFavoriteRecord(const QVariantMap& record) override
    {
        if (const std::optional<QVariantMap> body = CloudUpload::favouriteBody(record))
            TSNRequestManager::sharedRequestManager().saveFavouriteRecord(*body);
    }
    // Runs once the facade's lock is released, so the facade may be asked where the icons wait.
    void uploadCustomIconToTheCloudPathFromPath(const QString& iconsFolder, int iconID) override
    {
        CloudArchives::copyIconForUpload(iconsFolder, iconID,
            TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().pathToCustomCloudSyncIconFolder());
        TSNRequestManager::sharedRequestManager().uploadCustomIconToServer();
    }
    // Returns at once: the manager queues the download after its pause.
    void downloadSyncData() override { TSNRequestManager::sharedRequestManager().downloadSyncData(); }
    // The settings' "Custom Icons": the icons were copied for upload; the request goes on the manager's queue.
    void uploadCustomIconToServer() override { TSNRequestManager::sharedRequestManager().uploadCustomIconToServer(); }
    // Inside a facade operation: what the manager holds, at once. The manager is asked for each time (tests install
    // the cloud more than once, each with a manager of its own).
    std::int64_t getLastSyncTime() override { return TSNRequestManager::sharedRequestManager().lastKnownSyncTime(); }
    void copyAllCustomIconToCustomSyncIconFolder(const QString& iconsFolder, const QString& syncFolder) override
    {
        (void)CloudArchives::copyAllCustomIconToCustomSyncIconFolder(iconsFolder, syncFolder);
    }
};

// The shared facade's public members, each taking the facade's lock.
class FacadeCloudLocalUsers final : public CloudLocalUsers {
public:
    QString defaultUser() override { return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getDefaultUser(); }
    void changeDefaultUser(const QString& newName) override
    {
        TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().changeDefaultUser(newName);
    }
    bool validatePasswordForUser(const QString& user, const QString& password) override
    {
        return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().validatePasswordForUser(
            user, password, nullptr);
    }
};

// The mail relay behind the form poster: each message's outcome goes to its own caller, in the order given.
class PosterMailRelay final : public MailRelay, public HPostDelegate, public SettingsScreenHooks::MailedBackup {
public:
    PosterMailRelay() { m_poster.setDelegate(this); }

    void sendMail(const QString& from, const QString& to, const QString& subject, const QString& comments,
        const QString& attachment, std::function<void(bool sent)> finished) override
    {
        m_finished.enqueue(std::move(finished));
        m_poster.sendMailFrom(from, to, subject, comments, attachment);
    }
    bool isConfigured() const override { return CloudSettings::current().isConfigured(); }
    bool canMailBackups() override { return isConfigured(); }

    void postMasterMailSendingSucceded() override { finishNext(true); }
    void postMasterMailSendingFailed(int errorCode) override
    {
        qCDebug(lcCloudInstallation, "A mail was not sent (%d)", errorCode);
        finishNext(false);
    }

private:
    void finishNext(bool sent)
    {
        if (m_finished.isEmpty())
            return;
        const std::function<void(bool)> finished = m_finished.dequeue();
        if (finished)
            finished(sent);
    }

    HPost m_poster;
    QQueue<std::function<void(bool)>> m_finished;
};

// The start-up prompt's way to the records-received panel, and the import of a package it asks for.
class ControllerSharedRecordsCommands final : public SharedRecordsCommands {
public:
    void setController(TKController& controller) { m_controller = &controller; }
    void recordsRecievedFileMenuOption() override
    {
        if (m_controller)
            m_controller->recordsRecievedFileMenuOption();
    }
    std::optional<QString> receiveRecordDetailsForReferenceID(
        const QString& referenceID, const QString& password) override
    {
        return TSNRequestManager::sharedRequestManager().receiveRecordDetailsForReferenceID(referenceID, password);
    }

private:
    QPointer<TKController> m_controller;
};

// A sign-in that waits for the mailed code asks for it with the sign-in's own prompt, on the main thread.
class ControllerSecondFactorPrompt final : public SecondFactorPrompt {
public:
    void setController(TKController& controller) { m_controller = &controller; }
    void askForCode(std::function<void(bool)> answered) override
    {
        onMain([this, answered = std::move(answered)] {
            answered(m_controller != nullptr && m_controller->cloudAccount().show2FactorAuthenticationDialog());
        });
    }

private:
    TKController* m_controller = nullptr;
};

RequestManagerCloudHooks*& installedCloudHooks()
{
    static RequestManagerCloudHooks* hooks = nullptr;
    return hooks;
}

// The dashboard and the backups screen, each made on its first visit and loaded again on each later one.
void installCloudScreens(TKController& controller)
{
    ScreenFactory::Callbacks dashboard;
    dashboard.refresh = [](QWidget& screen) { static_cast<TSNDashboardViewController&>(screen).downloadValues(); };
    controller.screenFactory().install(
        ScreenFactory::Screen::Dashboard,
        [&controller] {
            auto* screen = new TSNDashboardViewController(
                {.showScreenForType = [&controller](int row) { controller.showScreenForType(row); },
                    .userCloudSyncStatus = [&controller] { return controller.userCloudSyncStatus(); },
                    .now = [&controller] { return controller.currentDateTime(); },
                    .feedback = TSNDashboardFeedbackView::sourcesFor(controller)});
            screen->awakeFromNib();
            return screen;
        },
        dashboard);
    ScreenFactory::Callbacks backups;
    backups.refresh = [](QWidget& screen) { static_cast<TSNBackupViewController&>(screen).refreshData(); };
    controller.screenFactory().install(
        ScreenFactory::Screen::Backups,
        [&controller] {
            auto* screen = new TSNBackupViewController(
                {.performSyncingWithCloudServer = [&controller] { controller.performSyncingWithCloudServer(); }});
            screen->awakeFromNib();
            return screen;
        },
        backups);
}

} // namespace

void installCloud(TKController& controller)
{
    static FacadeCloudLocalUsers users;
    CloudLocalUsers::install(&users);
    TSNRequestManager& manager = TSNRequestManager::sharedRequestManager();
    CloudAnswerSink::installShared(&manager);
    static RequestManagerCloudHooks hooks;
    installedCloudHooks() = &hooks;
    CloudHooks::setCloudServiceHooks(&hooks);
    (void)SettingsScreenHooks::setCustomIconUpload(&hooks);
    // One relay for the run; its network objects must go before the application object does.
    static PosterMailRelay* relay = nullptr;
    if (relay == nullptr) {
        relay = new PosterMailRelay;
        qAddPostRoutine([] {
            if (LaterCommands::mailRelay().get() == relay)
                LaterCommands::mailRelay().install(nullptr);
            if (SettingsScreenHooks::MailedBackup* was = SettingsScreenHooks::setMailedBackup(nullptr); was != relay)
                (void)SettingsScreenHooks::setMailedBackup(was);
            delete relay;
            relay = nullptr;
        });
    }
    LaterCommands::mailRelay().install(relay);
    installCloudScreens(controller);
    (void)SettingsScreenHooks::setMailedBackup(relay);
    static ControllerSharedRecordsCommands sharedRecords;
    sharedRecords.setController(controller);
    LaterCommands::sharedRecordsCommands().install(&sharedRecords);
    static ControllerSecondFactorPrompt secondFactor;
    secondFactor.setController(controller);
    SecondFactorPrompt::install(&secondFactor);
    // The manager ends with the application object; nothing may reach it through these afterwards. Post routines run
    // in the reverse order of their adding, so this runs before the manager's own.
    qAddPostRoutine([] {
        CloudHooks::setCloudServiceHooks(nullptr);
        LaterCommands::sharedRecordsCommands().install(nullptr);
        SecondFactorPrompt::install(nullptr);
        if (SettingsScreenHooks::CustomIconUpload* was = SettingsScreenHooks::setCustomIconUpload(nullptr);
            was != installedCloudHooks())
            (void)SettingsScreenHooks::setCustomIconUpload(was);
        CloudAnswerSink::installShared(nullptr);
        CloudLocalUsers::install(nullptr);
    });
}
