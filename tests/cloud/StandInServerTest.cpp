#include "support/StandInHttpsServer.h"

#include <QSslConfiguration>
#include <QSslSocket>

#include <optional>

#include <gtest/gtest.h>

namespace {

// The stand-in's reader keeps to its limits: a request it will not read is answered with a status and closed, and
// is not logged.
class StandInServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_certificates = TestCertificates::make(); }
    static void TearDownTestSuite() { s_certificates.reset(); }

    // Connects the socket to the server, trusting the test authority, and sends the request; false when no TLS
    // connection was made.
    static bool sendOver(QSslSocket& socket, StandInHttpsServer& server, const QByteArray& request)
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificate(s_certificates->authority);
        socket.setSslConfiguration(configuration);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), server.port());
        if (!socket.waitForEncrypted(5000))
            return false;
        socket.write(request);
        return true;
    }

    // Sends raw bytes and answers the status line that came back (empty when none within the limit).
    static QByteArray statusLineFor(StandInHttpsServer& server, const QByteArray& request)
    {
        QSslSocket socket;
        if (!sendOver(socket, server, request))
            return {};
        QByteArray answer;
        while (!answer.contains("\r\n") && socket.waitForReadyRead(5000))
            answer += socket.readAll();
        return answer.left(answer.indexOf("\r\n"));
    }

    // Sends a request and reads everything that comes back until the server closes the connection.
    static QByteArray wholeAnswerFor(StandInHttpsServer& server, const QByteArray& request)
    {
        QSslSocket socket;
        if (!sendOver(socket, server, request))
            return {};
        QByteArray answer;
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
            answer += socket.readAll();
        answer += socket.readAll();
        return answer;
    }

    static inline std::optional<TestCertificates> s_certificates;
};

TEST_F(StandInServerTest, RequestsBeyondTheReadersLimitsAreRefused)
{
    StandInHttpsServer server(*s_certificates);
    server.setReply({200, R"({"auth":1})"});
    const QByteArray host = "Host: 127.0.0.1\r\n";
    EXPECT_EQ(
        statusLineFor(server, "GET /personal/webclient/sync/a.php HTTP/1.1\r\n" + host + "\r\n"), "HTTP/1.1 200 OK");
    EXPECT_EQ(statusLineFor(server, "POST /x HTTP/1.1\r\n" + host + "Content-Length: 999999999\r\n\r\n"),
        "HTTP/1.1 413 Content Too Large");
    EXPECT_EQ(
        statusLineFor(server, "POST /x HTTP/1.1\r\n" + host + "X-Long: " + QByteArray(70 * 1024, 'a') + "\r\n\r\n"),
        "HTTP/1.1 431 Request Header Fields Too Large");
    EXPECT_EQ(statusLineFor(server, "POST /x HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n"),
        "HTTP/1.1 411 Status");
    QByteArray manyHeaders = "GET /x HTTP/1.1\r\n" + host;
    for (int i = 0; i < StandInHttpsServer::kMaxHeaders + 1; ++i)
        manyHeaders += "X-" + QByteArray::number(i) + ": 1\r\n";
    EXPECT_EQ(statusLineFor(server, manyHeaders + "\r\n"), "HTTP/1.1 431 Request Header Fields Too Large");
    ASSERT_EQ(server.requests(), 1);
    EXPECT_EQ(server.log().front().script(), QStringLiteral("a.php"));
}

// Answers of every size come whole and exact, then the connection closes; one cut short by its fault stops at half
// of its body. The large answers are sent in many pieces.
TEST_F(StandInServerTest, AnswersOfAnySizeArriveAsTheyWereSet)
{
    struct Case {
        const char* what;
        qsizetype size;
        bool withLength;
        StandInHttpsServer::Fault fault;
        qsizetype bodyArriving;
    };
    constexpr qsizetype kLarge = 3 * 1024 * 1024 + 7;
    const Case cases[] = {
        {"small", 40, true, StandInHttpsServer::Fault::None, 40},
        {"large", kLarge, true, StandInHttpsServer::Fault::None, kLarge},
        {"large without a length", kLarge, false, StandInHttpsServer::Fault::None, kLarge},
        {"large cut short", kLarge, true, StandInHttpsServer::Fault::CloseMidBody, kLarge / 2},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        QByteArray body(entry.size, Qt::Uninitialized);
        for (qsizetype i = 0; i < body.size(); ++i)
            body[i] = char('a' + (i * 7 + i / 4096) % 26);
        StandInHttpsServer server(*s_certificates);
        server.setReply({200, body, entry.withLength, false, {}, entry.fault});
        const QByteArray answer =
            wholeAnswerFor(server, "GET /personal/webclient/sync/a.php HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        const qsizetype headEnd = answer.indexOf("\r\n\r\n");
        ASSERT_GT(headEnd, 0);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK\r\n"));
        EXPECT_EQ(answer.left(headEnd).contains("Content-Length: " + QByteArray::number(entry.size)), entry.withLength);
        const QByteArray arrived = answer.mid(headEnd + 4);
        EXPECT_EQ(arrived.size(), entry.bodyArriving);
        EXPECT_TRUE(arrived == body.left(entry.bodyArriving));
    }
}

} // namespace
