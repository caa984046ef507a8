#pragma once

#include "AppTestEnvironment.h"
#include "StoredChoices.h"

#include "app/CloudAccount.h"
#include "app/LockFlow.h"
#include "app/LockFlowHost.h"
#include "app/MainWindow.h"
#include "app/StartupPreferenceKeys.h"
#include "app/StartupWizardWindow.h"
#include "app/TKController.h"
#include "app/TKEventLoggerWindowController.h"
#include "cloud/TSNRequestManager.h"
#include "editors/TSNRecordDetailsViewController.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/LockPanel.h"
#include "model/DebugLogWriter.h"
#include "model/TKUserDefaults.h"
#include "platform/CloudSettings.h"
#include "platform/NotificationCenter.h"
#include "platform/QuitState.h"
#include "support/FakeAlertPresenter.h"
#include "support/FakeClock.h"
#include "support/FakePasteboard.h"
#include "support/FakeReachabilityMonitor.h"
#include "support/FakeSecretStore.h"
#include "support/FakeServicePublisher.h"
#include "support/FakeSystemEvents.h"
#include "support/GuiFixture.h"
#include "support/LoopbackSyncSettings.h"
#include "support/TempHomeFixture.h"
#include "sync/TSNBlackBerryServer.h"
#include "sync/TWServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

// How the forced set-up of a first master password goes: its panel runs only when a test asks for it; otherwise the
// stand-in sets this master password for a database without one (none: the set-up sets nothing).
struct ForcedPasswordStandIn {
    bool runPanel = false;
    std::optional<QString> passwordSet;
};

// The lock flow of the fixture's controllers: the forced set-up as the stand-in says.
class RecordingLockFlow : public LockFlow {
public:
    RecordingLockFlow(LockFlowHost& host, const ForcedPasswordStandIn& forced)
        : LockFlow(host)
        , m_forced(forced)
    {
    }
    bool forcedToSetPasswordForUser(const QString& user) override
    {
        if (m_forced.runPanel)
            return LockFlow::forcedToSetPasswordForUser(user);
        host().noteStep(QStringLiteral("forcedToSetPasswordForUser"));
        if (!m_forced.passwordSet)
            return false;
        return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().storePassword(*m_forced.passwordSet)
            == FacadeResult::Success;
    }

private:
    const ForcedPasswordStandIn& m_forced;
};

// What the cloud account of the fixture's controllers answers the start-up and the lock panel: whether the user is
// signed in, and whether the password was changed elsewhere. The test chooses.
struct CloudAnswers {
    bool userExists = false;
    bool passwordChanged = false;
};

class RecordingCloudAccount : public CloudAccount {
public:
    RecordingCloudAccount(CloudAccountHost& host, const SessionPassword& session, const CloudAnswers& answers)
        : CloudAccount(host, session)
        , m_answers(answers)
    {
    }
    bool doesUserExistOnCloudServer() override { return m_answers.userExists; }
    bool doesPasswordChangedOnTheCloudServer() override { return m_answers.passwordChanged; }

private:
    const CloudAnswers& m_answers;
};

// A controller whose members of unbuilt subsystems can be given behaviour by a test.
class RecordingController : public TKController {
public:
    using TKController::TKController;

    std::function<void()> onLockPanel;
    std::function<void()> onFirstRunPassword;
    std::function<void()> onTipOfTheDay;
    bool oldDatabaseFile = false;
    bool runFirstRunPanel = false;

    void performInitialPasswordCheck() override
    {
        TKController::performInitialPasswordCheck();
        if (onLockPanel)
            onLockPanel();
    }
    // The first-run panel runs only when a test asks for it; otherwise the step is noted and the test's stand-in
    // does what the panel would have done.
    void passwordCheckForFirstRun() override
    {
        if (runFirstRunPanel)
            TKController::passwordCheckForFirstRun();
        else
            noteStep(QStringLiteral("passwordCheckForFirstRun"));
        if (onFirstRunPassword)
            onFirstRunPassword();
    }
    void showTipoftheDay() override
    {
        TKController::showTipoftheDay();
        if (onTipOfTheDay)
            onTipOfTheDay();
    }
    // The left pane's selected row, and whether the main window counts as the key window (none: as it is).
    int leftPaneRow = 0;
    std::optional<bool> mainWindowKey;
    int leftPaneSelectedRow() const override { return leftPaneRow; }
    bool isMainWindowKey() const override { return mainWindowKey.value_or(TKController::isMainWindowKey()); }
    // The cloud roads are tested against a service as if one were configured, unless a test says otherwise.
    bool cloudService = true;
    bool cloudServiceConfigured() const override { return cloudService; }
    bool checkForOldDBFile() override
    {
        TKController::checkForOldDBFile();
        return oldDatabaseFile;
    }
};

// The test environment with fakes for power events and the clipboard too, the sync listeners on loopback, and a
// controller on them whose steps are recorded.
class ControllerFixture : public AppTestEnvironment {
protected:
    void SetUp() override
    {
        AppTestEnvironment::SetUp();
        QuitState::resetForTesting();
        // The sync listeners of start-up on loopback at ports the system chooses.
        SyncSettings loopback = loopbackSyncSettings();
        loopback.exitExchangeTimeout = std::chrono::milliseconds(300);
        wifiServer = std::make_unique<TWServer>(loopback);
        TWServer::installShared(wifiServer.get());
        handheldServer = std::make_unique<TSNBlackBerryServer>(loopback);
        TSNBlackBerryServer::installShared(handheldServer.get());
    }

    void TearDown() override
    {
        runQueuedMainThreadWork();
        stopAnswering();
        endController();
        LockFlow::setMakerForTesting(nullptr);
        CloudAccount::setMakerForTesting(nullptr);
        TSNBlackBerryServer::installShared(nullptr);
        handheldServer.reset();
        TWServer::installShared(nullptr);
        wifiServer.reset();
        // A quit a test ran ends with it.
        QuitState::resetForTesting();
        AppTestEnvironment::TearDown();
    }

    // The store and facade a first start of the application makes (or finds again, on the next start), after the
    // controller of the earlier start has gone.
    void useInstalledData()
    {
        endController();
        AppTestEnvironment::useInstalledData();
    }

    // The item index of the record with the title ("Field 1").
    std::uint32_t itemIndexOf(const QString& title)
    {
        const QVariantList items = facade().mItems();
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i).toMap().value(QStringLiteral("Field 1")).toString() == title)
                return std::uint32_t(i);
        }
        ADD_FAILURE() << "no record " << title.toStdString();
        return 0;
    }

    // The record with the title carries a stored attachment of the name and content, saved; the file it was made
    // from is gone again.
    void attachStoredFile(const QString& title, const QString& fileName, const QByteArray& content)
    {
        const QString path = homePath(fileName);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        ASSERT_TRUE(facade().addAttachment(path, itemIndexOf(title)));
        ASSERT_EQ(facade().saveToDataBase(), FacadeResult::Success);
        QFile::remove(path);
    }

    // Edit pressed in the window, then the text typed at the end of the details view's title once the view has put
    // the focus there.
    static void editShownTitle(TKController& controller, const QString& typed)
    {
        controller.mainWindow()->findChild<QPushButton*>(QStringLiteral("mEditButton"))->click();
        const TSNRecordDetailsViewController& view = *controller.recordDetailsView();
        QElapsedTimer limit;
        limit.start();
        while (
            !(view.rowView(0) && view.rowView(0)->isAncestorOf(QApplication::focusWidget())) && limit.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(view.rowView(0) && view.rowView(0)->isAncestorOf(focus));
        QTest::keyClick(focus, Qt::Key_End);
        QTest::keyClicks(focus, typed);
        QApplication::processEvents();
        ASSERT_TRUE(view.canSaveDocument());
    }

    // The titles of every stored record, sorted.
    QStringList storedTitles()
    {
        QStringList titles;
        for (const QVariant& record : facade().mItems())
            titles << record.toMap().value(QStringLiteral("Field 1")).toString();
        titles.sort();
        return titles;
    }

    // A controller whose main window is made, past the database check, not yet shown.
    template <class Controller = RecordingController> Controller& makeAwakeController()
    {
        Controller& made = makeController<Controller>();
        made.awakeFromNib();
        made.setMShouldCreateDatabase(true);
        return made;
    }

    // A controller with its main window set up and shown as after an unlocked start, both filter pop-ups filled.
    template <class Controller = RecordingController> Controller& makeShownController()
    {
        Controller& made = makeAwakeController<Controller>();
        made.initTableColumnSorting();
        made.initSubviews();
        made.mainWindow()->resize(1000, 640);
        made.mainWindow()->show();
        made.recordBrowser().reloadTypes();
        made.reloadCategories();
        made.reloadRecordTable();
        return made;
    }
    // A test may ask for a subclass that records more.
    template <class Controller = RecordingController> Controller& makeController()
    {
        // A new controller stands for a new run of the application: an earlier run's quit is over.
        QuitState::resetForTesting();
        TKController::Services services;
        services.debugLog = debugLog.get();
        services.eventLog = eventLog.get();
        services.notificationCenter = &center;
        services.leaveProcess = [this](int) {
            ++leaves;
            if (leaveEventLoops)
                QCoreApplication::exit(0);
        };
        endController();
        LockFlow::setMakerForTesting(lockFlowMaker ? lockFlowMaker : [this](LockFlowHost& host) {
            return std::unique_ptr<LockFlow>(std::make_unique<RecordingLockFlow>(host, forcedPassword));
        });
        CloudAccount::setMakerForTesting(
            cloudAccountMaker ? cloudAccountMaker : [this](CloudAccountHost& host, const SessionPassword& session) {
                return std::unique_ptr<CloudAccount>(
                    std::make_unique<RecordingCloudAccount>(host, session, cloudAnswers));
            });
        auto made = std::make_unique<Controller>(services);
        Controller& controller = *made;
        m_controller = std::move(made);
        m_controller->setStepObserver([this](const QString& step) { steps << step; });
        return controller;
    }

    // The controller goes as the application's does: what runs on other threads and reaches it ends first.
    void endController()
    {
        if (m_controller)
            m_controller->endBackgroundWork();
        m_controller.reset();
    }

    // Starts as the application does, once the event loop turns.
    void start()
    {
        if (!m_controller)
            makeController();
        m_controller->launch();
        QElapsedTimer waited;
        waited.start();
        while (!m_controller->mAppDidFinishLaunching() && !m_controller->isTerminating() && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // The cloud pass's report of a download it applied to the database, handled as the request thread's post is.
    void reportCloudDownload()
    {
        const QString refresh = QStringLiteral("refreshAfterCloudDownload");
        const qsizetype before = steps.count(refresh);
        center.post(TSNRequestManager::kCloudSyncStatusChanges,
            QVariantMap{{TSNRequestManager::kIsSuccessfully, 1}, {TSNRequestManager::kOperationType, 3}});
        QElapsedTimer limit;
        limit.start();
        while (steps.count(refresh) == before && limit.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_GT(steps.count(refresh), before);
        QApplication::processEvents();
    }

    qsizetype indexOfStep(const QString& step) const { return steps.indexOf(step); }
    qsizetype countOfStep(const QString& step) const { return steps.count(step); }

    FakeSystemEvents systemEvents;
    FakePasteboard pasteboard;
    NotificationCenter center;
    std::unique_ptr<RecordingController> m_controller;
    QStringList steps;
    // The set-up pages shown, and the method chosen on the sync-method page.
    QStringList wizardPages;
    int wizardChoice = SyncMethod::kNone;
    // How many sync-method pages are ended with Escape before one is answered with the choice.
    int wizardEscapes = 0;
    int leaves = 0;
    bool leaveEventLoops = false;
    FakeServicePublisher servicePublisher;
    std::unique_ptr<TWServer> wifiServer;
    std::unique_ptr<TSNBlackBerryServer> handheldServer;
    // The forced set-up of a first master password, and the lock flow the next controller makes (none: one that
    // follows forcedPassword).
    ForcedPasswordStandIn forcedPassword;
    std::function<std::unique_ptr<LockFlow>(LockFlowHost& host)> lockFlowMaker;
    // The cloud account's answers, and the cloud account the next controller makes (none: one that gives them).
    CloudAnswers cloudAnswers;
    std::function<std::unique_ptr<CloudAccount>(CloudAccountHost&, const SessionPassword&)> cloudAccountMaker;

    // Answers the set-up window with the chosen method, then Finish; other windows as onModalWindow says.
    void answerModalWindow(QWidget& modal) override
    {
        auto* window = qobject_cast<StartupWizardWindow*>(&modal);
        if (window == nullptr) {
            AppTestEnvironment::answerModalWindow(modal);
            return;
        }
        if (wizardPages.size() > 10) {
            // A choice the set-up never takes: the person gives up and quits.
            alerts.answerNext(kAlertAlternateReturn);
            window->reject();
            return;
        }
        if (window->page() == StartupWizardWindow::Page::Final) {
            wizardPages << QStringLiteral("final");
            window->finishButton()->click();
        } else if (wizardEscapes > 0) {
            --wizardEscapes;
            wizardPages << QStringLiteral("syncMethod escaped");
            QTest::keyClick(window, Qt::Key_Escape);
        } else {
            wizardPages << QStringLiteral("syncMethod");
            window->selectSyncMethod(wizardChoice);
            window->continueButton()->click();
        }
    }
};
