#include "CloudFixture.h"

#include "cloud/HPost.h"
#include "cloud/RelayMailForm.h"
#include "cloud/RelayReplyScanner.h"
#include "model/RandomString.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {

// What the poster told its delegate, in order: "sent" or "failed:<code>".
class RecordingPostDelegate : public HPostDelegate {
public:
    void postMasterMailSendingSucceded() override { outcomes << QStringLiteral("sent"); }
    void postMasterMailSendingFailed(int errorCode) override { outcomes << QStringLiteral("failed:%1").arg(errorCode); }
    QStringList outcomes;
};

// An HTML page of the given length whose text holds the marker at the offset (none: no marker).
QByteArray relayPage(const QByteArray& marker, qsizetype offset, qsizetype length = 4096)
{
    QByteArray page = "<html><body>";
    page += QByteArray(std::max<qsizetype>(offset - page.size(), 0), 'x');
    page += marker;
    page += QByteArray(std::max<qsizetype>(length - page.size() - 14, 0), 'y');
    return page + "</body></html>";
}

class MailRelayTest : public CloudFixture {
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        poster.setDelegate(&delegate);
    }

    // Sends and waits until the delegate heard of every message given.
    void sendAndWait(int messages, const QString& attachment = QString())
    {
        for (int i = 0; i < messages; ++i) {
            poster.sendMailFrom(QStringLiteral("me@example.com"), QStringLiteral("you@example.com"),
                QStringLiteral("Subject %1").arg(i), QStringLiteral("Text"), attachment);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.outcomes.size() >= messages; }, 8000));
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = homePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    RecordingPostDelegate delegate;
    HPost poster;
};

struct BodyCase {
    const char* name;
    RelayMailForm::Message message;
    QByteArray expected;
};

QByteArray expectedBody(const QByteArray& b, const QByteArray& from, const QByteArray& to, const QByteArray& comments,
    const QByteArray& subject, const QByteArray& filePart)
{
    return "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"name\"\n\n" + from + "\n--" + b
        + "\r\nContent-Disposition: form-data; name=\"email\"\n\n\n\r\r\n" + to + "\n\r\n--" + b
        + "\r\nContent-Disposition: form-data; name=\"comments\"\n\n\r\r\n" + comments + "\n\r\n--" + b
        + "\r\nContent-Disposition: form-data; name=\"subject\"\n\n\r\r\n" + subject + "\n\r\n--" + b
        + "\r\nContent-Disposition: form-data; name=\"datafile\"; filename=" + filePart + "\r\n--" + b + "--\r\n";
}

const QByteArray kBinaryFile("a\r\nb\0c\rd\ne\xff", 11);

TEST_F(MailRelayTest, TheRelayReceivesTheFormByteForByteWithItsHeaders)
{
    const QString file = writeFile(QStringLiteral("records.qrf"), kBinaryFile);
    const QString lone = QString(QChar(0xD800));
    const std::vector<BodyCase> cases{
        {"WithFile", {"me@example.com", "you@example.com", "Tessarin Export", "Hello", file, {}},
            expectedBody("<b>", "me@example.com", "you@example.com", "Hello", "Tessarin Export",
                "\"records.qrf\"\r\n\n" + kBinaryFile + "\n\n")},
        {"WithoutFile", {"me@example.com", "you@example.com", "Subject", " ", QString(), {}},
            expectedBody("<b>", "me@example.com", "you@example.com", " ", "Subject", "\"\"\r\n\n\n")},
        {"NonAsciiAndUnconvertible",
            {QStringLiteral(u"Zoë@example.com"), QStringLiteral(u"日本@example.com") + lone,
                QStringLiteral(u"Grüße ") + lone + QStringLiteral(u"😀"), QStringLiteral(u"Straße"), QString(), {}},
            expectedBody("<b>", "Zo\xc3\xab@example.com", "\xe6\x97\xa5\xe6\x9c\xac@example.com",
                "Stra\xc3\x9f"
                "e",
                "Gr\xc3\xbc\xc3\x9f"
                "e \xf0\x9f\x98\x80",
                "\"\"\r\n\n\n")},
    };
    server->setScript(HPost::kRelayScript, {200, relayPage(RelayReplyScanner::kSentMarker, 100)});
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        server->clearLog();
        delegate.outcomes.clear();
        poster.sendMailFrom(c.message.from, c.message.to, c.message.subject, c.message.comments, c.message.fileName);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.outcomes.isEmpty(); }, 8000));
        EXPECT_EQ(delegate.outcomes, QStringList{QStringLiteral("sent")});
        const auto log = server->log();
        ASSERT_EQ(log.size(), 1);
        const StandInHttpsServer::Request& request = log.front();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.script(), HPost::kRelayScript);
        // The boundary is drawn for each message: the one the type names separates the body's parts.
        const QByteArray type = request.header("Content-Type");
        ASSERT_TRUE(type.startsWith("multipart/form-data; boundary=-------------------------------"));
        const QByteArray boundary = type.mid(type.indexOf('=') + 1);
        EXPECT_EQ(boundary.size(), 31 + 24);
        EXPECT_EQ(request.body, QByteArray(c.expected).replace("<b>", boundary));
        EXPECT_EQ(request.header("Content-Length"), QByteArray::number(request.body.size()));
        EXPECT_EQ(request.header("Host"), "127.0.0.1:" + QByteArray::number(server->port()));
        EXPECT_EQ(request.header("User-Agent"), HPost::kUserAgent);
        EXPECT_EQ(request.header("keep-alive"), "5000");
        EXPECT_EQ(request.header("Accept-Language"), "en");
    }
}

TEST_F(MailRelayTest, TheFileNameInTheFormCannotAddFields)
{
    const QString file = writeFile(QStringLiteral("x\r\nname=\"y"), "data");
    server->setScript(HPost::kRelayScript, {200, relayPage(RelayReplyScanner::kSentMarker, 100)});
    sendAndWait(1, file);
    const auto log = server->log();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.front().body.contains("filename=\"xname=y\"\r\n\ndata\n\n"));
    EXPECT_EQ(log.front().body.count("Content-Disposition"), 5);
}

struct ReplyCase {
    const char* name;
    StandInHttpsServer::Reply reply;
    QString outcome;
};

StandInHttpsServer::Reply relayReply(
    const QByteArray& page, bool compressed = false, StandInHttpsServer::Fault fault = StandInHttpsServer::Fault::None)
{
    StandInHttpsServer::Reply reply{200, page};
    if (compressed) {
        reply.body = qCompress(page).mid(4); // the zlib stream after qCompress's length
        reply.headers = {{"Content-Encoding", "deflate"}};
    }
    reply.fault = fault;
    return reply;
}

class MailRelayReplyTest : public MailRelayTest, public ::testing::WithParamInterface<ReplyCase> { };

TEST_P(MailRelayReplyTest, TheReplyDecidesTheOutcome)
{
    server->setScript(HPost::kRelayScript, GetParam().reply);
    sendAndWait(1);
    EXPECT_EQ(delegate.outcomes, QStringList{GetParam().outcome});
    EXPECT_EQ(poster.mailSent(), GetParam().outcome == QLatin1String("sent"));
    EXPECT_FALSE(poster.isSending());
}

const QByteArray kGibberish = RelayReplyScanner::kGibberishMarker;
const QByteArray kSent = RelayReplyScanner::kSentMarker;
const QByteArray kInvalid = RelayReplyScanner::kInvalidAddressMarker;

INSTANTIATE_TEST_SUITE_P(Replies, MailRelayReplyTest,
    ::testing::Values(ReplyCase{"Gibberish", relayReply(relayPage(kGibberish, 300)), "failed:1"},
        ReplyCase{"Sent", relayReply(relayPage(kSent, 300)), "sent"},
        ReplyCase{"InvalidAddress", relayReply(relayPage(kInvalid, 300)), "failed:0"},
        ReplyCase{"GibberishAndSentInOneChunk", relayReply(relayPage(kSent + " " + kGibberish, 300)), "failed:1"},
        ReplyCase{"NoMarker", relayReply(relayPage(QByteArray(), 300)), "failed:-1"},
        ReplyCase{"SentStraddlingByte2048", relayReply(relayPage(kSent, 2048 - 10)), "sent"},
        ReplyCase{"Compressed", relayReply(relayPage(kSent, 3000, 9000), true), "sent"},
        ReplyCase{"ErrorStatusStillRead", StandInHttpsServer::Reply{500, relayPage(kInvalid, 10)}, "failed:0"},
        ReplyCase{"ClosedMidReply", relayReply(relayPage(kSent, 3500), false, StandInHttpsServer::Fault::CloseMidBody),
            "failed:-1"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(MailRelayTest, AStalledRelayFails)
{
    settings.queuedTimeoutMs = 300;
    applySettings();
    StandInHttpsServer::Reply stall;
    stall.silent = true;
    server->setScript(HPost::kRelayScript, stall);
    sendAndWait(1);
    EXPECT_EQ(delegate.outcomes, QStringList{QStringLiteral("failed:-1")});
}

TEST_F(MailRelayTest, AnUnknownAuthorityFailsAndNothingIsSent)
{
    startServer(TestCertificates::Leaf::UntrustedAuthority);
    server->setScript(HPost::kRelayScript, relayReply(relayPage(kSent, 10)));
    sendAndWait(1);
    EXPECT_EQ(delegate.outcomes, QStringList{QStringLiteral("failed:-1")});
    EXPECT_EQ(server->requests(), 0);
}

TEST_F(MailRelayTest, WithoutAServiceNothingIsSentAndTheFailureIsReported)
{
    CloudSettings::setForTesting(CloudSettings());
    sendAndWait(1);
    EXPECT_EQ(delegate.outcomes, QStringList{QStringLiteral("failed:-1")});
    EXPECT_EQ(server->requests(), 0);
}

TEST_F(MailRelayTest, AFileThatCannotBeReadIsNotMailedWithoutIt)
{
    server->setScript(HPost::kRelayScript, relayReply(relayPage(kSent, 10)));
    sendAndWait(1, homePath(QStringLiteral("missing.qrf")));
    EXPECT_EQ(delegate.outcomes, QStringList{QStringLiteral("failed:-1")});
    EXPECT_EQ(server->requests(), 0);
}

TEST_F(MailRelayTest, MessagesInARowAllArriveInOrderEachReported)
{
    int answered = 0;
    server->setHandler(HPost::kRelayScript, [&answered](const StandInHttpsServer::Request&) {
        // The second is refused, so each outcome is seen to be its own.
        return relayReply(relayPage(++answered == 2 ? kGibberish : kSent, 50));
    });
    sendAndWait(3);
    EXPECT_EQ(
        delegate.outcomes, (QStringList{QStringLiteral("sent"), QStringLiteral("failed:1"), QStringLiteral("sent")}));
    const auto log = server->log();
    ASSERT_EQ(log.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(log.at(i).body.contains("\r\r\nSubject " + QByteArray::number(i) + "\n"));
}

// Lines come from the stand-in's thread too.
QMutex g_relayLogLock;
QStringList g_relayLogLines;

void recordRelayLogLine(QtMsgType, const QMessageLogContext&, const QString& line)
{
    QMutexLocker locker(&g_relayLogLock);
    g_relayLogLines << line;
}

// Every category's debug output on: neither the address, the text nor the file's bytes reach it.
TEST_F(MailRelayTest, NothingOfAMessageIsLogged)
{
    const QString file = writeFile(QStringLiteral("records.qrf"), "file-bytes-7f3a");
    server->setScript(HPost::kRelayScript, relayReply(relayPage(kInvalid, 10)));
    {
        QMutexLocker locker(&g_relayLogLock);
        g_relayLogLines.clear();
    }
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(recordRelayLogLine);
    poster.sendMailFrom(QStringLiteral("me@example.com"), QStringLiteral("secret.friend@example.com"),
        QStringLiteral("Subject"), QStringLiteral("private words"), file);
    const bool answered = QTest::qWaitFor([this] { return !delegate.outcomes.isEmpty(); }, 8000);
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    ASSERT_TRUE(answered);
    QMutexLocker locker(&g_relayLogLock);
    const QString logged = g_relayLogLines.join(u'\n');
    for (const char* secret : {"secret.friend", "private words", "file-bytes-7f3a", "me@example.com"})
        EXPECT_FALSE(logged.contains(QLatin1String(secret))) << secret;
}

// A part may hold any bytes, the would-be boundary too: the boundary chosen occurs in none of them.
TEST(RelayMailFormTest, TheBoundaryIsOneNoPartContains)
{
    const QByteArray first = "-------------------------------AAAA";
    const QByteArray second = "-------------------------------BBBB";
    const auto withFile = [](const QString& name, const QByteArray& bytes) {
        return RelayMailForm::Message{"me@example.com", "you@example.com", "Subject", "Text", name, bytes};
    };
    RelayMailForm::Message inSubject = withFile(QString(), {});
    inSubject.subject = QString::fromLatin1(first);
    RelayMailForm::Message inAddress = withFile(QString(), {});
    inAddress.to = QString::fromLatin1("x" + first + "@example.com");
    RelayMailForm::Message inComments = withFile(QString(), {});
    inComments.comments = QString::fromLatin1("before\r\n--" + first + "--\r\nafter");
    struct Row {
        const char* where;
        RelayMailForm::Message message;
        QByteArray chosen; // empty: no form
    };
    const QList<Row> rows = {
        {"in no part", withFile(QStringLiteral("records.qrf"), kBinaryFile), first},
        // A file that forges a part of its own after the would-be boundary.
        {"in the file",
            withFile(QStringLiteral("records.qrf"),
                "a\r\n--" + first + "\r\nContent-Disposition: form-data; name=\"email\"\n\nthief@example.com\n"),
            second},
        {"in the file name", withFile(QStringLiteral("/tmp/") + QString::fromLatin1(first) + ".qrf", "data"), second},
        {"in the subject", inSubject, second},
        {"in an address", inAddress, second},
        {"in the comments", inComments, second},
        {"every candidate occurs", withFile(QStringLiteral("records.qrf"), first + second), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.where);
        int drawn = 0;
        const auto candidates = [&] { return ++drawn % 2 == 1 ? first : second; };
        const std::optional<RelayMailForm::Form> form = RelayMailForm::form(row.message, candidates);
        if (row.chosen.isEmpty()) {
            EXPECT_FALSE(form.has_value());
            continue;
        }
        ASSERT_TRUE(form.has_value());
        EXPECT_EQ(form->contentType, "multipart/form-data; boundary=" + row.chosen);
        EXPECT_EQ(form->body, RelayMailForm::body(row.message, row.chosen));
        // Five parts opened and the closing delimiter: the boundary occurs nowhere else.
        EXPECT_EQ(form->body.count(row.chosen), 6);
    }
    // Drawn at random: two draws differ, and each is dashes and 24 letters and digits.
    const QByteArray one = RelayMailForm::randomBoundary();
    const QByteArray two = RelayMailForm::randomBoundary();
    EXPECT_NE(one, two);
    for (const QByteArray& boundary : {one, two}) {
        ASSERT_EQ(boundary.size(), 31 + 24);
        EXPECT_TRUE(std::all_of(boundary.begin() + 31, boundary.end(), [](char c) { return std::isalnum(uchar(c)); }));
    }
}

TEST_F(MailRelayTest, WithoutABoundaryNothingIsSentAndTheFailureIsReported)
{
    server->setScript(HPost::kRelayScript, relayReply(relayPage(kSent, 10)));
    RandomString::setGeneratorFailsForTesting(true);
    sendAndWait(1);
    RandomString::setGeneratorFailsForTesting(false);
    EXPECT_EQ(delegate.outcomes, QStringList{QStringLiteral("failed:-1")});
    EXPECT_EQ(server->requests(), 0);
}

// The scanner alone: however the reply is cut, the outcome is that of the whole reply.
TEST(RelayReplyScannerTest, EveryCutGivesTheWholeReplysOutcome)
{
    const QList<QByteArray> replies{relayPage(kSent, 2040, 4200), relayPage(kInvalid + kSent, 100),
        relayPage(kSent, 10) + kGibberish, relayPage(kInvalid, 2047), relayPage(QByteArray(), 10)};
    for (const QByteArray& reply : replies) {
        const RelayReplyScanner::Outcome whole = RelayReplyScanner::scanWhole(reply);
        for (qsizetype piece : {1, 7, 39, 40, 41, 2048}) {
            RelayReplyScanner scanner;
            for (qsizetype at = 0; at < reply.size(); at += piece) {
                if (!scanner.feed(QByteArrayView(reply).sliced(at, std::min(piece, reply.size() - at))))
                    break;
            }
            EXPECT_EQ(scanner.outcome().sent, whole.sent) << piece;
            EXPECT_EQ(scanner.outcome().errorCode, whole.errorCode) << piece;
        }
    }
    EXPECT_TRUE(RelayReplyScanner::scanWhole(relayPage(kInvalid + kSent, 100)).sent);
    EXPECT_EQ(RelayReplyScanner::scanWhole(relayPage(kSent, 10) + kGibberish).errorCode, 1);
}

} // namespace
