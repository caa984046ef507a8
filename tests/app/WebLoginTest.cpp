// The AutoFill command of the record in the details view: the address opens in the browser on the runner's thread,
// one request at a time, and only web addresses open.
#include "ControllerFixture.h"

#include "editors/TSNRecordDetailsViewController.h"
#include "model/DebugLogWriter.h"
#include "platform/ScriptRunner.h"
#include "support/FakeWorkspace.h"
#include "widgets/STToast.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <thread>

namespace {

class WebLoginTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        RecordingController& made = makeAwakeController();
        controller = &made;
    }

    void fillFrom(const QString& address)
    {
        controller->recordDetailsView()->setRecordDictionaryProperty({{QStringLiteral("Field 2"), QStringLiteral("me")},
            {QStringLiteral("Field 3"), QStringLiteral("pa\"ss")}, {QStringLiteral("Field 4"), address}});
        controller->webLogin();
        while (ScriptRunner::scriptingInProgress())
            std::this_thread::yield();
    }

    RecordingController* controller = nullptr;
    FakeWorkspace workspace;
};

TEST_F(WebLoginTest, WebAddressOpensInTheBrowser)
{
    ASSERT_NE(controller->recordDetailsView(), nullptr);
    fillFrom(QStringLiteral("www.example.org/login"));
    EXPECT_EQ(workspace.opened, QList<QUrl>{QUrl(QStringLiteral("http://www.example.org/login"))});
}

TEST_F(WebLoginTest, OtherAddressesOpenNothing)
{
    for (const QString& address : {QStringLiteral("file:///etc/passwd"), QStringLiteral("javascript:x"), QString(),
             QStringLiteral("example.org")})
        fillFrom(address);
    EXPECT_TRUE(workspace.opened.isEmpty());
}

// --- Nothing of the record reaches the debug log file ---

struct LogCase {
    const char* name;
    const char* address;
    bool opens;
    bool logs; // the run writes a line of its own
};

class WebLoginLogTest : public WebLoginTest, public ::testing::WithParamInterface<LogCase> {
protected:
    void SetUp() override
    {
        WebLoginTest::SetUp();
        // As the application does at start: the runner's lines go to the debug log file.
        debugLog->installAsPortableSink();
    }
    void TearDown() override
    {
        DebugLogWriter::removePortableSink();
        WebLoginTest::TearDown();
    }
};

TEST_P(WebLoginLogTest, TheLogFileNeverHoldsThePasswordOrLogin)
{
    const LogCase& row = GetParam();
    const QString password = QStringLiteral("Pw-\"quoted\"-Secret-93");
    const QString login = QStringLiteral("login-name-71");
    workspace.opens = row.opens;
    const QString logFile = homePath("DebugLog.txt");
    const qint64 before = QFileInfo(logFile).size();

    controller->recordDetailsView()->setRecordDictionaryProperty({{QStringLiteral("Field 2"), login},
        {QStringLiteral("Field 3"), password}, {QStringLiteral("Field 4"), QString::fromUtf8(row.address)}});
    controller->webLogin();
    while (ScriptRunner::scriptingInProgress())
        std::this_thread::yield();
    debugLog->writeObject(QStringLiteral("end of the web login"));

    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(written.contains(QStringLiteral("end of the web login")));
    EXPECT_EQ(written.contains(QStringLiteral("Browser filling:")), row.logs) << written.toStdString();
    EXPECT_GT(QFileInfo(logFile).size(), before);
    for (const QString& secret : {password, QStringLiteral("Secret-93"), login}) {
        EXPECT_FALSE(written.contains(secret)) << secret.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, WebLoginLogTest,
    ::testing::Values(LogCase{"Opened", "https://www.example.org/login", true, false},
        LogCase{"OpenFailed", "https://www.example.org/login", false, true},
        LogCase{"Refused", "file:///etc/passwd", true, true}),
    [](const ::testing::TestParamInfo<LogCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
