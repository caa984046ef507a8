#include "widgets/Pasteboard.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(PasteboardTest, EveryChangeOfTheClipboardCountsAndReadingDoesNot)
{
    ClipboardPasteboard pasteboard;
    QSignalSpy changes(&pasteboard, &Pasteboard::changed);
    const std::int32_t start = pasteboard.changeCount();
    pasteboard.setString(QStringLiteral("first"));
    EXPECT_EQ(pasteboard.changeCount(), start + 1);
    // Reading, however often, is no change.
    EXPECT_EQ(pasteboard.string(), QStringLiteral("first"));
    EXPECT_TRUE(pasteboard.hasString());
    EXPECT_EQ(pasteboard.string(), QStringLiteral("first"));
    EXPECT_EQ(pasteboard.changeCount(), start + 1);
    // A change made by someone else counts as well.
    QApplication::clipboard()->setText(QStringLiteral("second"));
    EXPECT_EQ(pasteboard.changeCount(), start + 2);
    EXPECT_EQ(pasteboard.string(), QStringLiteral("second"));
    // The selection is not the clipboard.
    if (QApplication::clipboard()->supportsSelection()) {
        QApplication::clipboard()->setText(QStringLiteral("selected"), QClipboard::Selection);
        EXPECT_EQ(pasteboard.changeCount(), start + 2);
    }
    pasteboard.claim();
    EXPECT_EQ(pasteboard.changeCount(), start + 3);
    EXPECT_FALSE(pasteboard.hasString());
    EXPECT_TRUE(pasteboard.string().isEmpty());
    EXPECT_EQ(changes.count(), 3);
}

TEST(PasteboardTest, AnImageIsNoText)
{
    ClipboardPasteboard pasteboard;
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QApplication::clipboard()->setImage(image);
    EXPECT_FALSE(pasteboard.hasString());
    EXPECT_TRUE(pasteboard.string().isEmpty());
}

} // namespace
