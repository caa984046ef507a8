#include "widgets/Hyperlink.h"

#include <QCoreApplication>
#include <QLabel>
#include <QThread>

#include <gtest/gtest.h>

namespace {

TEST(Hyperlink, TextAndAddressAreEscaped)
{
    const QString link = hyperlinkFromString("Tom & <b>Jerry</b>", QUrl("https://example.com/a?b=1&c=\"2\""));
    EXPECT_TRUE(link.startsWith("<a href=\"https://example.com/a?b=1&amp;c=%222%22\""));
    EXPECT_TRUE(link.contains("font-size:13px; color:#0000ff;"));
    EXPECT_TRUE(link.contains("text-decoration:underline"));
    EXPECT_TRUE(link.contains(">Tom &amp; &lt;b&gt;Jerry&lt;/b&gt;</a>"));
    EXPECT_FALSE(link.contains("<b>"));
}

TEST(Hyperlink, NoAddressGivesNoLink)
{
    const QString text = hyperlinkFromString("plain", QUrl());
    EXPECT_EQ(text, "<span style=\"font-size:13px; color:#0000ff;\">plain</span>");
}

TEST(Hyperlink, LabelIsSetLaterOnTheMainThreadFromAnyThread)
{
    QLabel label("Visit us");
    QThread* worker =
        QThread::create([&label] { setHyperlinkWithTextField(&label, "https://example.com/", label.text()); });
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    delete worker;
    EXPECT_EQ(label.text(), "Visit us"); // nothing yet: the work waits for the main thread
    QCoreApplication::processEvents();
    EXPECT_EQ(label.textFormat(), Qt::RichText);
    EXPECT_TRUE(label.openExternalLinks());
    EXPECT_TRUE(label.textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(label.text(), hyperlinkFromString("Visit us", QUrl("https://example.com/")));
}

TEST(Hyperlink, InvalidAddressShowsTheTextWithoutLink)
{
    QLabel label;
    setHyperlinkWithTextField(&label, "http://exa mple.com", "words");
    QCoreApplication::processEvents();
    EXPECT_EQ(label.text(), hyperlinkFromString("words", QUrl()));
}

TEST(Hyperlink, DeletedLabelIsLeftAlone)
{
    auto* label = new QLabel("gone");
    setHyperlinkWithTextField(label, "https://example.com/", "gone");
    delete label;
    QCoreApplication::processEvents(); // would use the deleted label without the guard
    SUCCEED();
}

} // namespace
