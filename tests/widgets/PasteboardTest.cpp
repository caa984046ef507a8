#include "widgets/Pasteboard.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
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

TEST(PasteboardTest, OurOwnCopyIsMarkedAndToldFromAnotherProgramsByItsText)
{
    ClipboardPasteboard pasteboard;
    pasteboard.putOwnString(QStringLiteral("s3cret"));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("s3cret"));
    EXPECT_EQ(data->data(QString::fromLatin1(Pasteboard::kPasswordManagerHint)), QByteArray("secret"));
    EXPECT_TRUE(pasteboard.holdsClearableOwnString());

    // Another program's copy, even of the same length, is not ours; the same text again is.
    QApplication::clipboard()->setText(QStringLiteral("s3creT"));
    EXPECT_FALSE(pasteboard.holdsOwnString());
    QApplication::clipboard()->setText(QStringLiteral("s3cret"));
    EXPECT_TRUE(pasteboard.holdsOwnString());

    // Records that were cut are ours but kept, until released after their paste.
    pasteboard.putOwnString(QStringLiteral("records"), Pasteboard::OwnCopy::KeptUntilPasted);
    EXPECT_TRUE(pasteboard.holdsOwnString());
    EXPECT_FALSE(pasteboard.holdsClearableOwnString());
    pasteboard.releaseKeptString();
    EXPECT_TRUE(pasteboard.holdsClearableOwnString());

    // Text copied by one of our text fields becomes ours when adopted.
    QApplication::clipboard()->setText(QStringLiteral("typed"));
    EXPECT_FALSE(pasteboard.holdsOwnString());
    pasteboard.adoptString();
    EXPECT_TRUE(pasteboard.holdsClearableOwnString());
    QApplication::clipboard()->clear();
    EXPECT_FALSE(pasteboard.holdsOwnString());
}

} // namespace
