#include "CloudFixture.h"

#include <gtest/gtest.h>

namespace {

struct RoutingCase {
    const char* name;
    StandInHttpsServer::Reply reply;
    QStringList queuedEvents; // what the sink and delegate heard, in order
    bool resultIsMap;
};

class AnswerRoutingTest : public CloudFixture, public ::testing::WithParamInterface<RoutingCase> { };

TEST_P(AnswerRoutingTest, AQueuedAnswerIsFiledAndRoutedByAuth)
{
    const RoutingCase& row = GetParam();
    server->setReply(row.reply);
    auto op = operation(QStringLiteral("login.php"));
    runQueued(op);
    EXPECT_TRUE(op->isFinishedOperation());
    EXPECT_EQ(sink.events(), row.queuedEvents);
    EXPECT_EQ(op->result().typeId() == QMetaType::QVariantMap, row.resultIsMap);
    EXPECT_EQ(op->readData(), row.reply.body);
}

TEST_P(AnswerRoutingTest, TheSynchronousPathNeverFilesOrRoutes)
{
    const RoutingCase& row = GetParam();
    server->setReply(row.reply);
    auto op = operation(QStringLiteral("login.php"));
    const std::optional<QByteArray> answer = op->sendSynchronousRequest();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, row.reply.body);
    EXPECT_EQ(sink.events(), QStringList());
    EXPECT_EQ(op->result().typeId() == QMetaType::QVariantMap, row.resultIsMap);
    EXPECT_EQ(store->valueForKey(TSNServerCommunicator::kStatusCodeKey).toInt(), row.reply.status);
}

StandInHttpsServer::Reply routingAnswer(const QByteArray& body, int status = 200)
{
    StandInHttpsServer::Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

const QString kFiled = QStringLiteral("saveTheReturnValues");
const QString kDone = QStringLiteral("done");

INSTANTIATE_TEST_SUITE_P(Answers, AnswerRoutingTest,
    ::testing::Values(RoutingCase{"Auth1", routingAnswer(R"({"auth":1})"), {kFiled, kDone}, true},
        RoutingCase{"Auth6", routingAnswer(R"({"auth":6})"), {kFiled, "sessionExpired"}, true},
        RoutingCase{"Auth6AsText", routingAnswer(R"({"auth":"6"})"), {kFiled, "sessionExpired"}, true},
        RoutingCase{"Auth8", routingAnswer(R"({"auth":8})"), {kFiled, "passwordChangedOnServer"}, true},
        RoutingCase{"AuthAbsent", routingAnswer(R"({"status":1})"), {kFiled, kDone}, true},
        RoutingCase{"Auth7x", routingAnswer(R"({"auth":"7x"})"), {kFiled, kDone}, true},
        RoutingCase{"NotJson", routingAnswer("<html>oops</html>"), {kFiled, kDone}, false},
        RoutingCase{"EmptyBody", routingAnswer(""), {}, false},
        RoutingCase{"Status401WithAuth1", routingAnswer(R"({"auth":1})", 401), {"sessionExpired", kFiled, kDone}, true},
        RoutingCase{"Status500WithHtml", routingAnswer("<h1>Internal</h1>", 500), {kFiled, kDone}, false}),
    [](const ::testing::TestParamInfo<RoutingCase>& testCase) { return std::string(testCase.param.name); });

class QueuedDelegateTest : public CloudFixture { };

TEST_F(QueuedDelegateTest, WithoutDelegateOrDoneSelectorNothingIsCalledButTheAnswerIsFiled)
{
    server->setReply({200, R"({"auth":8})"});
    auto op = operation(QStringLiteral("login.php"));
    op->setDelegate(nullptr);
    runQueued(op);
    auto other = operation(QStringLiteral("login.php"));
    other->setDoneSelector({});
    server->setReply({200, R"({"auth":1})"});
    runQueued(other);
    EXPECT_EQ(sink.events(), (QStringList{"saveTheReturnValues", "saveTheReturnValues"}));
}

} // namespace
