#pragma once

// The windows of the master-password members of TKController, made on first use and deleted with the controller
// (this holder is its child). Only TKController/MasterPassword.cpp includes it.

#include "lock/PatternSetPasswordDelegate.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>

class PasswordPanel;
class StartupPasswordPanel;
class TKController;
class TSNPatternSetPasswordWindowController;
class TSNPatternViewController;

// The set-pattern window's way to the controller.
class PatternWindowDelegate : public PatternSetPasswordDelegate {
public:
    explicit PatternWindowDelegate(TKController& controller)
        : m_controller(controller)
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
    TKController& m_controller;
};

class TKControllerPasswordWindows : public QObject {
public:
    explicit TKControllerPasswordWindows(TKController& controller);
    ~TKControllerPasswordWindows() override;

    std::unique_ptr<StartupPasswordPanel> startup;
    std::unique_ptr<PasswordPanel> change;
    std::unique_ptr<TSNPatternSetPasswordWindowController> pattern;
    PatternWindowDelegate patternDelegate;
};
