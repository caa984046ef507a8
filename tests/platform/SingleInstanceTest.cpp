#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

namespace {

using Request = SingleInstance::Request;

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        socketPath = m_dir.path() + QStringLiteral("/org.tessarin.TessarinDadi/instance");
    }

    // Runs `work` on a thread of its own (a second launch, or a raw peer) while this thread serves, until it ends.
    void whileServing(const std::function<void()>& work)
    {
        std::atomic<bool> done{false};
        std::thread peer([&] {
            work();
            done = true;
        });
        QElapsedTimer waited;
        waited.start();
        while (!done && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        peer.join();
        // Deliver what the last connection left queued.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    SingleInstance::Role launch(const std::optional<Request>& request)
    {
        SingleInstance::Role role = SingleInstance::Role::Failed;
        whileServing([&] {
            SingleInstance second(socketPath);
            role = second.start(request);
        });
        return role;
    }

    // Sends raw bytes as a peer would and answers what came back before the instance closed the connection.
    QByteArray sendRaw(const QByteArray& bytes)
    {
        QByteArray answer;
        whileServing([&] {
            QLocalSocket socket;
            socket.connectToServer(socketPath);
            if (!socket.waitForConnected(2000))
                return;
            socket.write(bytes);
            socket.waitForBytesWritten(2000);
            while (socket.waitForReadyRead(1000))
                answer += socket.readAll();
        });
        return answer;
    }

    QTemporaryDir m_dir;
    QString socketPath;
};

TEST_F(SingleInstanceTest, ASecondLaunchHandsItsFilesInOrderToTheRunningInstanceAndEnds)
{
    SingleInstance first(socketPath);
    ASSERT_EQ(first.start(std::nullopt), SingleInstance::Role::Primary);
    QList<Request> received;
    QObject::connect(&first, &SingleInstance::requestReceived, [&](const Request& request) { received << request; });

    const Request files{Request::Kind::OpenFiles, {QStringLiteral("/tmp/a.qrf"), QStringLiteral("/tmp/b c.csv")}, {}};
    EXPECT_EQ(launch(files), SingleInstance::Role::Forwarded);
    const Request addRecord{
        Request::Kind::AddRecord, {}, QStringLiteral("say \"hi\"\nhttps://example.org/a?b='c'\n\ttab é")};
    EXPECT_EQ(launch(addRecord), SingleInstance::Role::Forwarded);

    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received.at(0), files);
    EXPECT_EQ(received.at(1), addRecord);
    // The socket's folder is the user's alone.
    EXPECT_EQ(QFileInfo(QFileInfo(socketPath).absolutePath()).permissions() & 0x0077, QFileDevice::Permissions());
}

TEST_F(SingleInstanceTest, OversizedAndMalformedFramesAreDroppedAndTheNextMessageIsServed)
{
    SingleInstance first(socketPath);
    ASSERT_EQ(first.start(std::nullopt), SingleInstance::Role::Primary);
    QList<Request> received;
    QObject::connect(&first, &SingleInstance::requestReceived, [&](const Request& request) { received << request; });

    QByteArray huge = SingleInstance::encode({Request::Kind::AddRecord, {}, QString(1024 * 1024, QLatin1Char('x'))});
    EXPECT_TRUE(sendRaw(huge).isEmpty());
    EXPECT_TRUE(sendRaw(QByteArray("\x00\x00\x00\x05garbage and more", 20)).isEmpty());
    EXPECT_TRUE(sendRaw(QByteArray("\x00\x00\x00\x03R\xff\xfe", 7)).isEmpty());
    QStringList tooMany;
    for (int i = 0; i <= SingleInstance::kMaxPaths; ++i)
        tooMany << QStringLiteral("/tmp/%1.qrf").arg(i);
    EXPECT_TRUE(sendRaw(SingleInstance::encode({Request::Kind::OpenFiles, tooMany, {}})).isEmpty());
    EXPECT_TRUE(
        sendRaw(SingleInstance::encode({Request::Kind::OpenFiles, {QStringLiteral("relative.qrf")}, {}})).isEmpty());
    EXPECT_TRUE(received.isEmpty());

    const Request next{Request::Kind::OpenFiles, {QStringLiteral("/tmp/next.qrf")}, {}};
    EXPECT_EQ(sendRaw(SingleInstance::encode(next)), QByteArray(1, SingleInstance::kAcknowledgement));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.at(0), next);
}

TEST_F(SingleInstanceTest, ALaunchWhoseRequestTheRunningInstanceDropsIsToldSo)
{
    SingleInstance first(socketPath);
    ASSERT_EQ(first.start(std::nullopt), SingleInstance::Role::Primary);
    QList<Request> received;
    QObject::connect(&first, &SingleInstance::requestReceived, [&](const Request& request) { received << request; });

    QStringList tooMany;
    for (int i = 0; i <= SingleInstance::kMaxPaths; ++i)
        tooMany << QStringLiteral("/tmp/%1.qrf").arg(i);
    EXPECT_EQ(launch(Request{Request::Kind::OpenFiles, tooMany, {}}), SingleInstance::Role::Refused);
    const QString longest(SingleInstance::kMaxFrameBytes - 1, QLatin1Char('x'));
    EXPECT_EQ(launch(Request{Request::Kind::AddRecord, {}, longest + QLatin1Char('x')}), SingleInstance::Role::Refused);
    EXPECT_TRUE(received.isEmpty());
    // The largest request that fits is still taken.
    EXPECT_EQ(launch(Request{Request::Kind::AddRecord, {}, longest}), SingleInstance::Role::Forwarded);
    EXPECT_EQ(received.size(), 1);
    EXPECT_TRUE(SingleInstance::refusalMessage().contains(QString::number(SingleInstance::kMaxPaths)));
}

TEST_F(SingleInstanceTest, ALaunchFindingOnlyAStaleSocketBecomesTheInstance)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(socketPath).absolutePath()));
    // A socket file whose process is gone: bound, then closed without being removed.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    ASSERT_LT(std::size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(socketPath));

    SingleInstance launched(socketPath);
    EXPECT_EQ(launched.start(Request{Request::Kind::OpenFiles, {QStringLiteral("/tmp/x.qrf")}, {}}),
        SingleInstance::Role::Primary);
    EXPECT_TRUE(launched.isListening());
}

struct ArgumentsCase {
    const char* name;
    QStringList arguments;
    std::optional<Request> expected;
};

class SingleInstanceArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> { };

TEST_P(SingleInstanceArgumentsTest, TheCommandLineBecomesOneRequest)
{
    EXPECT_EQ(SingleInstance::requestFromArguments(GetParam().arguments, QStringLiteral("/home/u/work")),
        GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, SingleInstanceArgumentsTest,
    ::testing::Values(ArgumentsCase{"nothing", {QStringLiteral("tessarin-dadi")}, std::nullopt},
        ArgumentsCase{"files",
            {QStringLiteral("tessarin-dadi"), QStringLiteral("a.qrf"), QStringLiteral("../b.csv"),
                QStringLiteral("/abs/c.qrf")},
            Request{Request::Kind::OpenFiles,
                {QStringLiteral("/home/u/work/a.qrf"), QStringLiteral("/home/u/b.csv"), QStringLiteral("/abs/c.qrf")},
                {}}},
        ArgumentsCase{"addRecord",
            {QStringLiteral("tessarin-dadi"), QStringLiteral("--add-record"), QStringLiteral("a \"b\"\nc")},
            Request{Request::Kind::AddRecord, {}, QStringLiteral("a \"b\"\nc")}},
        ArgumentsCase{
            "addRecordWithoutText", {QStringLiteral("tessarin-dadi"), QStringLiteral("--add-record")}, std::nullopt}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
