#pragma once

#include "app/LaterCommands.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>
#include <utility>

// Installs a fake in one of the slots of later commands while it lives.
template <typename Interface> class InstalledFake : public Interface {
public:
    explicit InstalledFake(HookSlot<Interface>& slot)
        : m_slot(slot)
    {
        m_previous = m_slot.install(this);
    }
    ~InstalledFake() override { m_slot.install(m_previous); }
    InstalledFake(const InstalledFake&) = delete;
    InstalledFake& operator=(const InstalledFake&) = delete;

private:
    HookSlot<Interface>& m_slot;
    Interface* m_previous = nullptr;
};

// The category edit window as the editors install it: records the modes asked for.
class FakeCategoryEditWindow : public InstalledFake<CategoryEditWindow> {
public:
    FakeCategoryEditWindow()
        : InstalledFake(LaterCommands::categoryEditWindow())
    {
    }
    void displayCategoryEditWindow(const QString& senderTitle, int senderTag) override
    {
        asked << qMakePair(senderTitle, senderTag);
    }
    QList<QPair<QString, int>> asked;
};

// Records the imports asked for; a CSV import reads one record into the array.
class FakeImportCommands : public InstalledFake<ImportCommands> {
public:
    FakeImportCommands()
        : InstalledFake(LaterCommands::importCommands())
    {
    }
    void importQRFFile(const QString& path, bool forRestore) override
    {
        qrfImports << path;
        qrfForRestore << forRestore;
    }
    void importCSVFile(const QString& path, QVariantList& outArray) override
    {
        csvImports << path;
        outArray = {QVariantMap{{QStringLiteral("Field 1"), QStringLiteral("from csv")}}};
    }
    QStringList qrfImports;
    QList<bool> qrfForRestore;
    QStringList csvImports;
};

// Answers the older editor with a chosen operation; a saved record gets "Field 1" set.
class FakeOlderRecordEditor : public InstalledFake<OlderRecordEditor> {
public:
    FakeOlderRecordEditor()
        : InstalledFake(LaterCommands::olderRecordEditor())
    {
    }
    // What the fake's editor answers: cancelled, or one of the operations.
    static constexpr int kCancelled = -100;
    std::optional<Edited> orderFrontDetailsWindowWithInfo(const QVariantMap& info, int) override
    {
        shown << info;
        if (answer == kCancelled)
            return std::nullopt;
        QVariantMap edited = info;
        edited.insert(QStringLiteral("Field 1"), QStringLiteral("New login"));
        return Edited{answer, edited};
    }
    int answer = kCancelled;
    QList<QVariantMap> shown;
};

class FakeBackupExport : public InstalledFake<BackupExport> {
public:
    FakeBackupExport()
        : InstalledFake(LaterCommands::backupExport())
    {
    }
    bool doBackupTotmpDir(const QString& folder) override
    {
        folders << folder;
        if (write)
            return write(folder);
        return false;
    }
    std::function<bool(const QString&)> write;
    QStringList folders;
};

class FakeMailRelay : public InstalledFake<MailRelay> {
public:
    FakeMailRelay()
        : InstalledFake(LaterCommands::mailRelay())
    {
    }
    void sendMail(const QString& from, const QString& to, const QString& subject, const QString& comments,
        const QString& attachment, std::function<void(bool sent)> finished) override
    {
        mails << QStringList{from, to, subject, comments, attachment};
        pending = std::move(finished);
    }
    bool isConfigured() const override { return configured; }
    bool configured = true;
    QList<QStringList> mails;
    std::function<void(bool)> pending;
};

class FakeSharedRecordsCommands : public InstalledFake<SharedRecordsCommands> {
public:
    FakeSharedRecordsCommands()
        : InstalledFake(LaterCommands::sharedRecordsCommands())
    {
    }
    void recordsRecievedFileMenuOption() override { ++windowsOpened; }
    std::optional<QString> receiveRecordDetailsForReferenceID(
        const QString& referenceID, const QString& password) override
    {
        asked << QStringList{referenceID, password};
        return answer;
    }
    int windowsOpened = 0;
    QList<QStringList> asked;
    std::optional<QString> answer;
};
