#pragma once

#include "app/OlderRecordEditor.h"
#include "facade/HookSlot.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

// Commands of subsystems built after the application shell, which opened files, the add-record request and the
// start-up prompts reach. Each subsystem installs its implementation at start-up; until then each call does
// nothing visible: nothing is imported, edited, written or sent.

// The qRF and CSV imports.
class ImportCommands {
public:
    virtual ~ImportCommands() = default;
    // Imports the qRF file, asking for its password when it is enciphered.
    virtual void importQRFFile(const QString& path, bool forRestore) = 0;
    // Reads the CSV file's records into outArray and adds them.
    virtual void importCSVFile(const QString& path, QVariantList& outArray) = 0;
};

// The automatic backup's two halves: the enciphered export into a private folder, and the mail relay.
class BackupExport {
public:
    virtual ~BackupExport() = default;
    // Writes the database as "backup.qrf" (enciphered under the master password) with its attachments into the
    // folder; false when nothing could be written.
    virtual bool doBackupTotmpDir(const QString& folder) = 0;
};

class MailRelay {
public:
    virtual ~MailRelay() = default;
    // Sends the mail with the file attached; `finished` runs on the main thread once the relay has reported.
    // The message, file included, is taken in before the call returns.
    virtual void sendMail(const QString& from, const QString& to, const QString& subject, const QString& comments,
        const QString& attachment, std::function<void(bool sent)> finished) = 0;
    // Whether a message can go at all (the service it goes through is configured).
    virtual bool isConfigured() const { return true; }
};

// The cloud client's commands about records other accounts shared with the user.
class SharedRecordsCommands {
public:
    virtual ~SharedRecordsCommands() = default;
    // Opens the received-records window.
    virtual void recordsRecievedFileMenuOption() = 0;
    // Fetches and imports the package of the reference: the empty text once imported, the service's message when it
    // refused, none when nothing was imported and nothing said why (no connection, no answer).
    virtual std::optional<QString> receiveRecordDetailsForReferenceID(
        const QString& referenceID, const QString& password) = 0;
};

// The shared edit window of categories, types and users, which the editors subsystem installs. Until then nothing is
// shown.
class CategoryEditWindow {
public:
    virtual ~CategoryEditWindow() = default;
    // Runs the window in the mode the sender names: its title, or tag 218 for the users.
    virtual void displayCategoryEditWindow(const QString& senderTitle, int senderTag) = 0;
};

namespace LaterCommands {

HookSlot<ImportCommands>& importCommands();
HookSlot<OlderRecordEditor>& olderRecordEditor();
HookSlot<BackupExport>& backupExport();
HookSlot<MailRelay>& mailRelay();
HookSlot<SharedRecordsCommands>& sharedRecordsCommands();
HookSlot<CategoryEditWindow>& categoryEditWindow();

} // namespace LaterCommands
