#pragma once

#include "SettingsPaneFixture.h"

#include "support/FakeReachabilityMonitor.h"
#include "support/FakeSyncMethodCloud.h"

#include "facade/DistributedNotificationPoster.h"
#include "lock/SyncMethodChoice.h"
#include "platform/InterfaceAddresses.h"
#include "widgets/ModalSession.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

// Records the notifications to other processes.
struct RecordingPoster : DistributedNotificationPoster {
    RecordingPoster() { m_previous = setDistributedNotificationPoster(this); }
    ~RecordingPoster() override { setDistributedNotificationPoster(m_previous); }
    void postDistributedNotification(const QString& name) override { posted << name; }
    QStringList posted;
    DistributedNotificationPoster* m_previous = nullptr;
};

// The settings fixture with a master password, the cloud stand-in, a reachability monitor and a list of network
// interfaces the test sets.
class SyncSettingsFixture : public SettingsPaneFixture {
protected:
    static inline const QString kPassword = QStringLiteral("Correct horse 7");

    void SetUp() override
    {
        SettingsPaneFixture::SetUp();
        data.reset();
        data = std::make_unique<GuiFixture>(GuiFixture::Options{kPassword, false});
        cloud = std::make_unique<FakeSyncMethodCloud>();
        ReachabilityMonitor::setSharedForTesting(&monitor);
        setInterfaces({});
    }

    void TearDown() override
    {
        InterfaceAddresses::setInterfacesForTesting(nullptr);
        ReachabilityMonitor::setSharedForTesting(nullptr);
        cloud.reset();
        SettingsPaneFixture::TearDown();
    }

    // One wired interface with the address; none for an empty one.
    void setInterfaces(const QString& address)
    {
        InterfaceAddresses::setInterfacesForTesting([address] {
            QList<InterfaceAddresses::Interface> list;
            if (!address.isEmpty())
                list.append({QStringLiteral("eth0"), true, true, false, {QHostAddress(address)}});
            return list;
        });
    }

    // Clicks the button; `whileOpen` runs with the dialog that runs modally then (none when none does) and must
    // close it.
    void clickAndWatch(
        QAbstractButton& button, const std::function<void(QDialog*)>& whileOpen, SyncMethodChoice& choice)
    {
        bool ran = false;
        QTimer::singleShot(0, &button, [&] {
            ran = true;
            QDialog* open = ModalSession::depth() == 1 ? choice.modalWindow() : nullptr;
            whileOpen(open && open->isVisible() ? open : nullptr);
            if (ModalSession::depth() == 1)
                choice.closeModalWindow();
        });
        button.click();
        settle();
        if (!ran)
            whileOpen(nullptr);
    }

    int storedMethod() { return store().getSyncObjectForKey(SettingsKeys::kSyncMethod).toInt(); }

    std::unique_ptr<FakeSyncMethodCloud> cloud;
    FakeReachabilityMonitor monitor;
};
