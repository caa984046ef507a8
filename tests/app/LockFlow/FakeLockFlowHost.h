#pragma once

#include "CloudAccount/FakeCloudAccountHost.h"

#include "app/CloudAccount.h"
#include "app/LockFlow.h"
#include "app/LockFlowHost.h"
#include "app/TKEventLoggerWindowController.h"
#include "model/DebugLogWriter.h"

#include <QPair>
#include <QStringList>

#include <memory>

// The controller and the window around a lock flow as a test plays them: every call of the window and of quitting is
// recorded by its name in one list with the flow's and the cloud account's steps, the lock state is plain flags, the
// cloud account is a real one on a fake host and the flow's session, and whether the user has a cloud account is the
// test's choice. Events go to the list of events and, when the test gives one, to a real event log.
class FakeLockFlowHost : public LockFlowHost {
public:
    // The cloud account's own host: its steps join the lock flow's, and it answers from the flow as the controller's
    // does (the window on screen, the lock panel's side).
    class CloudSide : public FakeCloudAccountHost {
    public:
        explicit CloudSide(FakeLockFlowHost& owner)
            : m_owner(owner)
        {
        }
        void noteStep(const QString& name) override { m_owner.noteStep(name); }
        int visibleWindow() override { return m_owner.m_flow->visibleWindow(); }
        LockPanelHost& lockPanelHost() override { return *m_owner.m_flow; }

    private:
        FakeLockFlowHost& m_owner;
    };

    FakeLockFlowHost(DebugLogWriter& debugLog, TKEventLoggerWindowController* eventLog)
        : m_debugLog(debugLog)
        , m_eventLog(eventLog)
    {
    }

    // Made once the flow is: the account is handed the flow's session, as the controller hands it.
    void attach(LockFlow& flow)
    {
        m_flow = &flow;
        m_account = std::make_unique<CloudAccount>(cloudSide, flow.session());
    }
    // The account goes before the flow whose session it reads.
    void detach()
    {
        m_account.reset();
        m_flow = nullptr;
    }

    void noteStep(const QString& name) override { steps << name; }
    DebugLogWriter& debugLog() override { return m_debugLog; }
    void addLogEvent(const QString& event, const QString& description) override
    {
        events << qMakePair(event, description);
        if (m_eventLog != nullptr)
            m_eventLog->addLogEvent(event, description, QString(), QString());
    }
    CloudAccount& cloudAccount() override { return *m_account; }
    bool doesUserExistOnCloudServer() override { return cloudUserExists; }
    bool shouldLockInfoDisplay() override { return lockInfoDisplay; }
    void setShouldLockInfoDisplay(bool flag) override { lockInfoDisplay = flag; }

    void adoptLockPanel(QWidget* panel) override
    {
        noteStep(QStringLiteral("adoptLockPanel"));
        lockPanel = panel;
    }
    // Noted as the controller's quit is; the flow then finds the application quitting.
    void terminate() override
    {
        noteStep(QStringLiteral("terminate"));
        terminating = true;
    }
    bool isTerminating() override { return terminating; }
    void setMSaveBackUpIsDone(bool flag) override { saveBackUpDone = flag; }
    void skipQuitWork() override
    {
        noteStep(QStringLiteral("skipQuitWork"));
        saveBackUpDone = true;
    }
    void dropExitSynchronisation() override { noteStep(QStringLiteral("dropExitSynchronisation")); }
    void setMShouldCreateDatabase(bool flag) override { shouldCreateDatabase = flag; }

    void keepSearchText() override { noteStep(QStringLiteral("keepSearchText")); }
    void closeRecordEditorWindow() override { noteStep(QStringLiteral("closeRecordEditorWindow")); }
    void clearTmpFiles() override { noteStep(QStringLiteral("clearTmpFiles")); }
    void updateTables() override { noteStep(QStringLiteral("updateTables")); }
    void reloadRecordTable() override { noteStep(QStringLiteral("reloadRecordTable")); }
    void showUnlockedDatabase() override { noteStep(QStringLiteral("showUnlockedDatabase")); }
    void importHeldFile() override { noteStep(QStringLiteral("importHeldFile")); }
    void activateMainWindow() override { noteStep(QStringLiteral("activateMainWindow")); }
    RecordDetailsPane* recordDetailsPane() override { return nullptr; }

    void leaveUser() override { noteStep(QStringLiteral("leaveUser")); }
    void showSwitchedUser() override { noteStep(QStringLiteral("showSwitchedUser")); }
    void enterUser() override { noteStep(QStringLiteral("enterUser")); }
    void showMainWindow() override { noteStep(QStringLiteral("showMainWindow")); }

    qsizetype indexOfStep(const QString& step) const { return steps.indexOf(step); }
    qsizetype countOfStep(const QString& step) const { return steps.count(step); }
    QStringList eventNames() const
    {
        QStringList names;
        for (const auto& event : events)
            names << event.first;
        return names;
    }

    QStringList steps;
    QList<QPair<QString, QString>> events;
    bool cloudUserExists = false;
    bool lockInfoDisplay = false;
    bool terminating = false;
    bool saveBackUpDone = false;
    bool shouldCreateDatabase = false;
    QWidget* lockPanel = nullptr;
    CloudSide cloudSide{*this};

private:
    DebugLogWriter& m_debugLog;
    TKEventLoggerWindowController* m_eventLog;
    LockFlow* m_flow = nullptr;
    std::unique_ptr<CloudAccount> m_account;
};
