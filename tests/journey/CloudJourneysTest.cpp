#include "Journeys.h"

#include "cloud-standin/CloudStandIn.h"
#include "platform/SystemDefaults.h"
#include "support/ChildProcess.h"
#include "support/TempHomeFixture.h"

#include <QDir>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
        CloudStandIn::Settings settings;
        settings.newAccountStatus = 1; // active at once: the activation mail is the account tests' matter
        standIn = std::make_unique<CloudStandIn>(homePath(QStringLiteral("stand-in")), settings);
        ASSERT_TRUE(standIn->isRunning()) << standIn->error().toStdString();
        qputenv("TD_JOURNEY_ACCOUNT", kAccount.toUtf8());
    }

    void TearDown() override
    {
        qunsetenv("TD_JOURNEY_ACCOUNT");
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
    // own.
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

} // namespace
