#pragma once

// The windows of the lock flow's master-password members, made on first use and deleted with the flow (this holder
// is its child). Only LockFlow/MasterPassword.cpp includes it.

#include "lock/PatternSetPasswordDelegate.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>

class PasswordPanel;
class StartupPasswordPanel;
class LockFlow;
class LockFlowHost;
class TSNPatternSetPasswordWindowController;
class TSNPatternViewController;

// The set-pattern window's way to the lock flow and the cloud account.
class PatternWindowDelegate : public PatternSetPasswordDelegate {
public:
    PatternWindowDelegate(LockFlow& flow, LockFlowHost& host)
        : m_flow(flow)
        , m_host(host)
    {
    }

    bool isValidPassword(const QString& password, bool isStartUp) override;
    void setStringForNEwPassword(const QString& newPassword, const QString& confirmPassword) override;
    bool startupPasswordPanelOK() override;
    void orderOutPasswordPanel() override;
    QString selectedUserTitleInLoackPanel() override;
    void setVisibleWindow(int window) override;
    bool doesUserExistOnCloudServerForEmailID(const QString& user) override;
    int userCloudSyncStatus() override;
    bool registerUserInServerForSyncMode2and3WithSyncMethod(
        int method, const QString& user, const QString& password) override;
    bool isNetworkAvalable() override;
    void showProgressWindowWithWindow(QWidget* window) override;
    bool updatePasswordToServer(const QVariantMap& change) override;
    bool changePasswordInWhenCloudSyncIsDisabled(const QVariantMap& change) override;

private:
    LockFlow& m_flow;
    LockFlowHost& m_host;
};

class LockFlowPasswordWindows : public QObject {
public:
    LockFlowPasswordWindows(LockFlow& flow, LockFlowHost& host);
    ~LockFlowPasswordWindows() override;

    std::unique_ptr<StartupPasswordPanel> startup;
    std::unique_ptr<PasswordPanel> change;
    std::unique_ptr<TSNPatternSetPasswordWindowController> pattern;
    PatternWindowDelegate patternDelegate;
};
