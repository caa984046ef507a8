#include "platform/ScriptRunner.h"

#include "portable/DebugLogSink.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const QString kSecret = QStringLiteral("pa55-Secret");
const QString kScript = QStringLiteral("do JavaScript \"fill('%1')\"").arg(kSecret);

// Records what is opened and said, and what reaches the debug log.
class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDebugLogSink([this](std::string_view line) {
            std::lock_guard lock(m_mutex);
            m_log.emplace_back(line);
        });
    }
    void TearDown() override { SetDebugLogSink({}); }

    ScriptRunner recordingRunner()
    {
        return ScriptRunner(
            [this](const QUrl& url) {
                std::lock_guard lock(m_mutex);
                m_opened.append(url.toString());
                return true;
            },
            [this](const QString& message) {
                std::lock_guard lock(m_mutex);
                m_messages.append(message);
            });
    }

    std::mutex m_mutex;
    QStringList m_opened;
    QStringList m_messages;
    std::vector<std::string> m_log;
};

TEST_F(ScriptRunnerTest, WebAddressIsOpenedWithTheNotAvailableMessage)
{
    ScriptRunner runner = recordingRunner();
    EXPECT_EQ(
        runner.run(kScript, QUrl(QStringLiteral("https://login.example.org/a?b=c"))), ScriptRunner::Outcome::Opened);
    EXPECT_EQ(m_opened, QStringList{QStringLiteral("https://login.example.org/a?b=c")});
    EXPECT_EQ(m_messages, QStringList{ScriptRunner::kNotAvailableMessage});
    EXPECT_FALSE(ScriptRunner::scriptingInProgress());
}

class ScriptRunnerRefusedTest : public ScriptRunnerTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(ScriptRunnerRefusedTest, OtherAddressesAreNeverOpened)
{
    ScriptRunner runner = recordingRunner();
    EXPECT_EQ(runner.run(kScript, QUrl(QString::fromUtf8(GetParam()))), ScriptRunner::Outcome::AddressRefused);
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_EQ(m_messages, QStringList{ScriptRunner::kAddressRefusedMessage});
    EXPECT_FALSE(ScriptRunner::scriptingInProgress());
}

INSTANTIATE_TEST_SUITE_P(Addresses, ScriptRunnerRefusedTest,
    ::testing::Values(
        "file:///etc/passwd", "javascript:x", "", "www.a.com", "ftp://a.example/", "http://", "smb://host/share"));

TEST_F(ScriptRunnerTest, SecondRequestWhileOneRunsIsDroppedNotQueued)
{
    std::mutex gate;
    std::condition_variable changed;
    bool entered = false;
    bool release = false;
    QStringList opened;
    ScriptRunner blocking(
        [&](const QUrl& url) {
            std::unique_lock lock(gate);
            opened.append(url.toString());
            entered = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
            return true;
        },
        {});

    ASSERT_TRUE(blocking.start(kScript, QUrl(QStringLiteral("https://first.example/"))));
    {
        std::unique_lock lock(gate);
        changed.wait(lock, [&] { return entered; });
    }
    EXPECT_TRUE(ScriptRunner::scriptingInProgress());
    EXPECT_FALSE(blocking.start(kScript, QUrl(QStringLiteral("https://second.example/"))));
    EXPECT_EQ(blocking.run(kScript, QUrl(QStringLiteral("https://third.example/"))), ScriptRunner::Outcome::Dropped);
    {
        std::lock_guard lock(gate);
        release = true;
    }
    changed.notify_all();
    while (ScriptRunner::scriptingInProgress())
        std::this_thread::yield();
    std::lock_guard lock(gate);
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://first.example/")});
}

TEST_F(ScriptRunnerTest, DebugLogNeverHoldsTheScriptOrItsPassword)
{
    ScriptRunner failing([](const QUrl&) { return false; }, {});
    EXPECT_EQ(failing.run(kScript, QUrl(QStringLiteral("https://a.example/"))), ScriptRunner::Outcome::OpenFailed);
    EXPECT_EQ(failing.run(kScript, QUrl(QStringLiteral("file:///") + kSecret)), ScriptRunner::Outcome::AddressRefused);
    std::lock_guard lock(m_mutex);
    ASSERT_FALSE(m_log.empty());
    for (const std::string& line : m_log)
        EXPECT_EQ(line.find(kSecret.toStdString()), std::string::npos) << line;
}

} // namespace
