#pragma once

#include "model/TKIndexSet.h"

#include <QString>

// What the main window asks of import and export for the records it mails: writing records into a qRF file and
// handing a file to the mail panel. Import and export installs the implementation; until then every export
// fails with a message saying why, and no mail is composed.
class RecordFileExport {
public:
    // The kind of file exportAsQRFFile writes: one qRF file holding every record given.
    static constexpr int kSingleQRFFile = 1;

    virtual ~RecordFileExport() = default;

    // Writes the records at the item indexes (every record with `allRecords`) into the existing file at the path,
    // enciphered with the password (in clear with none). False on failure, with the reason in `error` (never a
    // record value or the password).
    virtual bool exportAsQRFFile(const TKIndexSet& items, bool allRecords, const QString& path, const QString& password,
        int kind, QString* error) = 0;
    // Opens the mail panel for the file and returns once it has closed; a mail sent from it was taken in whole by the
    // mail relay, so the file may be removed afterwards.
    virtual void sendMailWithAttachment(const QString& path) = 0;
    // Whether sendMailWithAttachment reaches a configured mail relay; without one, mailing records is not offered.
    virtual bool canSendMail() const { return true; }

    // Installs the implementation (not owned; none returns to the built-in one) and answers the one it replaces.
    static RecordFileExport* install(RecordFileExport* implementation);
    // The installed implementation, or the built-in one that exports nothing.
    static RecordFileExport& shared();
};
