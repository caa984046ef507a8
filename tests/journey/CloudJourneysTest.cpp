#include "Journeys.h"

#include "cloud-standin/CloudStandIn.h"
#include "model/LocalizedNames.h"
#include "platform/SystemDefaults.h"
#include "support/ChildProcess.h"
#include "support/TempHomeFixture.h"

#include <QDir>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two installations of the application (two homes, as two computers would have) and the cloud stand-in they both
// use, running in this test on 127.0.0.1 on a state folder of its own. Each start runs the whole application in a
// process of its own, driven through its journey.
class CloudJourneyTest : public TempHomeFixture {
protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        m_hadBus = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
        m_bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        // Active at once: the activation mail is the account tests' matter.
        ASSERT_NO_FATAL_FAILURE(useStandIn(QStringLiteral("stand-in"), 1));
        qputenv("TD_JOURNEY_ACCOUNT", kAccount.toUtf8());
    }

    // A stand-in of its own in the folder, whose new accounts get the status; the installations' mail goes to its
    // outbox.
    void useStandIn(const QString& folder, int newAccountStatus)
    {
        CloudStandIn::Settings settings;
        settings.newAccountStatus = newAccountStatus;
        standIn = std::make_unique<CloudStandIn>(homePath(folder), settings);
        ASSERT_TRUE(standIn->isRunning()) << standIn->error().toStdString();
        qputenv("TD_JOURNEY_OUTBOX", QFile::encodeName(standIn->outbox()));
    }

    void TearDown() override
    {
        for (const char* variable :
            {"TD_JOURNEY_ACCOUNT", "TD_JOURNEY_OUTBOX", "TD_JOURNEY_ATTACHMENT", "TD_JOURNEY_RECIPIENT"})
            qunsetenv(variable);
        standIn.reset();
        if (m_hadBus)
            qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus);
        TempHomeFixture::TearDown();
    }

    // Points this process's home and XDG folders at the installation's own folder (made with the system defaults
    // that name the stand-in on its first use); the application started next inherits them.
    void useInstallation(const QString& name)
    {
        const QString root = homePath(QStringLiteral("installations/") + name);
        const bool fresh = !QDir(root).exists();
        const std::pair<const char*, const char*> folders[] = {{"HOME", ""}, {"XDG_DATA_HOME", ".local/share"},
            {"XDG_CONFIG_HOME", ".config"}, {"XDG_CACHE_HOME", ".cache"}, {"XDG_STATE_HOME", ".local/state"},
            {"XDG_RUNTIME_DIR", "runtime"}};
        for (const auto& [variable, relative] : folders) {
            const QString path = QDir(root).filePath(QString::fromLatin1(relative));
            ASSERT_TRUE(QDir().mkpath(path));
            qputenv(variable, QFile::encodeName(QDir::cleanPath(path)));
        }
        QFile::setPermissions(
            QDir(root).filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (fresh) {
            const QVariantMap defaults = standIn->systemDefaults();
            for (auto each = defaults.begin(); each != defaults.end(); ++each)
                ASSERT_TRUE(SystemDefaults::setValue(each.key(), each.value()));
        }
    }

    // One start of the installation, driven through the journey; checked to have ended by its Quit, with status 0.
    // The scripts it sent are kept in `sent`.
    ChildRun start(const QString& installation, const std::string& journey)
    {
        useInstallation(installation);
        const qsizetype before = standIn->server().log().size();
        ChildRun run = RunThisBinary({{"TD_JOURNEY", journey}}, {}, 180, true);
        EXPECT_EQ(run.status, 0) << journey << "\n" << printed(run);
        EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "JOURNEY DONE"), run.lines.end()) << journey << "\n"
                                                                                                  << printed(run);
        sent.clear();
        const auto log = standIn->server().log();
        for (qsizetype i = before; i < log.size(); ++i)
            sent.append(log.at(i).script());
        std::fprintf(stderr, "SENT %s\n", qPrintable(sent.join(' ')));
        return run;
    }

    static std::string printed(const ChildRun& run)
    {
        std::string text;
        for (const std::string& line : run.lines)
            text += line + '\n';
        return text;
    }

    static std::vector<std::string> linesStarting(const ChildRun& run, const std::string& prefix)
    {
        std::vector<std::string> lines;
        std::copy_if(run.lines.begin(), run.lines.end(), std::back_inserter(lines),
            [&prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; });
        return lines;
    }

    static bool printedLine(const ChildRun& run, const std::string& line)
    {
        return std::find(run.lines.begin(), run.lines.end(), line) != run.lines.end();
    }

    // The number after each name in the line ("<name> N"), in order; -1 where the line has none.
    static std::vector<int> numbersAfter(const std::string& line, const std::vector<std::string>& names)
    {
        const std::string spaced = " " + line;
        std::vector<int> numbers;
        for (const std::string& name : names) {
            const std::size_t at = spaced.find(" " + name + " ");
            numbers.push_back(at == std::string::npos ? -1 : std::atoi(spaced.c_str() + at + name.size() + 2));
        }
        return numbers;
    }

    // The shared packages waiting in the account's mailbox on the stand-in.
    int waitingPackages(const QString& account)
    {
        return standIn->service()
            .store()
            .value(QStringLiteral("SELECT count(*) FROM packages WHERE recipient = ?"), {account})
            .toInt();
    }

    // The account's rows the stand-in keeps, of a kind ("record", "type", "category"), deleted ones too.
    int storedRows(const QString& kind)
    {
        return standIn->service()
            .store()
            .value(QStringLiteral("SELECT count(*) FROM rows WHERE email = ? AND kind = ?"), {kAccount, kind})
            .toInt();
    }

    QStringList mailsTo(const QString& address) const
    {
        QStringList found;
        for (const QString& path : standIn->mails()) {
            QFile mail(path);
            if (mail.open(QIODevice::ReadOnly)) {
                const QString text = QString::fromUtf8(mail.readAll());
                if (text.contains(QStringLiteral("\nTo: ") + address + QStringLiteral("\n")))
                    found.append(text);
            }
        }
        return found;
    }

    static inline const QString kAccount = QStringLiteral("harbour.master@example.org");
    std::unique_ptr<CloudStandIn> standIn;
    QStringList sent;

private:
    bool m_hadBus = false;
    QByteArray m_bus;
};

// The first installation creates the account from the set-up window and adds a record; the second signs in to the
// same account from its set-up window and gets it; an edit made there comes back to the first, and a deletion made
// on the first reaches the second. Each Sync button sends the pass and both show when they last synchronised.
TEST_F(CloudJourneyTest, TwoInstallationsOfOneAccountKeepEachOtherInStep)
{
    const ChildRun created =
        start(QStringLiteral("first"), "cloud, first start, an account created and a record added and synchronised");
    ASSERT_EQ(created.status, 0);
    EXPECT_TRUE(sent.contains(QStringLiteral("saveUser.php"))) << sent.join(' ').toStdString();
    EXPECT_TRUE(sent.contains(QStringLiteral("saveSyncDiff.php"))) << sent.join(' ').toStdString();
    EXPECT_EQ(linesStarting(created, "SYNCED Last Sync: ").size(), 1u) << printed(created);
    const std::vector<std::string> records = linesStarting(created, "RECORD ");
    ASSERT_FALSE(records.empty());

    const ChildRun signedIn = start(
        QStringLiteral("second"), "cloud, first start, signed in to the account, the record edited and synchronised");
    ASSERT_EQ(signedIn.status, 0);
    // The sign-in panel names the account whose address the set-up window took.
    const std::vector<std::string> signIn = linesStarting(signedIn, "SIGN IN as ");
    ASSERT_EQ(signIn.size(), 1u) << printed(signedIn);
    EXPECT_NE(signIn[0].find(kAccount.toStdString()), std::string::npos) << signIn[0];
    EXPECT_FALSE(sent.contains(QStringLiteral("saveUser.php"))) << "the second installation made no account";
    EXPECT_EQ(linesStarting(signedIn, "SYNCED Last Sync: ").size(), 2u) << printed(signedIn);
    // The second installation holds what the first one has, no more: the account's records, no sample set of its
    // own, which its sign-in did not offer.
    EXPECT_TRUE(printedLine(signedIn, "SAMPLE RECORDS not offered")) << printed(signedIn);
    std::vector<std::string> expected = records;
    for (std::string& line : expected) {
        if (line.rfind("RECORD Harbour bank |", 0) == 0)
            line.replace(0, std::string("RECORD Harbour bank").size(), "RECORD Harbour bank renewed");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(linesStarting(signedIn, "RECORD "), expected);

    const ChildRun deleted =
        start(QStringLiteral("first"), "cloud, later start, the edit arrives and the record is deleted");
    ASSERT_EQ(deleted.status, 0);
    EXPECT_TRUE(printedLine(deleted, "ARRIVED Harbour bank renewed")) << printed(deleted);

    const ChildRun gone = start(QStringLiteral("second"), "cloud, later start, the deletion arrives");
    ASSERT_EQ(gone.status, 0);
    EXPECT_TRUE(printedLine(gone, "GONE Harbour bank renewed")) << printed(gone);
    EXPECT_EQ(linesStarting(gone, "RECORD "), linesStarting(deleted, "RECORD "));
}

// A record with an attachment added on the first installation reaches the second after its Sync with the attachment:
// there the file opens with the record's key and reads as the file attached on the first.
TEST_F(CloudJourneyTest, ARecordsAttachmentReachesTheOtherInstallation)
{
    const QString path = homePath(QStringLiteral("Berth plan.txt"));
    const QByteArray text = "Berth 12 at pier 4, gate code 7311";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
    }
    qputenv("TD_JOURNEY_ATTACHMENT", QFile::encodeName(path));
    const ChildRun added = start(QStringLiteral("first"),
        "cloud, first start, an account created and a record with an attachment added and synchronised");
    ASSERT_EQ(added.status, 0);
    EXPECT_TRUE(printedLine(added, "ATTACHED Berth plan.txt")) << printed(added);
    EXPECT_TRUE(sent.contains(QStringLiteral("saveAttachment.php"))) << sent.join(' ').toStdString();
    const std::vector<std::string> records = linesStarting(added, "RECORD ");
    ASSERT_EQ(records.size(), 1u) << printed(added);

    const ChildRun arrived =
        start(QStringLiteral("second"), "cloud, first start, signed in to the account, the attachment arrives");
    ASSERT_EQ(arrived.status, 0);
    EXPECT_TRUE(sent.contains(QStringLiteral("getAttachment.php"))) << sent.join(' ').toStdString();
    EXPECT_TRUE(printedLine(arrived, "ATTACHMENT Berth plan.txt | " + text.toStdString())) << printed(arrived);
    EXPECT_EQ(linesStarting(arrived, "RECORD "), records);
}

// A record shared from one account to another waits in the other account's mailbox until its person, signed in on an
// installation of their own, imports it with the share's password: the record is then theirs and the package is
// gone from the service.
TEST_F(CloudJourneyTest, ARecordSharedWithAnotherAccountIsAcceptedThere)
{
    const QString other = QStringLiteral("deck.hand@example.org");
    ASSERT_TRUE(standIn->service().putAccount(other, QString::fromLatin1(kJourneyPassword)));
    qputenv("TD_JOURNEY_RECIPIENT", other.toUtf8());
    const ChildRun shared = start(
        QStringLiteral("first"), "cloud, first start, an account created and a record shared with another account");
    ASSERT_EQ(shared.status, 0);
    EXPECT_TRUE(sent.contains(QStringLiteral("sendRecords.php"))) << sent.join(' ').toStdString();
    EXPECT_EQ(waitingPackages(other), 1);
    const std::vector<std::string> records = linesStarting(shared, "RECORD ");
    ASSERT_EQ(records.size(), 1u) << printed(shared);

    qputenv("TD_JOURNEY_ACCOUNT", other.toUtf8());
    const ChildRun accepted = start(
        QStringLiteral("other"), "cloud, first start, signed in to the other account, the shared record accepted");
    ASSERT_EQ(accepted.status, 0);
    const std::vector<std::string> received = linesStarting(accepted, "RECEIVED ");
    ASSERT_EQ(received.size(), 1u) << printed(accepted);
    EXPECT_NE(received[0].find(kAccount.toStdString()), std::string::npos) << received[0];
    EXPECT_TRUE(sent.contains(QStringLiteral("receiveRecordDetails.php"))) << sent.join(' ').toStdString();
    EXPECT_EQ(linesStarting(accepted, "RECORD "), records);
    EXPECT_EQ(waitingPackages(other), 0);
    EXPECT_EQ(waitingPackages(kAccount), 0);
}

// A sign-up from the set-up window without the sample records: the account brings nothing, so the new user gets the
// default types and categories. The dashboard then counts what the stand-in keeps for the account, the current rows
// become the master backup, and a mailed export lands in the stand-in's outbox. On the next start the record is
// deleted and synchronised away, and restoring the master backup brings it back.
TEST_F(CloudJourneyTest, ASignedUpAccountHasTheDefaultSetItsFiguresABackupToRestoreAndMail)
{
    const ChildRun made = start(QStringLiteral("first"),
        "cloud, first start, an account created without sample records, its screens and a mailed export");
    ASSERT_EQ(made.status, 0);
    const std::vector<std::string> typesMade = linesStarting(made, "TYPES ");
    ASSERT_EQ(typesMade.size(), 1u) << printed(made);
    const std::vector<int> counts = numbersAfter(typesMade[0], {"TYPES", "CATEGORIES", "RECORDS"});
    EXPECT_GT(counts[0], 1) << typesMade[0];
    EXPECT_GT(counts[1], 1) << typesMade[0];
    EXPECT_EQ(counts[2], 0) << "no sample records were asked for";

    const std::vector<std::string> dashboard = linesStarting(made, "DASHBOARD ");
    ASSERT_EQ(dashboard.size(), 1u) << printed(made);
    // Nothing was deleted yet: every row kept is counted.
    EXPECT_EQ(numbersAfter(dashboard[0], {"categories", "types", "records"}),
        (std::vector<int>{storedRows(QStringLiteral("category")), storedRows(QStringLiteral("type")),
            storedRows(QStringLiteral("record"))}))
        << dashboard[0];
    EXPECT_EQ(storedRows(QStringLiteral("record")), 1);

    EXPECT_EQ(linesStarting(made, "MASTER ").size(), 1u) << printed(made);
    EXPECT_EQ(standIn->service()
                  .store()
                  .value(QStringLiteral("SELECT count(*) FROM backups WHERE email = ? AND locked = 1"), {kAccount})
                  .toInt(),
        1);

    EXPECT_TRUE(printedLine(made, "MAILED")) << printed(made);
    const QStringList mails = mailsTo(QStringLiteral("deck@example.org"));
    ASSERT_EQ(mails.size(), 1) << standIn->mails().join(' ').toStdString();
    EXPECT_TRUE(mails[0].contains(QStringLiteral("Content-Disposition: attachment"))) << mails[0].toStdString();
    const std::vector<std::string> records = linesStarting(made, "RECORD ");
    ASSERT_EQ(records.size(), 1u) << printed(made);

    const ChildRun restored =
        start(QStringLiteral("first"), "cloud, later start, the record deleted and the master backup restored");
    ASSERT_EQ(restored.status, 0);
    EXPECT_TRUE(sent.contains(QStringLiteral("backupRestore.php"))) << sent.join(' ').toStdString();
    EXPECT_TRUE(printedLine(restored, "GONE Harbour bank")) << printed(restored);
    EXPECT_TRUE(printedLine(restored, "ARRIVED Harbour bank")) << printed(restored);
    EXPECT_EQ(linesStarting(restored, "RECORD "), records);
}

// A sign-up on a service whose new accounts wait for the activation link: the account can bring nothing, so the new
// user has the default types and categories at once, not only after a first download that waits for the activation.
TEST_F(CloudJourneyTest, ASignUpWaitingForItsActivationHasTheDefaultSetAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(useStandIn(QStringLiteral("stand-in-activation"), 10));
    const ChildRun made = start(
        QStringLiteral("waiting"), "cloud, first start, an account created without sample records, not yet activated");
    ASSERT_EQ(made.status, 0);
    const std::vector<std::string> typesMade = linesStarting(made, "TYPES ");
    ASSERT_EQ(typesMade.size(), 1u) << printed(made);
    const std::vector<int> counts = numbersAfter(typesMade[0], {"TYPES", "CATEGORIES"});
    EXPECT_GT(counts[0], 1) << typesMade[0];
    EXPECT_GT(counts[1], 1) << typesMade[0];
}

// The same sign-up, but the person opens the activation link before answering the question: the pass that follows
// keeps the default set the sign-up made, in the database the window shows, and uploads it to the account, so a
// second installation signing in has the same types and categories.
TEST_F(CloudJourneyTest, ASignUpActivatedBeforeItsFirstPassKeepsAndUploadsTheDefaultSet)
{
    ASSERT_NO_FATAL_FAILURE(useStandIn(QStringLiteral("stand-in-activated"), 10));
    const ChildRun made = start(QStringLiteral("first"),
        "cloud, first start, an account created without sample records, activated before the question is answered");
    ASSERT_EQ(made.status, 0);
    EXPECT_TRUE(printedLine(made, "ACTIVATED")) << printed(made);
    EXPECT_TRUE(sent.contains(QStringLiteral("saveSyncDiff.php"))) << sent.join(' ').toStdString();

    const std::vector<std::string> popup = linesStarting(made, "POPUP TYPES ");
    ASSERT_EQ(popup.size(), 1u) << printed(made);
    EXPECT_NE(popup[0].find("[" + LocalizedNames::webLogins().toStdString() + "]"), std::string::npos) << popup[0];
    const std::vector<std::string> typesMade = linesStarting(made, "TYPES ");
    ASSERT_EQ(typesMade.size(), 1u) << printed(made);
    const std::vector<int> counts = numbersAfter(typesMade[0], {"TYPES", "CATEGORIES"});
    EXPECT_GT(counts[0], 1) << typesMade[0];
    EXPECT_GT(counts[1], 1) << typesMade[0];
    // The account keeps every type and category the window offers.
    EXPECT_EQ(storedRows(QStringLiteral("type")), counts[0]) << typesMade[0];
    EXPECT_EQ(storedRows(QStringLiteral("category")), counts[1]) << typesMade[0];

    const ChildRun signedIn =
        start(QStringLiteral("second"), "cloud, first start, signed in to the account, its types reported");
    ASSERT_EQ(signedIn.status, 0);
    const std::vector<std::string> typesArrived = linesStarting(signedIn, "TYPES ");
    ASSERT_EQ(typesArrived.size(), 1u) << printed(signedIn);
    EXPECT_EQ(numbersAfter(typesArrived[0], {"TYPES", "CATEGORIES"}), counts) << typesArrived[0];
}

// An account with two-factor sign-in on the stand-in: the sign-in asks for the code, which the person copies from
// the mail the stand-in wrote into its outbox, and is then let in.
TEST_F(CloudJourneyTest, ATwoFactorSignInTakesTheCodeFromTheMail)
{
    ASSERT_TRUE(standIn->service().putAccount(kAccount, QString::fromLatin1(kJourneyPassword)));
    ASSERT_TRUE(standIn->service().setTwoFactor(kAccount, true));
    const ChildRun signedIn = start(QStringLiteral("second"), "cloud, first start, signed in with the mailed code");
    ASSERT_EQ(signedIn.status, 0);
    EXPECT_TRUE(printedLine(signedIn, "TWO FACTOR answered")) << printed(signedIn);
    EXPECT_EQ(sent.count(QStringLiteral("2factor.php")), 1) << sent.join(' ').toStdString();
    // Each sign-in the service answered mailed a code.
    const QStringList mails = mailsTo(kAccount);
    EXPECT_FALSE(mails.isEmpty());
    for (const QString& mail : mails)
        EXPECT_TRUE(mail.contains(QStringLiteral("Your sign-in code"))) << mail.toStdString();
    EXPECT_EQ(linesStarting(signedIn, "TYPES ").size(), 1u) << printed(signedIn);
}

// Two-factor after the sign-in: the service opens no session before the code and trusts the installation that gave
// it, so a later start and a Sync there ask nothing and mail nothing. Turned on anew for an installation already set
// up, the start asks for the code the service mailed (once), and the sync then goes through.
TEST_F(CloudJourneyTest, TwoFactorAsksForTheCodeOnlyWhereTheServiceWaitsForIt)
{
    ASSERT_TRUE(standIn->service().putAccount(kAccount, QString::fromLatin1(kJourneyPassword)));
    ASSERT_TRUE(standIn->service().setTwoFactor(kAccount, true));
    ASSERT_EQ(start(QStringLiteral("first"), "cloud, first start, signed in with the mailed code").status, 0);
    ASSERT_EQ(mailsTo(kAccount).size(), 1);

    const ChildRun later = start(QStringLiteral("first"), "cloud, later start, synced with the button");
    EXPECT_TRUE(linesStarting(later, "TWO FACTOR ").empty()) << printed(later);
    EXPECT_EQ(linesStarting(later, "SYNCED ").size(), 1u) << printed(later);
    EXPECT_EQ(mailsTo(kAccount).size(), 1);
    EXPECT_FALSE(sent.contains(QStringLiteral("2factor.php"))) << sent.join(' ').toStdString();

    ASSERT_TRUE(standIn->service().setTwoFactor(kAccount, true));
    const ChildRun asked =
        start(QStringLiteral("first"), "cloud, later start, the mailed code asked for, synced with the button");
    EXPECT_EQ(linesStarting(asked, "TWO FACTOR "), std::vector<std::string>{"TWO FACTOR answered"}) << printed(asked);
    EXPECT_EQ(linesStarting(asked, "SYNCED ").size(), 1u) << printed(asked);
    EXPECT_EQ(mailsTo(kAccount).size(), 2);
    EXPECT_EQ(sent.count(QStringLiteral("2factor.php")), 1) << sent.join(' ').toStdString();
    const qsizetype accepted = sent.indexOf(QStringLiteral("2factor.php"));
    EXPECT_GT(sent.lastIndexOf(QStringLiteral("getSyncDiff.php")), accepted) << sent.join(' ').toStdString();
}

} // namespace
