#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

TEST(NotificationCenterTest, ObserversHearTheirNameFromAnySenderUntilTheirContextEnds)
{
    NotificationCenter center;
    QVariantList heard;
    auto context = std::make_unique<QObject>();
    center.observe(QStringLiteral("Wanted"), context.get(), [&heard](const QVariant& object) { heard.append(object); });

    center.post(QStringLiteral("Wanted"), 10001);
    center.post(QStringLiteral("Other"), 1);
    center.post(QStringLiteral("Wanted"));
    // From another thread the call is queued to the context's thread.
    std::unique_ptr<QThread> poster(QThread::create([&center] { center.post(QStringLiteral("Wanted"), 7); }));
    poster->start();
    poster->wait();
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, (QVariantList{10001, QVariant(), 7}));

    context.reset();
    center.post(QStringLiteral("Wanted"), 8);
    QCoreApplication::processEvents();
    EXPECT_EQ(heard.size(), 3);
}
