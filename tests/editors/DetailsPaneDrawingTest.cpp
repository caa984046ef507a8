#include "DetailsPaneFixture.h"

#include "editors/CardTextStyle.h"
#include "editors/CopyBadgePainting.h"
#include "editors/RecordCardLayout.h"
#include "editors/TKImageView.h"
#include "facade/StoredItemKeys.h"
#include "platform/NotificationCenter.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

int level(QRgb pixel)
{
    return qRed(pixel);
}

TEST_F(DetailsPaneFixture, BlankPaneDrawsItsPanelsOnBlack)
{
    TKDetailsView pane;
    pane.resize(500, 400);
    const QImage image = screenImage(pane);
    const int x = 250;

    EXPECT_TRUE(isNearlyBlack(image.pixel(5, 5)));
    // The grey outline along the bounds.
    EXPECT_EQ(image.pixel(0, 200), QColor(128, 128, 128).rgb());
    EXPECT_EQ(image.pixel(499, 200), QColor(128, 128, 128).rgb());
    // The card panel, 200 high from y = 20, lightest at its top.
    EXPECT_TRUE(isNearlyBlack(image.pixel(x, 18)));
    EXPECT_TRUE(isGrey(image.pixel(x, 21)));
    EXPECT_NEAR(level(image.pixel(x, 20)), 246, 3);
    EXPECT_NEAR(level(image.pixel(x, 219)), 164, 3);
    EXPECT_GT(level(image.pixel(x, 60)), level(image.pixel(x, 180)));
    // Two black rows, then the notes panel 100 high: grey 0.235 at its top, black at its bottom.
    EXPECT_TRUE(isNearlyBlack(image.pixel(x, 220)));
    EXPECT_TRUE(isNearlyBlack(image.pixel(x, 221)));
    EXPECT_NEAR(level(image.pixel(x, 222)), 60, 3);
    EXPECT_LT(level(image.pixel(x, 320)), 5);
    EXPECT_GT(level(image.pixel(x, 240)), level(image.pixel(x, 300)));
    EXPECT_TRUE(isNearlyBlack(image.pixel(x, 330)));
    // No title: the title's rectangle shows only the panel's smooth grey.
    for (int tx = 100; tx < 430; ++tx)
        for (int ty = 30; ty < 50; ++ty)
            ASSERT_GT(level(image.pixel(tx, ty)), 200) << tx << "," << ty;
    // No rows: the card is empty and its buttons hidden.
    for (int slot = 0; slot < TKTextTable::kSlotCount; ++slot)
        EXPECT_FALSE(pane.infoView().button(slot)->isVisible());
}

TEST_F(DetailsPaneFixture, PrintRenderingShowsMaskedFieldsInClearAndWhiteNotes)
{
    TKDetailsView pane;
    // Its own labels mask Field 3 ("PIN 4321"); the printing pane never masks.
    const QVariantMap record = storedRecord(QStringLiteral("Home insurance"));
    const QImage image = printedImage(pane, record);
    TKTextTable& card = pane.infoView();
    bool inClear = false;
    for (int slot = 1; slot <= 9; ++slot) {
        EXPECT_NE(card.value(slot), TKDetailsView::kMaskText);
        inClear = inClear || card.value(slot) == QStringLiteral("PIN 4321");
    }
    EXPECT_TRUE(inClear);

    // The notes: white on the dark panel, below "Notes:".
    const int line = card.rowHeight();
    const qreal detailsHeight = card.heightOfDetailsCard();
    const int notesTop = card.frame().top() + int(detailsHeight) + 3 * line;
    const int panelTop = int(detailsHeight) + 70 + 22;
    ASSERT_LT(panelTop, notesTop);
    int white = 0;
    for (int y = notesTop; y < notesTop + line; ++y)
        for (int x = 50; x < 300; ++x)
            if (level(image.pixel(x, y)) > 200 && isGrey(image.pixel(x, y)))
                ++white;
    EXPECT_GT(white, 10);
    EXPECT_LT(level(image.pixel(480 - 10, notesTop + 2)), 70);
    // The print pane's card has no button shown.
    for (int slot = 0; slot < TKTextTable::kSlotCount; ++slot)
        EXPECT_FALSE(card.button(slot)->isVisible());
}

// The value row of slot 1 on screen, in the card's coordinates.
QRectF firstValueRect(const TKTextTable& card, bool withCategory)
{
    const qreal top = withCategory ? card.heightOfSlot(0) : 0;
    return QRectF(card.width() * 0.3 + 35, top, card.width() * 0.7 - 60, card.heightOfSlot(1));
}

TEST_F(DetailsPaneFixture, HoveringAValueShowsTheBadgeAndMouseUpCopiesTheRealValue)
{
    TKDetailsView pane;
    pane.resize(500, 400);
    pane.setShouldMask(true);
    pane.setHeaderTitle(QStringLiteral("Title"));
    pane.setDetailInfo(recordWith({{fieldKey(1), QStringLiteral("s3cret")},
        {kRecordCustomFields, customFields({{fieldKey(1), QStringLiteral("PIN")}}, {fieldKey(1)})}}));
    pane.show();
    (void)screenImage(pane);
    TKTextTable& card = pane.infoView();
    EXPECT_EQ(card.value(1), TKDetailsView::kMaskText);
    const QRectF value = firstValueRect(card, false);

    // The tag of the badge, where the text's light panel shows before.
    const QFont font = inPixels(m_fixture->wrapper().font(nullptr).value_or(QFont()));
    const CardTextStyle style{font, Qt::black, true};
    const RecordCardLayout::CopyBadge badge = RecordCardLayout::copyBadge(
        value.translated(-2, 0), style.widthOf(QStringLiteral(" ******")), style.widthOf(copyTagText()));
    const QPoint tagProbe =
        (badge.tag.topLeft() + QPointF(2, badge.tag.height() / 2)).toPoint() + card.geometry().topLeft();
    EXPECT_GT(level(screenImage(pane).pixel(tagProbe)), 170);

    const QPoint onValue = value.center().toPoint();
    QTest::mouseMove(&card, onValue);
    ASSERT_EQ(card.hoveredSlot(), std::optional<int>(1));
    const QImage hovered = screenImage(pane);
    EXPECT_TRUE(isGrey(hovered.pixel(tagProbe)));
    EXPECT_NEAR(level(hovered.pixel(tagProbe)), 140, 22);

    QTest::mouseClick(&card, Qt::LeftButton, {}, onValue);
    EXPECT_EQ(m_pasteboard->text, QStringLiteral("s3cret"));
    EXPECT_TRUE(m_pasteboard->marked);
    EXPECT_TRUE(m_pasteboard->holdsClearableOwnString());

    // Leaving the value takes the badge away; a click elsewhere copies nothing.
    QTest::mouseMove(&card, QPoint(5, card.height() - 5));
    EXPECT_FALSE(card.hoveredSlot());
    m_pasteboard->text.reset();
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(5, card.height() - 5));
    EXPECT_FALSE(m_pasteboard->text.has_value());
    pane.hide();
}

TEST_F(DetailsPaneFixture, ARowButtonWithATitleCopiesItAsOurOwnCopy)
{
    TKImageView button;
    button.setTitle(QStringLiteral("s3cret"));
    button.resize(20, 20);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(m_pasteboard->text, QStringLiteral("s3cret"));
    EXPECT_TRUE(m_pasteboard->marked);
    EXPECT_TRUE(m_pasteboard->holdsClearableOwnString());
}

TEST_F(DetailsPaneFixture, AttachmentRowHasNoBadgeAndItsButtonPostsTheExtractRequest)
{
    TKDetailsView pane;
    pane.resize(500, 400);
    pane.setHeaderTitle(QStringLiteral("Title"));
    pane.setDetailInfo(recordWith({{fieldKey(1), QStringLiteral("a")},
        {kKeyAttachment,
            QVariantMap{{kAttachmentName, QStringLiteral("r.pdf")}, {kAttachmentSize, QStringLiteral("2 kb")}}}}));
    pane.show();
    (void)screenImage(pane);
    TKTextTable& card = pane.infoView();
    TKImageView* button = card.button(10);
    ASSERT_TRUE(button->isVisible());
    const int line = card.rowHeight();
    const int rowTop = card.heightOfSlot(1) + line;
    EXPECT_EQ(button->geometry(), QRect(card.width() - 40, rowTop + (line - 20) / 2, 20, 20));
    for (int slot = 0; slot < 10; ++slot)
        EXPECT_FALSE(card.button(slot)->isVisible()) << slot;

    QTest::mouseMove(&card, QPoint(int(card.width() * 0.3) + 45, rowTop + card.heightOfSlot(10) / 2));
    EXPECT_FALSE(card.hoveredSlot());

    QList<QVariant> posted;
    QObject observer;
    NotificationCenter::defaultCenter().observe(QStringLiteral("AddExtractAttachmentMenu"), &observer,
        [&posted](const QVariant& object) { posted.append(object); });
    const std::int32_t count = m_pasteboard->count;
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first().value<QObject*>(), button);
    EXPECT_EQ(m_pasteboard->count, count);

    // Another row's button asks for nothing.
    card.extractAttachment(card.button(1));
    EXPECT_EQ(posted.size(), 1);
    pane.hide();
}

} // namespace
