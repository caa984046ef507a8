#include "CloudFixture.h"
#include "GoldenBodies.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

enum class Entry { QueuedPost, QueuedGet, SynchronousPost, SynchronousGet, NonTessarUrl };

struct ShapeCase {
    const char* name;
    Entry entry;
    QByteArray method;
    int timeoutMs; // from the distinct limits the test sets
    QList<QByteArray> clientHeaders;
    bool withBody;
};

class RequestShapeTest : public CloudFixture, public ::testing::WithParamInterface<ShapeCase> { };

// The headers the client itself sets, in the order they went out: QNAM's own ones (Host, Connection, Accept-*) are
// left out, and so is its default User-Agent, which is not ours.
QList<QByteArray> clientHeadersOf(const StandInHttpsServer::Request& request)
{
    QList<QByteArray> names;
    for (const StandInHttpsServer::Header& header : request.headers) {
        const QByteArray name = header.first.toLower();
        if (name == "content-length" || name == "content-type" || name == "appver" || name == "sesstkn"
            || (name == "user-agent" && header.second.startsWith("Tessarin/")))
            names.append(name);
    }
    return names;
}

TEST_P(RequestShapeTest, AddressMethodTimeLimitHeadersAndBodyFollowTheEntryPoint)
{
    const ShapeCase& row = GetParam();
    settings.queuedTimeoutMs = 1100;
    settings.synchronousPostTimeoutMs = 1200;
    settings.synchronousGetTimeoutMs = 1300;
    applySettings();
    QCoreApplication::setApplicationVersion(QStringLiteral("6.2"));
    server->setReply({200, R"({"auth":1})"});

    const bool post = row.entry == Entry::QueuedPost || row.entry == Entry::SynchronousPost;
    const bool synchronous = row.entry != Entry::QueuedPost && row.entry != Entry::QueuedGet;
    auto op = operation(QStringLiteral("getSyncDiff.php?lastUpdatedTimestamp=5&passwordChanged=0&mail=a%2Bb%40c.d"),
        post ? TSNServerCommunicator::kRequestPost : TSNServerCommunicator::kRequestGet);
    if (row.entry == Entry::NonTessarUrl) {
        op->setScriptName(server->url(QStringLiteral("/version.json?x=1")).toString());
        op->setIsNonTessarUrl(true);
    }
    const QVariantMap attributes{{QStringLiteral("userName"), QStringLiteral("dGVzdA==")}};
    op->setAttributes(attributes);

    const std::optional<CloudRequest> built = op->buildRequest(CloudSettings::current(), synchronous);
    ASSERT_TRUE(built.has_value());
    EXPECT_EQ(built->timeoutMs, row.timeoutMs);

    if (synchronous)
        ASSERT_TRUE(op->sendSynchronousRequest().has_value());
    else
        runQueued(op);
    const QList<StandInHttpsServer::Request> log = server->log();
    ASSERT_EQ(log.size(), 1);
    const StandInHttpsServer::Request& sent = log.front();
    EXPECT_EQ(sent.method, row.method);
    if (row.entry == Entry::NonTessarUrl) {
        EXPECT_EQ(sent.path, "/version.json");
        EXPECT_EQ(sent.query, (QList<QPair<QString, QString>>{{"x", "1"}}));
    } else {
        EXPECT_EQ(sent.path, "/personal/webclient/sync/getSyncDiff.php");
        EXPECT_EQ(sent.query,
            (QList<QPair<QString, QString>>{
                {"lastUpdatedTimestamp", "5"}, {"passwordChanged", "0"}, {"mail", "a+b@c.d"}}));
    }
    EXPECT_EQ(clientHeadersOf(sent), row.clientHeaders);
    if (row.withBody) {
        EXPECT_EQ(sent.body, R"({"userName":"dGVzdA=="})");
        EXPECT_EQ(sent.header("Content-Length"), QByteArray::number(sent.body.size()));
        EXPECT_EQ(sent.header("Content-Type"), "application/json");
        EXPECT_EQ(sent.credential(QStringLiteral("userName")).isNull(), false);
    } else {
        EXPECT_TRUE(sent.body.isEmpty());
    }
    if (row.entry == Entry::SynchronousPost) {
        EXPECT_EQ(sent.header("appver"), "6.2");
        EXPECT_EQ(sent.header("User-Agent"), TSNServerCommunicator::getUserAgent().toUtf8());
    }
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, RequestShapeTest,
    ::testing::Values(
        ShapeCase{"QueuedPost", Entry::QueuedPost, "POST", 1100, {"content-length", "content-type"}, true},
        ShapeCase{"QueuedGet", Entry::QueuedGet, "GET", 1100, {}, false},
        ShapeCase{"SynchronousPost", Entry::SynchronousPost, "POST", 1200,
            {"content-length", "content-type", "appver", "user-agent"}, true},
        ShapeCase{"SynchronousGet", Entry::SynchronousGet, "GET", 1300, {}, false},
        ShapeCase{"NonTessarUrl", Entry::NonTessarUrl, "GET", 1300, {}, false}),
    [](const ::testing::TestParamInfo<ShapeCase>& testCase) { return std::string(testCase.param.name); });

} // namespace

namespace {

class WireBodyTest : public CloudFixture { };

// What goes over the wire is the golden text, its length counted in bytes; a POST without attributes has no body.
TEST_F(WireBodyTest, BodiesGoOutAsTheGoldenTextsWithTheirLengthInBytes)
{
    server->setReply({200, R"({"auth":1})"});
    for (const GoldenBody& golden : goldenBodies()) {
        SCOPED_TRACE(golden.name);
        server->clearLog();
        auto op = operation(QStringLiteral("saveUser.php"));
        op->setAttributes(golden.value.toMap());
        ASSERT_TRUE(op->sendSynchronousRequest().has_value());
        const auto log = server->log();
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log.front().body, golden.text);
        EXPECT_EQ(log.front().header("Content-Length"), QByteArray::number(golden.text.size()));
    }
    server->clearLog();
    runQueued(operation(QStringLiteral("closeSession.php")));
    ASSERT_EQ(server->requests(), 1);
    EXPECT_TRUE(server->log().front().body.isEmpty());
    EXPECT_EQ(server->log().front().header("Content-Length"), "0");
}

} // namespace
