// The Avahi publisher against a real daemon: run by tests/sync/run_in_netns.sh, which starts one in a private
// network namespace; skipped anywhere else, so the machine's own daemon never sees these services.
#include "platform/AvahiServicePublisher.h"

#include <QProcess>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <mutex>

namespace {

class AvahiPublisherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariable("TD_NETNS_TEST") != QLatin1String("1"))
            GTEST_SKIP() << "runs only inside tests/sync/run_in_netns.sh";
    }

    // Publishes and answers the report, waiting for it a few seconds at most.
    static ServicePublisher::Report publishAndWait(ServicePublisher& publisher, quint16 port)
    {
        ServicePublisher::Service service;
        service.type = QStringLiteral("_idsync._tcp");
        service.port = port;
        service.txt = "Tessarinv6db9";
        QSemaphore told;
        ServicePublisher::Report report;
        std::mutex mutex;
        publisher.publish(service, [&](const ServicePublisher::Report& r) {
            std::lock_guard lock(mutex);
            report = r;
            told.release();
        });
        EXPECT_TRUE(told.tryAcquire(1, 5000));
        std::lock_guard lock(mutex);
        return report;
    }

    static QString browse()
    {
        QProcess browser;
        browser.start(QStringLiteral("avahi-browse"), {QStringLiteral("-rpt"), QStringLiteral("_idsync._tcp")});
        browser.waitForFinished(10000);
        return QString::fromUtf8(browser.readAllStandardOutput());
    }
};

TEST_F(AvahiPublisherTest, PublishedServiceIsSeenAndASecondNameIsTheAlternative)
{
    AvahiServicePublisher first;
    const ServicePublisher::Report published = publishAndWait(first, 45123);
    ASSERT_EQ(published.outcome, ServicePublisher::Outcome::Published);
    ASSERT_FALSE(published.name.isEmpty());
    const QString seen = browse();
    EXPECT_TRUE(seen.contains(QStringLiteral(";45123;"))) << seen.toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("\"Tessarinv6db9\""))) << seen.toStdString();

    AvahiServicePublisher second;
    const ServicePublisher::Report renamed = publishAndWait(second, 45124);
    ASSERT_EQ(renamed.outcome, ServicePublisher::Outcome::Published);
    EXPECT_NE(renamed.name, published.name);
    EXPECT_TRUE(renamed.name.startsWith(published.name)) << renamed.name.toStdString();

    first.unpublish();
    second.unpublish();
}

} // namespace
