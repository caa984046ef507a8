// The stateful cloud stand-in: every script refuses bad input with the service's answer, state outlives the
// server, and what a person needs from it (activation, two-factor codes, mails) lands in its outbox.
#include "StandInClient.h"

#include "cloud-standin/CloudStandIn.h"
#include "cloud/CloudArchiveFiles.h"
#include "cloud/CloudArchives.h"
#include "cloud/CloudCodes.h"
#include "cloud/CloudScripts.h"
#include "cloud/HPost.h"
#include "cloud/RelayMailForm.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kAnn = QStringLiteral("ann@example.com");
const QString kBob = QStringLiteral("bob@example.com");
const QString kPassword = QStringLiteral("Cloud pass 1");

class CloudStandInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        start();
    }
    // A stand-in on the test's state folder, or on a fresh one.
    void start(bool freshState = false)
    {
        client.reset();
        standIn.reset();
        if (freshState)
            ++m_states;
        standIn =
            std::make_unique<CloudStandIn>(m_folder.filePath(QString::number(m_states)), CloudStandIn::Settings{});
        ASSERT_TRUE(standIn->isRunning()) << standIn->error().toStdString();
        client = std::make_unique<StandInClient>(*standIn);
    }
    // An active account with a session; its token.
    QByteArray signedIn(const QString& email)
    {
        standIn->service().putAccount(email, kPassword);
        const StandInClient::Answer answer =
            client->send(QStringLiteral("login.php"), StandInClient::signIn(email, kPassword));
        EXPECT_EQ(answer.json().value("auth").toInt(), 1) << answer.body.toStdString();
        return answer.sessionToken;
    }
    QString lastMail() const
    {
        const QStringList mails = standIn->mails();
        if (mails.isEmpty())
            return {};
        QFile file(mails.back());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    static QJsonArray typeRow(const QString& uid, bool deleted = false)
    {
        QJsonArray row{CloudCells::plain(uid), CloudCells::plain(QStringLiteral("name")), CloudCells::number(3),
            CloudCells::number(0)};
        for (int i = 0; i < 10; ++i)
            row.append(CloudCells::plain(QStringLiteral("label")));
        row.append(CloudCells::timeStamp(1700000000));
        row.append(CloudCells::flag(deleted));
        return row;
    }
    static QJsonArray recordRow(const QString& uid, qint64 id, bool deleted = false)
    {
        QJsonArray row{CloudCells::plain(uid), CloudCells::plain(QString::number(id)),
            CloudCells::plain(QStringLiteral("C")), CloudCells::plain(QStringLiteral("T"))};
        for (int i = 0; i < 11; ++i)
            row.append(CloudCells::plain(QStringLiteral("v%1").arg(i)));
        row << CloudCells::flag(false) << CloudCells::flag(false) << CloudCells::timeStamp(1700000000)
            << CloudCells::flag(deleted) << CloudCells::plain(QStringLiteral("0"));
        return row;
    }
    // A list of rows (a list of one row would otherwise be taken for the row itself).
    static QJsonArray rows(std::initializer_list<QJsonArray> list)
    {
        QJsonArray made;
        for (const QJsonArray& row : list)
            made.append(row);
        return made;
    }
    static QJsonObject upload(const QJsonArray& types, const QJsonArray& records)
    {
        QJsonArray fields;
        for (qsizetype i = 0; i < records.size(); ++i)
            fields.append(QJsonArray());
        return {{"types", QJsonObject{{"data", types}}}, {"categories", QJsonObject{{"data", QJsonArray()}}},
            {"records", QJsonObject{{"data", records}, {"fieldArray", fields}}}};
    }

    QTemporaryDir m_folder;
    int m_states = 0;
    std::unique_ptr<CloudStandIn> standIn;
    std::unique_ptr<StandInClient> client;
};

// One bad request per script and page, and the answer the service refuses it with. `account`: sent while an
// account is signed in (the refusal is then about the input, not the missing account).
struct BadRequest {
    const char* script;
    bool account;
    QJsonObject body;
    const char* key; // the answer's member that refuses; none: the status or page says it
    QJsonValue refusal;
    int status = 200;
    const char* pageText = nullptr;
    const char* token = nullptr; // a session token presented
};

TEST_F(CloudStandInTest, EveryScriptRefusesBadInputWithTheServicesAnswer)
{
    const QJsonObject strangers = StandInClient::signIn(QStringLiteral("nobody@example.com"), kPassword);
    const QJsonObject wrongPassword = StandInClient::signIn(kAnn, QStringLiteral("wrong"));
    const QJsonObject annNamed{{"userName", StandInClient::credential(kAnn)}};
    const QList<BadRequest> table = {
        {"login.php", false, strangers, "auth", 7},
        {"login.php", true, wrongPassword, "auth", 2},
        {"checkUser.php", false, strangers, "auth", 7},
        {"saveUser.php", false, {{"userName", StandInClient::credential(QString())}}, "save", "0"},
        {"saveUser.php", true, StandInClient::signIn(kAnn, QStringLiteral("other")), "save", "5"},
        {"saveSyncMethod.php", true, wrongPassword, "save", "0"},
        {"deleteAllRecords.php", true, wrongPassword, "deleted", 0},
        {"closeSession.php", false, {}, "auth", 1},
        {"savePassword.php", true, {{"currentPassword", StandInClient::credential(QStringLiteral("wrong"))}}, "auth",
            2},
        {"savePasswordOffline.php", false, strangers, "auth", 7},
        {"saveAppDetails.php", false, {}, nullptr, {}, 401, nullptr, "never-issued"},
        {"getPwdHint.php", false, strangers, "auth", 7},
        {"mailPwdHint.php", false, {}, "status", 0},
        {"resendActivationMail.php", false, strangers, "status", 4},
        {"blockAccount.php", false, strangers, "status", 0},
        {"updateUpgradeUser.php", false, {}, nullptr, {}, 401, nullptr, "never-issued"},
        {"getSyncDiff.php", false, {}, "auth", 6},
        {"saveSyncDiff.php", false, {}, "auth", 6},
        {"saveFavouriteRecord.php", true,
            {{"recordId", StandInClient::plain("99")}, {"favourite", StandInClient::plain("1")}}, "save", "0"},
        {"getRecordIds.php", false, {}, "auth", 6},
        {"getAttachment.php", false, {}, "auth", 6},
        {"saveAttachment.php", true, {{"not", "a zip"}}, "status", "0"},
        {"getCustomIcon.php", false, {}, "auth", 6},
        {"saveCustomIcon.php", true, {{"not", "a zip"}}, "status", "0"},
        {"2factor.php", false,
            {{"int2FactorCode", StandInClient::plain("123456")}, {"int2FactorUid", StandInClient::plain("7000")}},
            "intStatus", 5},
        {"2factor_recreate.php", true, {}, "intStatus", 0},
        {"sendRecords.php", true, {{"strReceiverEmail", StandInClient::credential(QString())}}, "intStatus", 0},
        {"receiveRecordSummary.php", true, {}, "intStatus", 0},
        {"receiveRecordDetails.php", true, {{"intReferenceId", 41}}, "intStatus", 0},
        {"receiveRecordDelete.php", true, {{"intReferenceId", 41}}, "intStatus", 0},
        {"dashboardRecords.php", true,
            QJsonObject{{"userName", annNamed["userName"]}, {"dateFrom", StandInClient::plain("May")},
                {"dateTo", StandInClient::plain("2026-12")}},
            "intStatus", 0},
        {"backupList.php", false, strangers, "intStatus", 0},
        {"backupRecords.php", true, annNamed, "intStatus", 0},
        {"backupLock.php", true,
            QJsonObject{{"userName", annNamed["userName"]}, {"fileId", StandInClient::plain("B404")},
                {"lock", StandInClient::plain("1")}},
            "intStatus", 0},
        {"backupDownload.php", true,
            QJsonObject{{"userName", annNamed["userName"]}, {"fileId", StandInClient::plain("B404")}}, "intStatus", 0},
        {"backupRestore.php", true,
            QJsonObject{{"userName", annNamed["userName"]}, {"fileId", StandInClient::plain("B404")}}, "intStatus", 0},
        {"mailqrf.php", false, {}, nullptr, {}, 200, "Nothing to send."},
        {"accountOverview.php", false, {}, nullptr, {}, 200, "account page"},
        {"authenticate.php", false, {}, nullptr, {}, 200, "Sign in with"},
        {"changeEmail.php", false, {}, nullptr, {}, 200, "does not change"},
        {"login", false, {}, nullptr, {}, 200, "sign-in page"},
        {"activate.php", false, {}, nullptr, {}, 404, "not valid"},
        {"no-such-script.php", false, {}, nullptr, {}, 404, nullptr},
    };

    // The table covers every script the client sends and every page the service has.
    QStringList covered;
    for (const BadRequest& row : table)
        covered.append(QString::fromLatin1(row.script));
    for (const CloudScripts::Script script : CloudScripts::allScripts())
        EXPECT_TRUE(covered.contains(CloudScripts::format(script).name))
            << CloudScripts::format(script).name.toStdString();
    EXPECT_TRUE(covered.contains(HPost::kRelayScript));
    for (const StandInService::Script& script : StandInService::scripts())
        EXPECT_TRUE(covered.contains(script.name)) << script.name.toStdString();

    for (const BadRequest& row : table) {
        SCOPED_TRACE(row.script);
        start(true);
        QList<QPair<QByteArray, QByteArray>> headers;
        if (row.account) {
            const QByteArray token = signedIn(kAnn);
            headers.append({"sesstkn", token});
        }
        if (row.token != nullptr)
            headers.append(QPair<QByteArray, QByteArray>("sesstkn", QByteArray(row.token)));
        const StandInClient::Answer answer = client->send(QString::fromLatin1(row.script), row.body, headers);
        EXPECT_EQ(answer.status, row.status) << answer.body.toStdString();
        if (row.key != nullptr) {
            EXPECT_EQ(answer.json().value(QLatin1String(row.key)), row.refusal) << answer.body.toStdString();
        }
        if (row.pageText != nullptr) {
            EXPECT_TRUE(answer.body.contains(row.pageText)) << answer.body.toStdString();
        }
    }
    // The web site's sign-in page sits at the site's root, where Change Email opens it.
    const QUrl site = QUrl(standIn->baseAddress()).adjusted(QUrl::RemovePath);
    EXPECT_TRUE(
        client->sendTo(site.resolved(QUrl(QStringLiteral("/login"))), std::nullopt).body.contains("sign-in page"));
    // A refused sign-up made no account; nothing was mailed by a refusal.
    EXPECT_FALSE(standIn->service().hasAccount(QString()));
}

TEST_F(CloudStandInTest, ASignUpIsActivatedFromItsMailAndTwoFactorCodesArriveAsMail)
{
    StandInClient::Answer answer = client->send(QStringLiteral("saveUser.php"),
        QJsonObject{{"userName", StandInClient::credential(kAnn)}, {"password", StandInClient::credential(kPassword)},
            {"pwdHint", StandInClient::credential(QStringLiteral("blue door"))}});
    EXPECT_EQ(answer.json().value("save").toString(), QStringLiteral("1"));
    EXPECT_EQ(answer.json().value("auth").toInt(), 10);
    EXPECT_EQ(
        client->send(QStringLiteral("login.php"), StandInClient::signIn(kAnn, kPassword)).json().value("auth").toInt(),
        10);

    // The activation link of the mail makes the account active. Its line ends with the link: a person who cuts the
    // line's last word out of the file (as the README does) has the link alone, with no carriage return.
    EXPECT_FALSE(lastMail().contains(QLatin1Char('\r')));
    const QRegularExpressionMatch link =
        QRegularExpression(QStringLiteral("(https://\\S+activate\\.php\\?code=\\S+)\n")).match(lastMail());
    ASSERT_TRUE(link.hasMatch()) << lastMail().toStdString();
    EXPECT_TRUE(QUrl(link.captured(1), QUrl::StrictMode).isValid()) << link.captured(1).toStdString();
    EXPECT_TRUE(client->sendTo(QUrl(link.captured(1)), std::nullopt).body.contains("is active now"));
    answer = client->send(QStringLiteral("login.php"), StandInClient::signIn(kAnn, kPassword));
    EXPECT_EQ(answer.json().value("auth").toInt(), 1);
    EXPECT_FALSE(answer.sessionToken.isEmpty());
    EXPECT_FALSE(answer.json().contains("int2Factor"));

    // The hint travels enciphered and by mail.
    EXPECT_EQ(
        client->send(QStringLiteral("mailPwdHint.php"), QJsonObject{{"userName", StandInClient::credential(kAnn)}})
            .json()
            .value("status")
            .toInt(),
        1);
    EXPECT_TRUE(lastMail().contains(QStringLiteral("blue door")));

    // With two-factor on, a sign-in mails a code that 2factor.php takes once it is the latest.
    ASSERT_TRUE(standIn->service().setTwoFactor(kAnn, true));
    answer = client->send(QStringLiteral("login.php"), StandInClient::signIn(kAnn, kPassword));
    EXPECT_EQ(answer.json().value("int2Factor").toInt(), 1);
    const qint64 uid = answer.json().value("int2FactorUid").toInteger();
    const QRegularExpression codeText(QStringLiteral("code to finish signing in to \\S+ is (\\d{6})"));
    const QString code = codeText.match(lastMail()).captured(1);
    ASSERT_EQ(code.size(), 6) << lastMail().toStdString();
    const auto check = [&](const QString& sent) {
        return client
            ->send(QStringLiteral("2factor.php"),
                QJsonObject{{"int2FactorCode", StandInClient::plain(sent)},
                    {"int2FactorUid", StandInClient::plain(QString::number(uid))}})
            .json()
            .value("intStatus")
            .toInt();
    };
    EXPECT_EQ(check(code == QLatin1String("000000") ? QStringLiteral("000001") : QStringLiteral("000000")), 5);
    EXPECT_EQ(check(code), 1);
    answer = client->send(QStringLiteral("2factor_recreate.php"), {}, {{"sesstkn", answer.sessionToken}});
    EXPECT_EQ(answer.json().value("int2FactorUid").toInteger(), uid);
    const QString renewed = codeText.match(lastMail()).captured(1);
    ASSERT_EQ(renewed.size(), 6);
    EXPECT_EQ(check(renewed), 1);

    // No password is kept in clear.
    QFile state(standIn->databasePath());
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    EXPECT_FALSE(state.readAll().contains(kPassword.toUtf8()));
}

// Two-factor sign-in: no session before the code, whatever the client claims; the code mailed once per installation
// that waits for it; the right code trusts that installation and opens the session; later sign-ins there ask for no
// code and mail none; another installation, or two-factor turned on anew, is asked again.
TEST_F(CloudStandInTest, TwoFactorOpensNoSessionBeforeTheCodeAndTrustsTheInstallationThatGaveIt)
{
    standIn->service().putAccount(kAnn, kPassword);
    ASSERT_TRUE(standIn->service().setTwoFactor(kAnn, true));
    const auto signIn = [&](const QString& device, int claim) {
        QJsonObject body = StandInClient::signIn(kAnn, kPassword);
        body.insert(QStringLiteral("deviceCode"), StandInClient::credential(device));
        body.insert(QStringLiteral("int2Factor"), claim);
        return client->send(QStringLiteral("login.php"), body);
    };
    const auto codeMails = [&] {
        int count = 0;
        for (const QString& path : standIn->mails()) {
            QFile file(path);
            count += file.open(QIODevice::ReadOnly) && file.readAll().contains("code to finish signing in") ? 1 : 0;
        }
        return count;
    };
    const QRegularExpression codeText(QStringLiteral("code to finish signing in to \\S+ is (\\d{6})"));
    const auto check = [&](qint64 uid, const QString& code) {
        return client->send(QStringLiteral("2factor.php"),
            QJsonObject{{"int2FactorCode", StandInClient::plain(code)},
                {"int2FactorUid", StandInClient::plain(QString::number(uid))}});
    };

    // A client that claims no code is needed is asked all the same; asking again mails nothing new.
    for (const int claim : {0, 1}) {
        const StandInClient::Answer waiting = signIn(QStringLiteral("desk-1"), claim);
        EXPECT_EQ(waiting.json().value("auth").toInt(), 1) << claim;
        EXPECT_EQ(waiting.json().value("int2Factor").toInt(), 1) << claim;
        EXPECT_EQ(waiting.json().value("bool2Factor").toInt(), 1) << claim;
        EXPECT_TRUE(waiting.sessionToken.isEmpty()) << claim;
        EXPECT_EQ(codeMails(), 1) << claim;
    }
    const StandInClient::Answer waiting = signIn(QStringLiteral("desk-1"), 0);
    const qint64 uid = waiting.json().value("int2FactorUid").toInteger();
    const QString code = codeText.match(lastMail()).captured(1);
    ASSERT_EQ(code.size(), 6) << lastMail().toStdString();

    // A wrong code opens nothing; the right one opens the session.
    const StandInClient::Answer refused =
        check(uid, code == QLatin1String("000000") ? QStringLiteral("000001") : QStringLiteral("000000"));
    EXPECT_EQ(refused.json().value("intStatus").toInt(), 5);
    EXPECT_TRUE(refused.sessionToken.isEmpty());
    const StandInClient::Answer taken = check(uid, code);
    EXPECT_EQ(taken.json().value("intStatus").toInt(), 1);
    EXPECT_FALSE(taken.sessionToken.isEmpty());

    // The installation that gave the code is let in at once from then on, with no mail.
    for (int again = 0; again < 2; ++again) {
        const StandInClient::Answer later = signIn(QStringLiteral("desk-1"), 1);
        EXPECT_EQ(later.json().value("int2Factor").toInt(), 1);
        EXPECT_EQ(later.json().value("bool2Factor").toInt(), 0);
        EXPECT_FALSE(later.sessionToken.isEmpty());
        EXPECT_EQ(codeMails(), 1);
    }

    // Another installation is asked, and so is the first once two-factor is turned on anew.
    const StandInClient::Answer other = signIn(QStringLiteral("desk-2"), 0);
    EXPECT_EQ(other.json().value("bool2Factor").toInt(), 1);
    EXPECT_TRUE(other.sessionToken.isEmpty());
    EXPECT_EQ(codeMails(), 2);
    ASSERT_TRUE(standIn->service().setTwoFactor(kAnn, true));
    const StandInClient::Answer anew = signIn(QStringLiteral("desk-1"), 0);
    EXPECT_EQ(anew.json().value("bool2Factor").toInt(), 1);
    EXPECT_TRUE(anew.sessionToken.isEmpty());
}

// A request acts only for the session it carries (its token or its cookie): one without, or with one never issued,
// is answered as not signed in and keeps nothing, however recently some account signed in; a two-factor sign-in
// still waiting for its code opened none either.
TEST_F(CloudStandInTest, ARequestWithoutAValidSessionIsNotSignedIn)
{
    const QByteArray token = signedIn(kAnn);
    standIn->service().putAccount(kBob, kPassword);
    ASSERT_TRUE(standIn->service().setTwoFactor(kBob, true));
    const auto keptRows = [&](const QStringList& accounts) {
        StandInStore& store = standIn->service().store();
        std::lock_guard locker(store.lock());
        int count = 0;
        for (const QString& account : accounts)
            count += store.value(QStringLiteral("SELECT count(*) FROM rows WHERE email = ?"), {account}).toInt();
        return count;
    };
    const QJsonObject rowsSent =
        upload(rows({typeRow(QStringLiteral("T1"))}), rows({recordRow(QStringLiteral("R1"), 11)}));
    struct Script {
        QString name;
        std::optional<QJsonObject> body;
    };
    const QList<Script> scripts = {{QStringLiteral("saveSyncDiff.php"), rowsSent},
        {QStringLiteral("getSyncDiff.php?lastUpdatedTimestamp=0&passwordChanged=0"), std::nullopt},
        {QStringLiteral("getRecordIds.php"), QJsonObject()},
        {QStringLiteral("saveFavouriteRecord.php"),
            QJsonObject{{"recordId", StandInClient::plain("11")}, {"favourite", StandInClient::plain("1")}}},
        {QStringLiteral("getAttachment.php"), QJsonObject()}, {QStringLiteral("getCustomIcon.php"), QJsonObject()},
        {QStringLiteral("receiveRecordSummary.php"), QJsonObject()}};

    // Another installation: Bob's sign-in there waits for its code, and Ann's session is not its own.
    StandInClient other(*standIn);
    const StandInClient::Answer waiting =
        other.send(QStringLiteral("login.php"), StandInClient::signIn(kBob, kPassword));
    ASSERT_EQ(waiting.json().value("bool2Factor").toInt(), 1) << waiting.body.toStdString();
    ASSERT_TRUE(waiting.sessionToken.isEmpty());
    const QList<QList<QPair<QByteArray, QByteArray>>> withoutSession = {
        {}, {{"sesstkn", "never-issued"}}, {{"Cookie", StandInService::kSessionCookie + "=never-issued"}}};
    for (const Script& script : scripts) {
        for (const auto& headers : withoutSession) {
            SCOPED_TRACE(script.name.toStdString() + " " + (headers.isEmpty() ? "" : headers.front().second.data()));
            const StandInClient::Answer answer = other.send(script.name, script.body, headers);
            EXPECT_EQ(answer.json().value("auth").toInt(), int(CloudAuth::SessionExpired)) << answer.body.toStdString();
        }
    }
    EXPECT_EQ(keptRows({kAnn, kBob}), 0);

    // The same upload in Ann's session, by its token or by the cookie her sign-in set, keeps her rows.
    StandInClient::Answer answer = client->send(QStringLiteral("saveSyncDiff.php"), rowsSent, {{"sesstkn", token}});
    EXPECT_EQ(answer.json().value("records").toArray(), rows({QJsonArray{11, 1}})) << answer.body.toStdString();
    answer = client->send(QStringLiteral("saveSyncDiff.php"), rowsSent);
    EXPECT_EQ(answer.json().value("records").toArray(), rows({QJsonArray{11, 1}})) << answer.body.toStdString();
    EXPECT_GT(keptRows({kAnn}), 0);
    EXPECT_EQ(keptRows({kBob}), 0);

    // A closed session, named by the cookie alone as a queued request names it, signs nothing in any more.
    client->send(QStringLiteral("closeSession.php"));
    answer = client->send(QStringLiteral("saveSyncDiff.php"), rowsSent);
    EXPECT_EQ(answer.json().value("auth").toInt(), int(CloudAuth::SessionExpired)) << answer.body.toStdString();
}

TEST_F(CloudStandInTest, AccountsRowsPackagesAndBackupsOutliveTheServer)
{
    const QByteArray token = signedIn(kAnn);
    signedIn(kBob);
    StandInClient::Answer answer = client->send(QStringLiteral("saveSyncDiff.php"),
        upload(rows({typeRow(QStringLiteral("T1"))}),
            rows({recordRow(QStringLiteral("R1"), 11), recordRow(QStringLiteral("R2"), 12)})),
        {{"sesstkn", token}});
    EXPECT_EQ(answer.json().value("records").toArray(), rows({QJsonArray{11, 1}, QJsonArray{12, 1}}))
        << answer.body.toStdString();
    EXPECT_EQ(answer.json().value("types").toArray(), rows({QJsonArray{"T1", 1}})) << answer.body.toStdString();
    const QJsonObject named{{"userName", StandInClient::credential(kAnn)}};
    QJsonObject master = named;
    master.insert("lock", StandInClient::plain("1"));
    EXPECT_EQ(client->send(QStringLiteral("backupRecords.php"), master).json().value("intStatus").toInt(), 1);
    answer = client->send(QStringLiteral("sendRecords.php"),
        QJsonObject{{"strReceiverEmail", StandInClient::credential(kBob)},
            {"strTmpPwd", StandInClient::credential(QStringLiteral("share"))},
            {"strRecordsTitle", StandInClient::credential(QStringLiteral("Boat"))}, {"intNumRecords", 1},
            {"arrRecordDetails", QJsonObject{{"arrRecords", QJsonArray()}, {"arrTypes", QJsonObject()}}}},
        {{"sesstkn", token}});
    EXPECT_EQ(answer.json().value("intStatus").toInt(), 1);

    start();
    // The account signs in with its password; the other installation's download holds both records and the type.
    answer = client->send(QStringLiteral("login.php"), StandInClient::signIn(kAnn, kPassword));
    ASSERT_EQ(answer.json().value("auth").toInt(), 1);
    answer = client->send(QStringLiteral("getSyncDiff.php?lastUpdatedTimestamp=0&passwordChanged=0"), std::nullopt);
    const QJsonObject diff = answer.json();
    // The answer is the compact JSON of what it holds, rows written as they were uploaded.
    EXPECT_EQ(QJsonDocument(diff).toJson(QJsonDocument::Compact), answer.body);
    EXPECT_EQ(diff.value("records").toObject().value("data").toArray().at(1), recordRow(QStringLiteral("R2"), 12));
    EXPECT_EQ(diff.value("records").toObject().value("data").toArray().size(), 2) << answer.body.toStdString();
    EXPECT_EQ(diff.value("types").toObject().value("data").toArray().size(), 1);
    const qint64 stamp = diff.value("timeStamp").toString().toLongLong();
    // A deletion from one installation reaches the other as a row after its last stamp.
    client->send(QStringLiteral("saveSyncDiff.php"), upload({}, rows({recordRow(QStringLiteral("R2"), 12, true)})));
    answer = client->send(
        QStringLiteral("getSyncDiff.php?lastUpdatedTimestamp=%1&passwordChanged=0").arg(stamp), std::nullopt);
    const QJsonArray changed = answer.json().value("records").toObject().value("data").toArray();
    ASSERT_EQ(changed.size(), 1) << answer.body.toStdString();
    EXPECT_TRUE(CloudCells::readFlag(changed.at(0).toArray().at(18).toString()));
    // Figures count what is left; the master backup was listed and restores the deleted record.
    QJsonObject figures = named;
    figures.insert("dateFrom", StandInClient::plain(QDate::currentDate().addMonths(-1).toString("yyyy-MM")));
    figures.insert("dateTo", StandInClient::plain(QDate::currentDate().toString("yyyy-MM")));
    answer = client->send(QStringLiteral("dashboardRecords.php"), figures);
    EXPECT_EQ(answer.json().value("r").toInt(), 1) << answer.body.toStdString();
    EXPECT_EQ(answer.json().value("t").toInt(), 1);
    const QJsonObject list = client->send(QStringLiteral("backupList.php"), named).json().value("bkupList").toObject();
    const QString fid = list.value("lockedFileId").toString();
    ASSERT_FALSE(fid.isEmpty());
    QJsonObject restore = named;
    restore.insert("fileId", StandInClient::plain(fid));
    EXPECT_EQ(client->send(QStringLiteral("backupRestore.php"), restore).json().value("intStatus").toInt(), 1);
    EXPECT_EQ(client->send(QStringLiteral("dashboardRecords.php"), figures).json().value("r").toInt(), 2);

    // The package waits in the recipient's mailbox, and its share password is checked.
    answer = client->send(QStringLiteral("login.php"), StandInClient::signIn(kBob, kPassword));
    const QList<QPair<QByteArray, QByteArray>> bob{{"sesstkn", answer.sessionToken}};
    const QJsonArray received = client->send(QStringLiteral("receiveRecordSummary.php"), QJsonObject(), bob)
                                    .json()
                                    .value("arrReceivedRecords")
                                    .toArray();
    ASSERT_EQ(received.size(), 1);
    const QJsonValue reference = received.at(0).toObject().value("intReferenceId");
    EXPECT_EQ(
        client
            ->send(QStringLiteral("receiveRecordDetails.php"),
                QJsonObject{{"intReferenceId", reference}, {"strTmpPwd", StandInClient::credential("wrong")}}, bob)
            .json()
            .value("intStatus")
            .toInt(),
        0);
    EXPECT_EQ(
        client
            ->send(QStringLiteral("receiveRecordDetails.php"),
                QJsonObject{{"intReferenceId", reference}, {"strTmpPwd", StandInClient::credential("share")}}, bob)
            .json()
            .value("intStatus")
            .toInt(),
        1);
    EXPECT_EQ(client->send(QStringLiteral("receiveRecordDelete.php"), QJsonObject{{"intReferenceId", reference}}, bob)
                  .json()
                  .value("intStatus")
                  .toInt(),
        1);
    EXPECT_EQ(
        client->send(QStringLiteral("receiveRecordSummary.php"), QJsonObject(), bob).json().value("intStatus").toInt(),
        0);
}

// The download lists rows by the upload that last kept them, then by their identity's leading number (none: 0), then
// by the identity's text: ids 9 and 10 come in number order, not text order, and so do type UIDs with digits first.
TEST_F(CloudStandInTest, TheDownloadListsRowsByUploadThenIdentityNumberThenText)
{
    const QByteArray token = signedIn(kAnn);
    const QList<QPair<QByteArray, QByteArray>> session{{"sesstkn", token}};
    client->send(QStringLiteral("saveSyncDiff.php"),
        upload(rows({typeRow(QStringLiteral("T2")), typeRow(QStringLiteral("12X")), typeRow(QStringLiteral("3Y")),
                   typeRow(QStringLiteral("T1"))}),
            rows({recordRow(QStringLiteral("R100"), 100), recordRow(QStringLiteral("R9"), 9),
                recordRow(QStringLiteral("R10"), 10), recordRow(QStringLiteral("B"), 0),
                recordRow(QStringLiteral("A"), 0)})),
        session);
    // A later upload: a new record and a newer copy of one kept before, both after every row of the first.
    client->send(QStringLiteral("saveSyncDiff.php"),
        upload({}, rows({recordRow(QStringLiteral("R9b"), 9), recordRow(QStringLiteral("R5"), 5)})), session);

    const QJsonObject diff =
        client->send(QStringLiteral("getSyncDiff.php?lastUpdatedTimestamp=0&passwordChanged=0"), std::nullopt, session)
            .json();
    const auto firstCells = [&diff](const char* member) {
        QStringList cells;
        for (const QJsonValue& row : diff.value(QLatin1String(member)).toObject().value("data").toArray())
            cells.append(CloudCells::readPlain(row.toArray().at(0).toString()));
        return cells.join(QLatin1Char(' ')).toStdString();
    };
    EXPECT_EQ(firstCells("records"), "A B R10 R100 R5 R9b");
    EXPECT_EQ(firstCells("types"), "T1 T2 3Y 12X");
    EXPECT_EQ(diff.value("records").toObject().value("fieldArray").toArray().size(), 6);
}

// The download's time is the service's time now, even for an account that holds nothing yet (an installation shows
// it as its last sync), and a row uploaded after the answer, in the same second, is still newer than it.
TEST_F(CloudStandInTest, TheDownloadAnswersTheTimeNowAndEveryLaterRowIsNewer)
{
    const QByteArray token = signedIn(kAnn);
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    StandInClient::Answer answer = client->send(
        QStringLiteral("getSyncDiff.php?lastUpdatedTimestamp=0&passwordChanged=0"), std::nullopt, {{"sesstkn", token}});
    const qint64 stamp = answer.json().value("timeStamp").toString().toLongLong();
    EXPECT_GE(stamp, before) << answer.body.toStdString();
    EXPECT_LE(stamp, QDateTime::currentSecsSinceEpoch() + 1) << answer.body.toStdString();
    client->send(QStringLiteral("saveSyncDiff.php"), upload({}, rows({recordRow(QStringLiteral("R1"), 11)})),
        {{"sesstkn", token}});
    answer = client->send(QStringLiteral("getSyncDiff.php?lastUpdatedTimestamp=%1&passwordChanged=0").arg(stamp),
        std::nullopt, {{"sesstkn", token}});
    EXPECT_EQ(answer.json().value("records").toObject().value("data").toArray().size(), 1) << answer.body.toStdString();
    EXPECT_GT(answer.json().value("timeStamp").toString().toLongLong(), stamp);
}

TEST_F(CloudStandInTest, TheMailRelayWritesEachMailToTheOutbox)
{
    const auto relay = [&](const RelayMailForm::Message& message) {
        const std::optional<RelayMailForm::Form> form = RelayMailForm::form(message);
        EXPECT_TRUE(form);
        return client
            ->sendTo(
                QUrl(standIn->baseAddress() + HPost::kRelayScript), form->body, {{"Content-Type", form->contentType}})
            .body;
    };
    QByteArray file;
    for (int i = 0; i < 3000; ++i)
        file.append(char(i * 7));
    EXPECT_TRUE(relay(
        {kAnn, QStringLiteral("not an address"), QStringLiteral("Export"), QStringLiteral("Hi"), {},
            {}}).contains("Email address is invalid"));
    EXPECT_TRUE(standIn->mails().isEmpty());
    EXPECT_TRUE(relay({kAnn, kBob, QStringLiteral("Your export"), QStringLiteral("The file is attached."),
                          QStringLiteral("../records.qrf"), file})
                    .contains("Your message has been sent"));
    ASSERT_EQ(standIn->mails().size(), 1);
    const QString mail = lastMail();
    EXPECT_TRUE(mail.contains(QStringLiteral("To: ") + kBob));
    EXPECT_TRUE(mail.contains(QStringLiteral("Subject: Your export")));
    EXPECT_TRUE(mail.contains(QStringLiteral("filename=\"records.qrf\"")));
    const QString encoded = mail.section(QStringLiteral("base64\n\n"), 1).section(QStringLiteral("--"), 0, 0);
    EXPECT_EQ(QByteArray::fromBase64(encoded.toLatin1()), file);
}

TEST_F(CloudStandInTest, TheLogLineNamesTheScriptAndNoValue)
{
    StandInHttpsServer::Request request;
    request.method = "GET";
    request.path = "/personal/webclient/sync/authenticate.php";
    request.query = {{QStringLiteral("usr"), kAnn}, {QStringLiteral("pwd"), kPassword}};
    request.body = "{\"password\":\"secret\"}";
    const QByteArray line = CloudStandIn::logLine(request);
    EXPECT_TRUE(line.endsWith(" GET authenticate.php\n")) << line.toStdString();
    EXPECT_FALSE(line.contains(kPassword.toUtf8()));
    EXPECT_FALSE(line.contains("secret"));
    EXPECT_FALSE(line.contains(kAnn.toUtf8()));
}

// Each archive kind: its scripts and a definition row for a file of a number.
struct ArchiveKindCase {
    const char* name;
    const char* save;
    const char* get;
    QStringList columns;
    std::function<QVariantList(qint64 number)> row;
};

const ArchiveKindCase kArchiveKinds[] = {
    {"attachments", "saveAttachment.php", "getAttachment.php", CloudArchives::kAttachmentColumns,
        [](qint64 number) {
            return QVariantList{CloudCells::number(number), StandInClient::plain(QStringLiteral("key %1").arg(number)),
                StandInClient::plain(QStringLiteral("name %1").arg(number)), CloudCells::timeStamp(1700000000)};
        }},
    {"icons", "saveCustomIcon.php", "getCustomIcon.php", CloudArchives::kIconColumns,
        [](qint64 number) { return QVariantList{CloudCells::number(number)}; }},
};

void PrintTo(const ArchiveKindCase& kind, std::ostream* out)
{
    *out << kind.name;
}

class CloudStandInArchiveTest : public CloudStandInTest, public ::testing::WithParamInterface<ArchiveKindCase> {
protected:
    // An archive as the client makes it: a file per number with its definition row.
    QByteArray archiveOf(const QMap<qint64, QByteArray>& files)
    {
        const QString folder = m_work.filePath(QStringLiteral("made-%1").arg(++m_made));
        const QString archive = folder + QStringLiteral(".zip");
        EXPECT_TRUE(QDir().mkpath(folder));
        QVariantList rows;
        for (auto file = files.begin(); file != files.end(); ++file) {
            QFile out(QDir(folder).filePath(QString::number(file.key())));
            EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(file.value()) == file.value().size());
            rows.append(QVariant(GetParam().row(file.key())));
        }
        EXPECT_TRUE(CloudArchiveFiles::zipWithDefinition(folder, archive, GetParam().columns, rows));
        QFile made(archive);
        return made.open(QIODevice::ReadOnly) ? made.readAll() : QByteArray();
    }
    // What the download since the time hands out: each file by number, each listed by its own definition row.
    QMap<qint64, QByteArray> downloaded(qint64 since, const QByteArray& token)
    {
        const StandInClient::Answer answer =
            client->send(QStringLiteral("%1?lastUpdatedTimestamp=%2&passwordChanged=0").arg(GetParam().get).arg(since),
                std::nullopt, {{"sesstkn", token}});
        EXPECT_EQ(answer.status, 200);
        if (answer.body.isEmpty())
            return {};
        const QString archive = m_work.filePath(QStringLiteral("got-%1.zip").arg(++m_made));
        const QString folder = m_work.filePath(QStringLiteral("got-%1").arg(m_made));
        QFile file(archive);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(answer.body) == answer.body.size());
        file.close();
        EXPECT_EQ(ZipArchive::unzipIntoNewFolder(archive, folder), ZipArchive::Result::Ok);
        QMap<qint64, QByteArray> files;
        for (const QVariant& row : CloudArchiveFiles::definitionRows(folder, 1 << 20)) {
            const qint64 number = CloudCells::readNumber(row.toList().value(0).toString());
            EXPECT_EQ(row.toList(), GetParam().row(number));
            QFile in(QDir(folder).filePath(QString::number(number)));
            files.insert(number, in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(missing)"));
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), files.size() + 1);
        return files;
    }
    qint64 serviceTimeNow(const QByteArray& token)
    {
        return client
            ->send(QStringLiteral("getSyncDiff.php?lastUpdatedTimestamp=0&passwordChanged=0"), std::nullopt,
                {{"sesstkn", token}})
            .json()
            .value("timeStamp")
            .toString()
            .toLongLong();
    }
    StandInClient::Answer save(const QByteArray& archive, const QByteArray& token)
    {
        return client->sendTo(
            QUrl(standIn->baseAddress() + QString::fromLatin1(GetParam().save)), archive, {{"sesstkn", token}});
    }

private:
    QTemporaryDir m_work;
    int m_made = 0;
};

// Archives sent one by one all come back: the first download has every file, each the newest sent under its
// number; a later one only those sent since its time, and nothing once nothing was.
TEST_P(CloudStandInArchiveTest, EveryFileSentIsKeptAndADownloadHasThoseSentSinceItsTime)
{
    const QByteArray token = signedIn(kAnn);
    const StandInClient::Answer first = save(archiveOf({{11, "eleven"}, {12, "twelve"}}), token);
    const qint64 between = serviceTimeNow(token);
    const StandInClient::Answer second = save(archiveOf({{12, "twelve again"}, {13, "thirteen"}}), token);
    if (QByteArray(GetParam().name) == "icons") {
        EXPECT_EQ(first.json().value("icon").toArray(), rows({QJsonArray{11, 1}, QJsonArray{12, 1}}))
            << first.body.toStdString();
        EXPECT_EQ(second.json().value("icon").toArray(), rows({QJsonArray{12, 1}, QJsonArray{13, 1}}))
            << second.body.toStdString();
    }
    EXPECT_EQ(downloaded(0, token), (QMap<qint64, QByteArray>{{11, "eleven"}, {12, "twelve again"}, {13, "thirteen"}}));
    EXPECT_EQ(downloaded(between, token), (QMap<qint64, QByteArray>{{12, "twelve again"}, {13, "thirteen"}}));
    EXPECT_EQ(downloaded(serviceTimeNow(token), token), (QMap<qint64, QByteArray>{}));

    // Another account has none of them.
    const QByteArray other = signedIn(kBob);
    EXPECT_EQ(downloaded(0, other), (QMap<qint64, QByteArray>{}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, CloudStandInArchiveTest, ::testing::ValuesIn(kArchiveKinds),
    [](const ::testing::TestParamInfo<ArchiveKindCase>& kind) { return std::string(kind.param.name); });

// A record deleted, or sent without an attachment, loses the attachment kept for it; one sent with its attachment
// keeps it.
TEST_F(CloudStandInTest, ARecordDeletedOrSentWithoutItsAttachmentLosesTheKeptOne)
{
    const QByteArray token = signedIn(kAnn);
    QTemporaryDir work;
    const QString folder = work.filePath(QStringLiteral("attachments"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QVariantList definition;
    for (const qint64 id : {21, 22, 23}) {
        QFile out(QDir(folder).filePath(QString::number(id)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write("file") == 4);
        definition.append(QVariant(QVariantList{CloudCells::number(id), StandInClient::plain(QStringLiteral("key")),
            StandInClient::plain(QStringLiteral("name")), CloudCells::timeStamp(1700000000)}));
    }
    const QString archive = work.filePath(QStringLiteral("attachments.zip"));
    ASSERT_TRUE(CloudArchiveFiles::zipWithDefinition(folder, archive, CloudArchives::kAttachmentColumns, definition));
    QFile made(archive);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    client->sendTo(
        QUrl(standIn->baseAddress() + QStringLiteral("saveAttachment.php")), made.readAll(), {{"sesstkn", token}});

    QJsonArray attached = recordRow(QStringLiteral("R21"), 21);
    attached[15] = CloudCells::flag(true);
    client->send(QStringLiteral("saveSyncDiff.php"),
        upload({}, rows({attached, recordRow(QStringLiteral("R22"), 22), recordRow(QStringLiteral("R23"), 23, true)})),
        {{"sesstkn", token}});
    const StandInClient::Answer answer =
        client->send(QStringLiteral("getAttachment.php?lastUpdatedTimestamp=0&passwordChanged=0"), std::nullopt,
            {{"sesstkn", token}});
    const QString got = work.filePath(QStringLiteral("got.zip"));
    QFile file(got);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(answer.body) == answer.body.size());
    file.close();
    ASSERT_EQ(ZipArchive::unzipIntoNewFolder(got, work.filePath(QStringLiteral("got"))), ZipArchive::Result::Ok);
    QStringList kept = QDir(work.filePath(QStringLiteral("got"))).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(kept, (QStringList{QStringLiteral("21"), QStringLiteral("definition.json")}));
}

} // namespace
