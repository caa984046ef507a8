#include "platform/Biometrics.h"
#include "platform/MainThread.h"
#include "platform/SoundPlayer.h"
#include "support/FakeBiometrics.h"
#include "support/FakeSoundPlayer.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct ReceivedReply {
    Biometrics::Reply reply;
    bool onMainThread = false;
};

void prompt(const QString& reason, std::vector<ReceivedReply>& into)
{
    Biometrics::evaluatePolicy(reason, [&into](const Biometrics::Reply& reply) {
        into.push_back({reply, isMainThread()});
    });
}

TEST(Biometrics, BuiltInServiceIsNotAvailableAndEveryPromptFailsWithAReason)
{
    EXPECT_FALSE(Biometrics::isAvailable());
    QString whyNot;
    EXPECT_FALSE(Biometrics::canEvaluatePolicy(&whyNot));
    EXPECT_FALSE(whyNot.isEmpty());

    std::vector<ReceivedReply> replies;
    prompt(QStringLiteral("Authenticate"), replies);
    EXPECT_TRUE(replies.empty()) << "the reply must not arrive inside the call";
    QCoreApplication::processEvents();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_FALSE(replies[0].reply.success);
    EXPECT_TRUE(replies[0].reply.error.has_value());
    EXPECT_TRUE(replies[0].onMainThread);
}

TEST(Biometrics, AnInstalledServiceAnswersAndItsReplyFromAnotherThreadArrivesOnTheMainThread)
{
    FakeBiometrics fake;
    EXPECT_TRUE(Biometrics::isAvailable());
    EXPECT_TRUE(Biometrics::canEvaluatePolicy());

    std::vector<ReceivedReply> replies;
    prompt(QStringLiteral("Authenticate to login"), replies);
    EXPECT_EQ(fake.reasons(), QStringList{"Authenticate to login"});

    std::thread service([&fake] { fake.answer(false, QStringLiteral("Canceled by user.")); });
    service.join();
    EXPECT_TRUE(replies.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_FALSE(replies[0].reply.success);
    EXPECT_EQ(replies[0].reply.error, QStringLiteral("Canceled by user."));
    EXPECT_TRUE(replies[0].onMainThread);
}

TEST(Biometrics, ServiceThatRepliesTwiceReachesTheHandlerOnce)
{
    struct TwiceService : FakeBiometrics {
        void evaluatePolicy(const QString&, Biometrics::ReplyHandler replyTo) override
        {
            replyTo({true, std::nullopt});
            replyTo({false, QStringLiteral("late")});
        }
    } service;
    std::vector<ReceivedReply> replies;
    prompt(QStringLiteral("x"), replies);
    QCoreApplication::processEvents();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(replies[0].reply.success);
}

TEST(Biometrics, PolicyThatCannotBeEvaluatedSaysWhyAndRemovingTheFakeRestoresTheBuiltInAnswer)
{
    {
        FakeBiometrics fake;
        fake.setPolicyEvaluable(false, QStringLiteral("No fingers enrolled."));
        QString whyNot;
        EXPECT_TRUE(Biometrics::isAvailable());
        EXPECT_FALSE(Biometrics::canEvaluatePolicy(&whyNot));
        EXPECT_EQ(whyNot, "No fingers enrolled.");
        Biometrics::setAvailableForTesting(false);
        EXPECT_FALSE(Biometrics::isAvailable()) << "the test override wins over the service";
        Biometrics::setAvailableForTesting(std::nullopt);
    }
    EXPECT_FALSE(Biometrics::isAvailable());
}

TEST(SoundPlayer, SilentUntilAPlayerIsInstalledAndTheFormerPlayerReturnsAfterwards)
{
    SoundPlayer::shared().play(SoundPlayer::kLockSoundName); // nothing to observe, but it must not fail
    {
        FakeSoundPlayer outer;
        {
            FakeSoundPlayer inner;
            SoundPlayer::shared().play(SoundPlayer::kLockSoundName);
            EXPECT_EQ(inner.played, QStringList{"Lock-Click2"});
        }
        SoundPlayer::shared().play(QStringLiteral("other"));
        EXPECT_EQ(outer.played, QStringList{"other"});
    }
}

} // namespace
