#pragma once

#include "SyncPassFixture.h"

#include "facade/StoredItemKeys.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

// Two installations of one account, A (the pass fixture's six records) and B (empty, same user and master
// password), each in a home of its own, synchronising through the one stand-in service (rows and archives kept in one
// state, on one clock). Only one side is in use at a time: useA()/useB() switch the home, the shared store, facade
// and manager.
class SyncRoundTripFixture : public SyncPassFixture {
protected:
    void SetUp() override
    {
        SyncPassFixture::SetUp();
        archives = std::make_unique<StandInArchives>(*server, rows->service());
        m_homeA = home();
        ASSERT_TRUE(m_homeB.isValid());
    }
    void TearDown() override
    {
        useA();
        managerB.reset();
        if (guiB)
            guiB->store().setCloudSyncUserHook(nullptr);
        guiB.reset();
        useA();
        SyncPassFixture::TearDown();
    }

    void useA()
    {
        useHome(m_homeA);
        TKUserDefaults::setStandardUserDefaultsForTesting(&gui->store());
        TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(&gui->wrapper());
        TSNRequestManager::setSharedForTesting(manager.get());
        CloudAnswerSink::installShared(manager.get());
    }
    // B is made on first use.
    void useB()
    {
        useHome(m_homeB.path());
        if (!guiB) {
            guiB = std::make_unique<GuiFixture>(GuiFixture::Options{kMasterPassword, true});
            guiB->store().setCloudSyncUserHook(&users);
            guiB->store().addSyncUser(kUser, {});
            guiB->store().setSyncValue(TSNRequestManager::kSyncMethodCloud, CloudKeys::kSyncMethod);
            guiB->store().setSyncValue(int(CloudAuth::Active), CloudKeys::kUserSubscriptionStatus);
            managerB = std::make_unique<TSNRequestManager>(&users);
        }
        TKUserDefaults::setStandardUserDefaultsForTesting(&guiB->store());
        TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(&guiB->wrapper());
        TSNRequestManager::setSharedForTesting(managerB.get());
        CloudAnswerSink::installShared(managerB.get());
    }

    // One whole pass of the side in use: the download after its pause, every step it starts, the save after its
    // pause. Answers the scripts the pass sent, in order.
    QStringList passOf(TSNRequestManager& side)
    {
        server->clearLog();
        side.downloadSyncData();
        clock.advance(300);
        settleSide(side);
        clock.advance(200);
        return scripts();
    }
    void settleSide(TSNRequestManager& side)
    {
        for (int round = 0; round < 20; ++round) {
            EXPECT_TRUE(side.waitUntilAllOperationsAreFinished(8000));
            EXPECT_TRUE(side.waitUntilPassThreadsAreFinished(8000));
            if (side.numberOfCurrentlyRunningOperation() == 0 && side.waitUntilPassThreadsAreFinished(0))
                return;
        }
        ADD_FAILURE() << "the pass did not settle";
    }

    // Every synchronised record, one line each, sorted: its fields, note, category, type, favourite flag and own
    // labels (a local-only record stays on its installation).
    static std::string recordsOf(TessarinDataBaseWrapper& facade)
    {
        QStringList found;
        const qsizetype count = facade.mItems().size();
        for (qsizetype index = 0; index < count; ++index) {
            QVariantMap record;
            if (facade.propertiesofItem(std::uint32_t(index), &record) != FacadeResult::Success
                || record.value(kRecordIsLocalOnly).toInt() != 0)
                continue;
            QStringList values;
            // The tenth field is the time of the last change, which each side stamps.
            for (int field = 0; field < kFieldCount - 1; ++field)
                values.append(record.value(fieldKey(field)).toString());
            values << record.value(kRecordNote).toString() << record.value(kRecordCategoryUID).toString()
                   << record.value(kRecordTypeUID).toString() << QString::number(record.value(kRecordFavourite).toInt())
                   << QString::fromUtf8(
                          QJsonDocument(QJsonObject::fromVariantMap(record.value(kRecordCustomFields).toMap()))
                              .toJson(QJsonDocument::Compact));
            found.append(values.join('|'));
        }
        found.sort();
        return found.join('\n').toStdString();
    }
    // "name|UID" of each type or category, sorted; the Unfiled ones are every installation's own.
    static std::string namesOf(const QVariantList& items)
    {
        QStringList found;
        for (const QVariant& item : items)
            if (item.toMap().value(kItemUID).toString() != kUnfiledUIDText)
                found.append(item.toMap().value(kItemName).toString() + "|" + item.toMap().value(kItemUID).toString());
        found.sort();
        return found.join('\n').toStdString();
    }
    // The deciphered attachment of the titled record; empty when it has none.
    QByteArray attachmentOf(TessarinDataBaseWrapper& side, const QString& title, const QString& name)
    {
        const qsizetype index = indexOfTitle(side, title);
        const QString destination = homePath(name);
        if (index < 0 || !side.downloadAttachmentof(std::uint32_t(index), destination))
            return {};
        QFile file(destination);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<GuiFixture> guiB;
    std::unique_ptr<TSNRequestManager> managerB;

private:
    static void useHome(const QString& home)
    {
        const std::pair<const char*, const char*> folders[] = {{"HOME", ""}, {"XDG_DATA_HOME", ".local/share"},
            {"XDG_CONFIG_HOME", ".config"}, {"XDG_CACHE_HOME", ".cache"}, {"XDG_STATE_HOME", ".local/state"}};
        for (const auto& [variable, relative] : folders) {
            const QString path = QDir(home).filePath(QString::fromLatin1(relative));
            QDir().mkpath(path);
            qputenv(variable, QFile::encodeName(path));
        }
    }

    QString m_homeA;
    QTemporaryDir m_homeB;
};
