#include "cloud/CloudScripts.h"

#include <QHash>

namespace {

constexpr int kScriptsPost = 1;
constexpr int kScriptsGet = 0;

using CloudScripts::QueryKey;
using CloudScripts::Script;
using CloudScripts::ScriptFormat;

// The two query shapes most scripts share.
const QList<QueryKey> kScriptsSyncQuery = {QueryKey::LastUpdatedTimestamp, QueryKey::PasswordChanged};
const QList<QueryKey> kScriptsPasswordTimeQuery = {
    QueryKey::LastUpdatedTimestamp, QueryKey::PasswordTime, QueryKey::PasswordChanged};

const QHash<Script, ScriptFormat>& scriptsTable()
{
    static const QHash<Script, ScriptFormat> table = {
        {Script::Login,
            {QStringLiteral("login.php"), kScriptsPost,
                {QueryKey::LastUpdatedTimestamp, QueryKey::PasswordChanged, QueryKey::Appver}}},
        {Script::CheckUser,
            {QStringLiteral("checkUser.php"), kScriptsPost,
                {QueryKey::LastUpdatedTimestamp, QueryKey::PasswordTime, QueryKey::PasswordChanged, QueryKey::Appver}}},
        {Script::CheckUserQueued, {QStringLiteral("checkUser.php"), kScriptsPost, kScriptsPasswordTimeQuery}},
        {Script::SaveUser, {QStringLiteral("saveUser.php"), kScriptsPost, {}}},
        {Script::SaveSyncMethod,
            {QStringLiteral("saveSyncMethod.php"), kScriptsPost, {QueryKey::SyncMethod, QueryKey::PasswordTime}}},
        {Script::DeleteAllRecords, {QStringLiteral("deleteAllRecords.php"), kScriptsPost, {}}},
        {Script::CloseSession, {QStringLiteral("closeSession.php"), kScriptsGet, kScriptsSyncQuery}},
        {Script::SavePassword, {QStringLiteral("savePassword.php"), kScriptsPost, kScriptsSyncQuery}},
        {Script::SavePasswordOffline,
            {QStringLiteral("savePasswordOffline.php"), kScriptsPost, kScriptsPasswordTimeQuery}},
        {Script::SaveAppDetails, {QStringLiteral("saveAppDetails.php"), kScriptsPost, {QueryKey::SyncMethod}}},
        {Script::GetPwdHint, {QStringLiteral("getPwdHint.php"), kScriptsPost, {}}},
        {Script::MailPwdHint, {QStringLiteral("mailPwdHint.php"), kScriptsPost, {}}},
        {Script::ResendActivationMail, {QStringLiteral("resendActivationMail.php"), kScriptsPost, {}}},
        {Script::BlockAccount, {QStringLiteral("blockAccount.php"), kScriptsPost, {}}},
        {Script::UpdateUpgradeUser, {QStringLiteral("updateUpgradeUser.php"), kScriptsPost, {}}},
        {Script::GetSyncDiff, {QStringLiteral("getSyncDiff.php"), kScriptsGet, kScriptsSyncQuery}},
        {Script::SaveSyncDiff, {QStringLiteral("saveSyncDiff.php"), kScriptsPost, kScriptsSyncQuery}},
        {Script::SaveFavouriteRecord, {QStringLiteral("saveFavouriteRecord.php"), kScriptsPost, kScriptsSyncQuery}},
        {Script::GetRecordIds, {QStringLiteral("getRecordIds.php"), kScriptsGet, {}}},
        {Script::GetAttachment, {QStringLiteral("getAttachment.php"), kScriptsGet, kScriptsSyncQuery}},
        {Script::SaveAttachment, {QStringLiteral("saveAttachment.php"), kScriptsPost, kScriptsSyncQuery}},
        {Script::GetCustomIcon, {QStringLiteral("getCustomIcon.php"), kScriptsGet, kScriptsSyncQuery}},
        {Script::SaveCustomIcon,
            {QStringLiteral("saveCustomIcon.php"), kScriptsPost,
                {QueryKey::LastUpdatedTimestamp, QueryKey::PasswordChanged, QueryKey::PlatformId}}},
        {Script::TwoFactor, {QStringLiteral("2factor.php"), kScriptsPost, {}}},
        {Script::TwoFactorRecreate, {QStringLiteral("2factor_recreate.php"), kScriptsPost, {}}},
        {Script::SendRecords, {QStringLiteral("sendRecords.php"), kScriptsPost, kScriptsSyncQuery}},
        {Script::ReceiveRecordSummary, {QStringLiteral("receiveRecordSummary.php"), kScriptsPost, kScriptsSyncQuery}},
        {Script::ReceiveRecordDetails, {QStringLiteral("receiveRecordDetails.php"), kScriptsPost, kScriptsSyncQuery}},
        {Script::ReceiveRecordDelete, {QStringLiteral("receiveRecordDelete.php"), kScriptsPost, kScriptsSyncQuery}},
        {Script::DashboardRecords, {QStringLiteral("dashboardRecords.php"), kScriptsPost, {}}},
        {Script::BackupList, {QStringLiteral("backupList.php"), kScriptsPost, {}}},
        {Script::BackupRecords, {QStringLiteral("backupRecords.php"), kScriptsPost, {}}},
        {Script::BackupLock, {QStringLiteral("backupLock.php"), kScriptsPost, {}}},
        {Script::BackupDownload, {QStringLiteral("backupDownload.php"), kScriptsPost, {}}},
        {Script::BackupRestore, {QStringLiteral("backupRestore.php"), kScriptsPost, {}}},
    };
    return table;
}

QString scriptsQueryValue(QueryKey key, const CloudScripts::QueryValues& values)
{
    switch (key) {
    case QueryKey::LastUpdatedTimestamp:
        return QString::number(values.lastUpdatedTimestamp);
    case QueryKey::PasswordTime:
        return QString::number(values.passwordTime);
    case QueryKey::PasswordChanged:
        return QString::number(values.passwordChanged);
    case QueryKey::Appver:
        return values.appver;
    case QueryKey::SyncMethod:
        return QString::number(values.syncMethod);
    case QueryKey::PlatformId:
        return values.platformId;
    }
    return QString();
}

} // namespace

QString CloudScripts::queryKeyName(QueryKey key)
{
    switch (key) {
    case QueryKey::LastUpdatedTimestamp:
        return QStringLiteral("lastUpdatedTimestamp");
    case QueryKey::PasswordTime:
        return QStringLiteral("passwordTime");
    case QueryKey::PasswordChanged:
        return QStringLiteral("passwordChanged");
    case QueryKey::Appver:
        return QStringLiteral("appver");
    case QueryKey::SyncMethod:
        return QStringLiteral("syncMethod");
    case QueryKey::PlatformId:
        return QStringLiteral("platformid");
    }
    return QString();
}

const ScriptFormat& CloudScripts::format(Script script)
{
    return *scriptsTable().find(script);
}

QList<Script> CloudScripts::allScripts()
{
    QList<Script> scripts;
    for (int index = int(Script::Login); index <= int(Script::BackupRestore); ++index)
        scripts.append(Script(index));
    return scripts;
}

QString CloudScripts::address(Script script, const QueryValues& values)
{
    const ScriptFormat& shape = format(script);
    QStringList pairs;
    for (QueryKey key : shape.query)
        pairs.append(queryKeyName(key) + QLatin1Char('=') + scriptsQueryValue(key, values));
    return pairs.isEmpty() ? shape.name : shape.name + QLatin1Char('?') + pairs.join(QLatin1Char('&'));
}
