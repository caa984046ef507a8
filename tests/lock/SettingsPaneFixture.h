#pragma once

#include "support/FakeAlertPresenter.h"
#include "support/FakeBiometrics.h"
#include "support/FakeClock.h"
#include "support/FakeWorkspace.h"
#include "support/GuiFixture.h"
#include "support/TempHomeFixture.h"

#include "lock/SettingsScreenHooks.h"
#include "model/SettingsKeys.h"

#include <QCoreApplication>
#include <QString>
#include <QVariant>

#include <memory>

// Records what the settings panes ask of the higher layers.
struct RecordingSettingsHooks : SettingsScreenHooks::Controller,
                                SettingsScreenHooks::SyncNavigation,
                                SettingsScreenHooks::CustomIconUpload,
                                SettingsScreenHooks::MailedBackup {
    RecordingSettingsHooks()
    {
        SettingsScreenHooks::setController(this);
        SettingsScreenHooks::setSyncNavigation(this);
        SettingsScreenHooks::setCustomIconUpload(this);
        SettingsScreenHooks::setMailedBackup(this);
    }
    ~RecordingSettingsHooks() override
    {
        SettingsScreenHooks::setController(nullptr);
        SettingsScreenHooks::setSyncNavigation(nullptr);
        SettingsScreenHooks::setCustomIconUpload(nullptr);
        SettingsScreenHooks::setMailedBackup(nullptr);
    }
    void setPassword() override { ++passwordPanels; }
    void quitApplication() override { ++quits; }
    void selectSyncSettings() override { ++syncSettingsShown; }
    void uploadCustomIconToServer() override { ++iconUploads; }
    bool canMailBackups() override { return mailsBackups; }

    int passwordPanels = 0;
    int quits = 0;
    int syncSettingsShown = 0;
    int iconUploads = 0;
    bool mailsBackups = true;
};

// A temporary HOME with the GUI fixture's store and facade, fake alerts, biometrics (not available unless a test
// says so), workspace and clock, and the recording hooks.
class SettingsPaneFixture : public TempHomeFixture {
protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        data = std::make_unique<GuiFixture>();
        alerts = std::make_unique<FakeAlertPresenter>();
        biometrics = std::make_unique<FakeBiometrics>();
        biometrics->setAvailable(false);
        workspace = std::make_unique<FakeWorkspace>();
        clock = std::make_unique<FakeClockScheduler>();
        hooks = std::make_unique<RecordingSettingsHooks>();
    }

    void TearDown() override
    {
        hooks.reset();
        clock.reset();
        workspace.reset();
        biometrics.reset();
        alerts.reset();
        data.reset();
        TempHomeFixture::TearDown();
    }

    TessarinDataBaseWrapper& facade() { return data->wrapper(); }
    TKUserDefaults& store() { return data->store(); }
    // The current user's "syncMethod"; an invalid value removes it.
    void setSyncMethod(const QVariant& method)
    {
        const QString user = facade().getDefaultUser();
        // The first call makes the user's entry when there is none.
        store().setSyncValue(method, SettingsKeys::kSyncMethod, user);
        store().setSyncValue(method, SettingsKeys::kSyncMethod, user);
    }
    static void settle()
    {
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
    }

    std::unique_ptr<GuiFixture> data;
    std::unique_ptr<FakeAlertPresenter> alerts;
    std::unique_ptr<FakeBiometrics> biometrics;
    std::unique_ptr<FakeWorkspace> workspace;
    std::unique_ptr<FakeClockScheduler> clock;
    std::unique_ptr<RecordingSettingsHooks> hooks;
};
