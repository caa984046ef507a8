#pragma once

#include "app/LockPanelHost.h"
#include "app/UnlockedSession.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/PasswordPanel.h"
#include "lock/StartupPasswordPanel.h"
#include "lock/TSNPatternSetPasswordWindowController.h"
#include "model/TKUserDefaults.h"

#include <QDialog>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

// The lock flow's side of a cloud account without a controller: the window code is the host's, the counter, the
// countdown and the lock-out are recorded (the test ticks the countdown itself), the session is a real one (made on
// first use) and the master password windows are real windows made on first use.
class FakeLockPanelHost : public LockPanelHost {
public:
    FakeLockPanelHost(std::atomic<int>& window, std::function<void(const QString&)> noteStep)
        : m_window(window)
        , m_noteStep(std::move(noteStep))
    {
    }

    void setVisibleWindow(int window) override { m_window.store(window); }
    bool shouldLockInfoDisplay() override { return lockInfoDisplay; }
    void setShouldLockInfoDisplay(bool flag) override { lockInfoDisplay = flag; }
    int numberOfAttempts() override { return attempts; }
    void setNumberOfAttempts(int count) override { attempts = count; }
    void startWaitCountdown(int seconds, std::function<void(int)> showSecondsLeft) override
    {
        waitSeconds = seconds;
        tick = std::move(showSecondsLeft);
    }
    void stopWaitCountdown() override
    {
        waitSeconds = 0;
        tick = nullptr;
    }
    void lockAfterTenthFailure(const QString& user, QDialog& panel) override
    {
        m_noteStep(QStringLiteral("lockAfterTenthFailure ") + user);
        panel.reject();
    }
    // Made on first use: a session becomes what the facade's sync password follows.
    UnlockedSession& unlockedSession() override
    {
        if (!session)
            session = std::make_unique<UnlockedSession>();
        return *session;
    }
    void showUnlockedDatabase() override { m_noteStep(QStringLiteral("showUnlockedDatabase")); }
    void reloadRecordTable() override { m_noteStep(QStringLiteral("reloadRecordTable")); }
    void addLoginEvent() override { m_noteStep(QStringLiteral("event Login")); }
    void terminate() override { m_noteStep(QStringLiteral("terminate")); }
    void setMSaveBackUpIsDone(bool flag) override { backUpDone = flag; }
    // The rule of a new master password, kept short here: at least two characters.
    bool isValidPassword(const QString& password, bool) override { return password.size() >= 2; }
    bool changePasswordLocally() override
    {
        m_noteStep(QStringLiteral("changePasswordLocally"));
        return true;
    }
    PasswordPanel& passwordPanel() override
    {
        if (!m_passwordPanel)
            m_passwordPanel = std::make_unique<PasswordPanel>();
        return *m_passwordPanel;
    }
    StartupPasswordPanel& startupPasswordPanel() override
    {
        if (!m_startupPanel)
            m_startupPanel = std::make_unique<StartupPasswordPanel>();
        return *m_startupPanel;
    }
    TSNPatternSetPasswordWindowController& patternSetPasswordWindow() override
    {
        if (!m_patternWindow)
            m_patternWindow = std::make_unique<TSNPatternSetPasswordWindowController>(
                TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper(), TKUserDefaults::standardUserDefaults());
        return *m_patternWindow;
    }
    void orderOutPasswordPanel() override { m_noteStep(QStringLiteral("orderOutPasswordPanel")); }

    bool lockInfoDisplay = false;
    int attempts = 0;
    int waitSeconds = 0;
    std::function<void(int)> tick;
    bool backUpDone = false;
    std::unique_ptr<UnlockedSession> session;

private:
    std::atomic<int>& m_window;
    std::function<void(const QString&)> m_noteStep;
    std::unique_ptr<PasswordPanel> m_passwordPanel;
    std::unique_ptr<StartupPasswordPanel> m_startupPanel;
    std::unique_ptr<TSNPatternSetPasswordWindowController> m_patternWindow;
};
