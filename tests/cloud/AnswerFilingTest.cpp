#include "RequestManagerFixture.h"

#include "cloud/CloudPreferenceKeys.h"

#include <gtest/gtest.h>

namespace {

using FilingValues = QVariantMap;

// One answer filed over one stored state, and everything it should have changed.
struct FilingCase {
    const char* name;
    QString script;
    QByteArray answer;
    FilingValues storedForUser; // the user's cloud settings before
    bool offlineBefore = false;
    FilingValues userInfo;
    FilingValues expectedForUser; // the user's settings after, for the keys named here (invalid: absent)
    FilingValues expectedApplication; // application keys that must be there; every other watched key must be absent
    bool offlineAfter = false;
    bool offlineWritten = false; // the file holds the offline flag as it is in memory
    bool requiresCloudSync = false;
    int refreshes = 0;
    QList<QPair<int, int>> reports;
    QStringList renames;
};

// The application keys an answer may write; offline mode is checked on its own.
const QStringList kWatchedApplicationKeys = {CloudKeys::kReceivedStatus, CloudKeys::kInCorrectAuth, CloudKeys::kUuid,
    CloudKeys::kIp, CloudKeys::kIntReceivedRecords, CloudKeys::kInt2Factor, CloudKeys::kBool2Factor,
    CloudKeys::kInt2FactorUid};

class AnswerFilingTest : public RequestManagerFixture, public ::testing::WithParamInterface<FilingCase> { };

TEST_P(AnswerFilingTest, AnAnswerIsFiledOverTheStoredState)
{
    const FilingCase& row = GetParam();
    for (auto it = row.storedForUser.begin(); it != row.storedForUser.end(); ++it)
        store->setSyncValue(it.value(), it.key(), kUser);
    store->setValue(row.offlineBefore, CloudKeys::kShouldEnableOfflineMode);
    ASSERT_TRUE(store->synchronize());

    server->setReply({200, row.answer});
    auto op = operation(row.script);
    op->setDelegate(nullptr);
    op->setUserInfo(row.userInfo);
    runQueued(op);

    for (auto it = row.expectedForUser.begin(); it != row.expectedForUser.end(); ++it)
        EXPECT_EQ(userValue(it.key()), it.value()) << qPrintable(it.key());
    for (const QString& key : kWatchedApplicationKeys) {
        if (row.expectedApplication.contains(key))
            EXPECT_EQ(store->valueForKey(key).toString(), row.expectedApplication.value(key).toString())
                << qPrintable(key);
        else
            EXPECT_FALSE(store->valueForKey(key).isValid()) << qPrintable(key);
    }
    EXPECT_EQ(store->valueForKey(CloudKeys::kShouldEnableOfflineMode).toBool(), row.offlineAfter);
    if (row.offlineWritten) {
        TKUserDefaults::StartupProbes probes;
        probes.isOnRemovableVolume = [](const QString&) { return false; };
        const TKUserDefaults reread(probes);
        EXPECT_EQ(reread.valueForKey(CloudKeys::kShouldEnableOfflineMode).toBool(), row.offlineAfter);
    }
    EXPECT_EQ(manager->doesRequireCloudSync(), row.requiresCloudSync);
    EXPECT_EQ(sink.events().count(QStringLiteral("refreshSyncSettings")), row.refreshes);
    EXPECT_EQ(reports(), row.reports);
    EXPECT_EQ(users.renames(), row.renames);
}

FilingCase filingRow(const char* name, const QByteArray& answer)
{
    FilingCase row;
    row.name = name;
    row.script = QStringLiteral("checkUser.php");
    row.answer = answer;
    return row;
}

std::vector<FilingCase> filingCases()
{
    std::vector<FilingCase> rows;
    {
        FilingCase row = filingRow("SyncMethod1OverWifi", R"({"syncMethod":1})");
        row.storedForUser = {{CloudKeys::kSyncMethod, 2}};
        row.offlineBefore = true;
        row.expectedForUser = {{CloudKeys::kSyncMethod, 1}};
        row.expectedApplication = {{CloudKeys::kReceivedStatus, 1}};
        row.offlineAfter = false;
        row.offlineWritten = true;
        row.requiresCloudSync = true;
        row.refreshes = 1;
        rows.push_back(row);
    }
    {
        FilingCase row = filingRow("SyncMethod1OverCloud", R"({"syncMethod":"1"})");
        row.storedForUser = {{CloudKeys::kSyncMethod, 1}};
        row.offlineBefore = true;
        row.expectedForUser = {{CloudKeys::kSyncMethod, 1}};
        row.expectedApplication = {{CloudKeys::kReceivedStatus, 1}};
        row.offlineAfter = true;
        row.refreshes = 1;
        rows.push_back(row);
    }
    {
        FilingCase row = filingRow("SyncMethod0ChangesNothing", R"({"syncMethod":0})");
        row.storedForUser = {{CloudKeys::kSyncMethod, 2}};
        row.expectedForUser = {{CloudKeys::kSyncMethod, 2}};
        rows.push_back(row);
    }
    for (int code : {1, 3, 7, 10}) {
        static const char* const names[] = {
            "", "Auth1Stored", "", "Auth3Stored", "", "", "", "Auth7Stored", "", "", "Auth10Stored"};
        FilingCase row = filingRow(names[code], QByteArray(R"({"auth":)") + QByteArray::number(code) + "}");
        row.expectedForUser = {{CloudKeys::kUserSubscriptionStatus, code}};
        rows.push_back(row);
    }
    {
        FilingCase row = filingRow("Auth2MarksIncorrectCredentials", R"({"auth":2})");
        row.storedForUser = {{CloudKeys::kUserSubscriptionStatus, 1}};
        row.expectedForUser = {{CloudKeys::kUserSubscriptionStatus, 1}};
        row.expectedApplication = {{CloudKeys::kInCorrectAuth, true}};
        rows.push_back(row);
    }
    {
        FilingCase row = filingRow("Auth8Reports", R"({"auth":8})");
        row.expectedForUser = {{CloudKeys::kUserSubscriptionStatus, QVariant()}};
        row.reports = {{8, 9}};
        rows.push_back(row);
    }
    {
        FilingCase row = filingRow("Auth8WithEnableOfflineGoesOffline", R"({"auth":8})");
        row.userInfo = {{TSNRequestManager::kEnableOffline, true}};
        row.offlineAfter = true;
        row.offlineWritten = true;
        row.reports = {{8, 9}};
        rows.push_back(row);
    }
    for (const char* name : {"Auth4ChangesNothing", "Auth11ChangesNothing"}) {
        FilingCase row = filingRow(name, QByteArray(R"({"auth":)") + (name[4] == '4' ? "4" : "11") + "}");
        row.storedForUser = {{CloudKeys::kUserSubscriptionStatus, 1}};
        row.expectedForUser = {{CloudKeys::kUserSubscriptionStatus, 1}};
        rows.push_back(row);
    }
    rows.push_back(filingRow("EmptyUuidAndIpAreNotStored", R"({"uuid":"","ip":""})"));
    {
        FilingCase row = filingRow("UuidAndIpTextsAreStored", R"({"uuid":"u-1","ip":"10.0.0.1"})");
        row.expectedApplication = {{CloudKeys::kUuid, "u-1"}, {CloudKeys::kIp, "10.0.0.1"}};
        rows.push_back(row);
    }
    rows.push_back(filingRow("NullReceivedRecordsAreNotStored", R"({"intReceivedRecords":null,"uuid":5})"));
    {
        FilingCase row = filingRow("ReceivedRecordsAndTwoFactorKeys",
            R"({"intReceivedRecords":"3","int2Factor":1,"bool2Factor":true,"int2FactorUid":"42","auth":null})");
        row.expectedApplication = {{CloudKeys::kIntReceivedRecords, 3}, {CloudKeys::kInt2Factor, 1},
            {CloudKeys::kBool2Factor, 1}, {CloudKeys::kInt2FactorUid, 42}};
        rows.push_back(row);
    }
    {
        FilingCase row = filingRow("PasswordTimeAfterPasswordScript", R"({"passwordTime":"1700000000"})");
        row.script = QStringLiteral("savePasswordOffline.php?lastUpdatedTimestamp=0");
        row.expectedForUser = {{CloudKeys::kPasswordTime, qint64(1700000000)}};
        rows.push_back(row);
    }
    for (const char* script : {"login.php?appver=6", "deleteAccount.php", "saveSyncMethod.php?syncMethod=1"}) {
        FilingCase row = filingRow("PasswordTimeAfterEachScript", R"({"passwordTime":1700000001})");
        row.name = script[0] == 'l' ? "PasswordTimeAfterLogin"
            : script[0] == 'd'      ? "PasswordTimeAfterDeleteAccount"
                                    : "PasswordTimeAfterSaveSyncMethod";
        row.script = QString::fromLatin1(script);
        row.expectedForUser = {{CloudKeys::kPasswordTime, qint64(1700000001)}};
        rows.push_back(row);
    }
    {
        FilingCase row = filingRow("PasswordTimeIgnoredAfterOtherScripts", R"({"passwordTime":1700000000})");
        row.script = QStringLiteral("getSyncDiff.php");
        row.expectedForUser = {{CloudKeys::kPasswordTime, QVariant()}};
        rows.push_back(row);
    }
    {
        FilingCase row = filingRow("NewEmailIdRenames", R"({"strNewEmailId":"bea@example.com"})");
        row.renames = {QStringLiteral("bea@example.com")};
        rows.push_back(row);
    }
    rows.push_back(filingRow("NewEmailIdWithDotsIgnored", R"({"strNewEmailId":"../x"})"));
    rows.push_back(filingRow("NewEmailIdWithSlashIgnored", R"({"strNewEmailId":"a/b@c.de"})"));
    rows.push_back(filingRow("NewEmailIdCurrentNameIgnored", R"({"strNewEmailId":"ann@example.com"})"));
    {
        FilingCase row = filingRow("NoAnswerChangesNothing", "<html>not json</html>");
        row.storedForUser = {{CloudKeys::kSyncMethod, 2}};
        row.expectedForUser = {{CloudKeys::kSyncMethod, 2}};
        rows.push_back(row);
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerFilingTest, ::testing::ValuesIn(filingCases()),
    [](const ::testing::TestParamInfo<FilingCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
