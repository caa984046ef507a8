#pragma once

#include "RequestManagerFixture.h"
#include "StandInArchives.h"
#include "StandInSyncRows.h"

#include "cloud/CloudArchives.h"
#include "cloud/CloudPreferenceKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "support/FakeClock.h"
#include "support/GuiFixture.h"
#include "support/StandInAccounts.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <memory>

// A request manager against the stand-in service (accounts, rows and archives) for a user who synchronises with the
// cloud on an active account, over the six-record fixture database under its master password (the account's
// password too), with the scheduler on a fake clock.
class SyncPassFixture : public RequestManagerFixture {
protected:
    static inline const QString kMasterPassword = QStringLiteral("Archive pass 1");

    void SetUp() override
    {
        RequestManagerFixture::SetUp();
        gui = std::make_unique<GuiFixture>(GuiFixture::Options{kMasterPassword});
        prefs().setCloudSyncUserHook(&users);
        prefs().addSyncUser(kUser, {});
        prefs().setSyncValue(TSNRequestManager::kSyncMethodCloud, CloudKeys::kSyncMethod);
        prefs().setSyncValue(int(CloudAuth::Active), CloudKeys::kUserSubscriptionStatus);
        users.setMasterPassword(kMasterPassword);
        users.setPasswords(QString(), kMasterPassword);
        accounts = std::make_unique<StandInAccounts>(*server);
        accounts->add(kUser, {kMasterPassword});
        rows = std::make_unique<StandInSyncRows>(*server);
        archives = std::make_unique<StandInArchives>(*server);
    }

    void TearDown() override
    {
        // The manager's threads end before the facade they reach does.
        manager.reset();
        prefs().setCloudSyncUserHook(nullptr);
        gui.reset();
        RequestManagerFixture::TearDown();
    }

    TKUserDefaults& prefs() { return gui->store(); }
    TessarinDataBaseWrapper& facade() { return gui->wrapper(); }

    // Lets the queue and the pass's own threads run until none has anything left.
    void settle()
    {
        for (int round = 0; round < 20; ++round) {
            waitForQueue();
            ASSERT_TRUE(manager->waitUntilPassThreadsAreFinished(8000));
            if (manager->numberOfCurrentlyRunningOperation() == 0 && manager->waitUntilPassThreadsAreFinished(0))
                return;
        }
        FAIL() << "the pass did not settle";
    }
    // One pass: the download after its pause, every step it starts, and the save after its pause.
    void runPass()
    {
        manager->downloadSyncData();
        clock.advance(300);
        settle();
        clock.advance(200);
    }

    // The scripts the stand-in was asked for, in order.
    QStringList scripts() const
    {
        QStringList names;
        for (const StandInHttpsServer::Request& request : server->log())
            names.append(request.script());
        return names;
    }
    // The query value of the first request of the script; empty when none.
    QString queryOf(const QString& script, const QString& key, int occurrence = 0) const
    {
        int seen = 0;
        for (const StandInHttpsServer::Request& request : server->log()) {
            if (request.script() != script || seen++ != occurrence)
                continue;
            for (const auto& [name, value] : request.query)
                if (name == key)
                    return value;
        }
        return {};
    }
    qint64 storedSyncTime()
    {
        return prefs().getSyncObjectForKey(CloudKeys::kLastUpdatedTimestamp, kUser).toLongLong();
    }

    // The titled record gets an attachment and the installation a custom icon that waits for upload, as the record
    // editor and the settings' "Custom Icons" leave them.
    static constexpr int kPassIcon = TessarinDataBaseWrapper::kFirstCustomIcon;
    static inline const QString kAttachedTitle = QStringLiteral("Car insurance");
    void attachFileAndIcon()
    {
        const QString path = homePath(QStringLiteral("policy.bin"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(attachmentBytes()), attachmentBytes().size());
        file.close();
        const qsizetype index = indexOfTitle(facade(), kAttachedTitle);
        ASSERT_GE(index, 0);
        ASSERT_TRUE(facade().addAttachment(path, std::uint32_t(index)));
        ASSERT_EQ(facade().saveToDataBase(), FacadeResult::Success);
        addWaitingIcon(facade(), kPassIcon, QColor(200, 30, 90));
    }
    // A custom icon of the number, drawn with the colour, added as the settings add one: kept and waiting for upload.
    static void addWaitingIcon(TessarinDataBaseWrapper& side, int number, const QColor& colour)
    {
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.fillRect(4, 8, 20, 30, colour);
        painter.fillRect(30, 2, 10, 40, QColor(10, 160, 220, 128));
        painter.end();
        QByteArray png;
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
        ASSERT_TRUE(side.addCustomIconsFromImage(png, number));
        ASSERT_TRUE(
            CloudArchives::copyIconForUpload(side.iconsFolder(), number, side.pathToCustomCloudSyncIconFolder()));
    }
    static QByteArray attachmentBytes()
    {
        QByteArray bytes;
        // A whole number of cipher blocks: the deciphered copy carries the zero fill of the last block.
        for (int i = 0; i < 5000; ++i)
            bytes.append(char((i * 37 + 11) & 0xFF));
        return bytes;
    }
    // The index of the record whose "Field 1" is the title; -1 when none.
    static qsizetype indexOfTitle(TessarinDataBaseWrapper& facade, const QString& title)
    {
        const QVariantList items = facade.mItems();
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items[i].toMap().value(QStringLiteral("Field 1")) == title)
                return i;
        return -1;
    }

    FakeClockScheduler clock;
    std::unique_ptr<GuiFixture> gui;
    std::unique_ptr<StandInAccounts> accounts;
    std::unique_ptr<StandInSyncRows> rows;
    std::unique_ptr<StandInArchives> archives;
};
