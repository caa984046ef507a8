#include "widgets/Pasteboard.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

namespace {

TEST(PasteboardTest, EveryChangeOfTheClipboardCounts)
{
    ClipboardPasteboard pasteboard;
    const std::int32_t start = pasteboard.changeCount();
    pasteboard.setString(QStringLiteral("first"));
    EXPECT_EQ(pasteboard.string(), QStringLiteral("first"));
    EXPECT_EQ(pasteboard.changeCount(), start + 1);
    // A change made by someone else counts as well.
    QApplication::clipboard()->setText(QStringLiteral("second"));
    EXPECT_EQ(pasteboard.changeCount(), start + 2);
    EXPECT_EQ(pasteboard.string(), QStringLiteral("second"));
    pasteboard.clearContents();
    EXPECT_EQ(pasteboard.changeCount(), start + 3);
    EXPECT_TRUE(pasteboard.string().isEmpty());
}

} // namespace
