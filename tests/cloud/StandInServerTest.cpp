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

    // Sends raw bytes and answers the status line that came back (empty when none within the limit).
    static QByteArray statusLineFor(StandInHttpsServer& server, const QByteArray& request)
    {
        QSslSocket socket;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificate(s_certificates->authority);
        socket.setSslConfiguration(configuration);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), server.port());
        if (!socket.waitForEncrypted(5000))
            return {};
        socket.write(request);
        QByteArray answer;
        while (!answer.contains("\r\n") && socket.waitForReadyRead(5000))
            answer += socket.readAll();
        return answer.left(answer.indexOf("\r\n"));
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

} // namespace
