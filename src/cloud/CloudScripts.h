#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// The scripts of the cloud service this client sends, each with its method and the query keys its address carries
// in order. An address is the script name, then "?" and "key=value" pairs joined by "&" (decimal numbers, the
// version text as it is); a script without query keys is its bare name.
namespace CloudScripts {

enum class Script {
    Login,
    CheckUser, // synchronous: with "appver"
    CheckUserQueued,
    SaveUser,
    SaveSyncMethod,
    DeleteAllRecords,
    CloseSession,
    SavePassword,
    SavePasswordOffline,
    SaveAppDetails,
    GetPwdHint,
    MailPwdHint,
    ResendActivationMail,
    BlockAccount,
    UpdateUpgradeUser,
    GetSyncDiff,
    SaveSyncDiff,
    SaveFavouriteRecord,
    GetRecordIds,
    GetAttachment,
    SaveAttachment,
    GetCustomIcon,
    SaveCustomIcon,
    TwoFactor,
    TwoFactorRecreate,
    SendRecords,
    ReceiveRecordSummary,
    ReceiveRecordDetails,
    ReceiveRecordDelete,
    DashboardRecords,
    BackupList,
    BackupRecords,
    BackupLock,
    BackupDownload,
    BackupRestore,
};

enum class QueryKey { LastUpdatedTimestamp, PasswordTime, PasswordChanged, Appver, SyncMethod, PlatformId };

// The values the query keys take for one request.
struct QueryValues {
    std::int64_t lastUpdatedTimestamp = 0;
    std::int64_t passwordTime = 0;
    int passwordChanged = 0;
    QString appver;
    int syncMethod = 0;
    QString platformId = QStringLiteral("mac");
};

struct ScriptFormat {
    QString name; // "login.php"
    int requestType; // TSNServerCommunicator::kRequestPost or kRequestGet
    QList<QueryKey> query;
};

// The query key's name on the wire ("lastUpdatedTimestamp", …, "platformid").
QString queryKeyName(QueryKey key);
const ScriptFormat& format(Script script);
// Every script, in the order of the enumeration.
QList<Script> allScripts();
// The script name with its query text.
QString address(Script script, const QueryValues& values);

} // namespace CloudScripts
