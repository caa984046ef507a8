#pragma once

#include "cloud-standin/StandInService.h"
#include "cloud/CloudCodes.h"

// The stand-in service's answers, one function per script, grouped by what they keep. Each runs with the store's
// lock held.
namespace StandInScripts {

using Request = StandInService::Request;
using Reply = StandInService::Reply;
using Service = StandInService;

// A credential field of the body, deciphered.
inline QString credential(const Request& request, const char* name)
{
    return request.credential(QString::fromLatin1(name));
}

// Accounts, sessions and two-factor sign-in (AccountScripts.cpp).
Reply login(Service&, const Request&);
Reply checkUser(Service&, const Request&);
Reply saveUser(Service&, const Request&);
Reply saveSyncMethod(Service&, const Request&);
Reply deleteAllRecords(Service&, const Request&);
Reply closeSession(Service&, const Request&);
Reply savePassword(Service&, const Request&);
Reply savePasswordOffline(Service&, const Request&);
Reply saveAppDetails(Service&, const Request&);
Reply getPwdHint(Service&, const Request&);
Reply mailPwdHint(Service&, const Request&);
Reply resendActivationMail(Service&, const Request&);
Reply blockAccount(Service&, const Request&);
Reply updateUpgradeUser(Service&, const Request&);
Reply twoFactor(Service&, const Request&);
Reply twoFactorRecreate(Service&, const Request&);

// Rows of records, types and categories (SyncRowScripts.cpp).
Reply getSyncDiff(Service&, const Request&);
Reply saveSyncDiff(Service&, const Request&);
Reply saveFavouriteRecord(Service&, const Request&);
Reply getRecordIds(Service&, const Request&);

// Attachment and custom icon archives (ArchiveScripts.cpp).
Reply getAttachment(Service&, const Request&);
Reply saveAttachment(Service&, const Request&);
Reply getCustomIcon(Service&, const Request&);
Reply saveCustomIcon(Service&, const Request&);
// The record's kept attachment goes (its record was deleted, or sent without one).
void dropAttachment(Service&, const QString& email, qint64 recordID);

// Records shared between accounts (SharingScripts.cpp).
Reply sendRecords(Service&, const Request&);
Reply receiveRecordSummary(Service&, const Request&);
Reply receiveRecordDetails(Service&, const Request&);
Reply receiveRecordDelete(Service&, const Request&);

// Dashboard figures and backups (BackupScripts.cpp).
Reply dashboardRecords(Service&, const Request&);
Reply backupList(Service&, const Request&);
Reply backupRecords(Service&, const Request&);
Reply backupLock(Service&, const Request&);
Reply backupDownload(Service&, const Request&);
Reply backupRestore(Service&, const Request&);
// A snapshot of the account's rows as a backup; its file identifier.
QString makeBackup(Service&, const QString& email, bool locked);

// The mail relay's form (MailRelayScript.cpp).
Reply mailqrf(Service&, const Request&);

// Plain web pages: the account overview, the web client's sign-in, the change of e-mail, the web site's sign-in and
// the activation link (AccountPages.cpp).
Reply accountOverview(Service&, const Request&);
Reply authenticate(Service&, const Request&);
Reply changeEmail(Service&, const Request&);
Reply webSignIn(Service&, const Request&);
Reply activateAccount(Service&, const Request&);

} // namespace StandInScripts
