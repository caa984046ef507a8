#include "editors/RecordCardLayout.h"
#include "editors/DetailsPaneGeometry.h"
#include "editors/RecordPrint.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace RecordCardLayout;

// Rectangles in failure messages as numbers.
static void PrintTo(const QRectF& rect, std::ostream* out)
{
    *out << "(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height() << ")";
}

namespace {

Slots slotsWith(std::initializer_list<std::pair<int, int>> heights)
{
    Slots slots;
    for (const auto& [slot, height] : heights) {
        slots.heights[size_t(slot)] = height;
        slots.hasValue[size_t(slot)] = true;
    }
    return slots;
}

struct BadgeCase {
    const char* name;
    qreal width;
    qreal badgeWidth;
    qreal lineX;
    QRectF tag;
    QRectF text;
};

class CopyBadgeTest : public ::testing::TestWithParam<BadgeCase> { };

// A text 50 wide and a tag text 30 wide over a row at x = 7.
TEST_P(CopyBadgeTest, KeepsTextAndTagApart)
{
    const BadgeCase& c = GetParam();
    const CopyBadge badge = copyBadge(QRectF(7, 4, c.width, 20), 50, 30);
    EXPECT_EQ(badge.badge.width(), c.badgeWidth);
    EXPECT_EQ(badge.separator.x1(), 7 + c.lineX);
    EXPECT_EQ(badge.separator.x2(), 7 + c.lineX);
    EXPECT_EQ(badge.tag, c.tag.translated(7, 0));
    EXPECT_EQ(badge.text, c.text.translated(7, 0));
    EXPECT_EQ(badge.body, badge.badge.adjusted(1, 1, -1, -1));
}

INSTANTIATE_TEST_SUITE_P(RecordCard, CopyBadgeTest,
    ::testing::Values(
        // Room for both: the badge is as wide as text, tag and margins.
        BadgeCase{"fits", 200, 92, 55, QRectF(56, 4, 36, 20), QRectF(0, 4, 92, 20)},
        // No room: the row's width, the tag at its right end, the text cut before it.
        BadgeCase{"too_narrow", 80, 80, 38, QRectF(40, 4, 40, 20), QRectF(0, 4, 38, 20)},
        // Exactly wide enough still fits.
        BadgeCase{"exact", 92, 92, 55, QRectF(56, 4, 36, 20), QRectF(0, 4, 92, 20)}),
    [](const ::testing::TestParamInfo<BadgeCase>& testCase) { return std::string(testCase.param.name); });

TEST(RecordCardBadge, SeparatorOfACutBadgeStaysInsideItsBody)
{
    const CopyBadge badge = copyBadge(QRectF(0, 10, 80, 20), 50, 30);
    EXPECT_EQ(badge.separator.y1(), 11);
    EXPECT_EQ(badge.separator.y2(), 29);
    const CopyBadge fits = copyBadge(QRectF(0, 10, 200, 20), 50, 30);
    EXPECT_EQ(fits.separator.y1(), 10);
    EXPECT_EQ(fits.separator.y2(), 30);
}

TEST(RecordCardBadge, HeaderBadgeSpansTheBandLessItsMarginsAndIsCutToTheTitle)
{
    const QRectF band(10, 10, 480, 60);
    const QRectF title = DetailsPaneGeometry::titleRect(band);
    const CopyBadge fits = headerCopyBadge(band, title, 50, 30);
    EXPECT_EQ(fits.body, QRectF(title.x() - 3, 27, 95, 30));
    EXPECT_EQ(fits.separator, QLineF(title.x() + 55, 27, title.x() + 55, 57));
    EXPECT_EQ(fits.tag, QRectF(title.x() + 56, 27, 36, 30));
    EXPECT_EQ(fits.text.top(), 10 + 30 - 7);

    const CopyBadge cut = headerCopyBadge(band, title, 600, 30);
    EXPECT_EQ(cut.badge.width(), title.width() + 5);
    EXPECT_EQ(cut.tag.right(), title.x() + title.width() + 5);
}

TEST(RecordCardHeights, PrintTotalAddsTwiceTheFontHeightForNotes)
{
    // Three 20-pixel rows and a 30-pixel note, "Font" 15 high.
    const Slots slots = slotsWith({{0, 20}, {1, 20}, {2, 20}, {11, 30}});
    EXPECT_EQ(totalHeight(slots, true, 15), 120);
    // The font height is not raised to 20 in print, but is on screen.
    EXPECT_EQ(totalHeight(slots, false, 15), 90 + 40);
    EXPECT_EQ(totalHeight(slotsWith({{0, 20}, {1, 20}}), true, 15), 40);
}

TEST(RecordCardHeights, ScreenTotalAddsALineForTheAttachmentAndTwoForNotes)
{
    EXPECT_EQ(totalHeight(slotsWith({{1, 20}, {10, 20}}), false, 24.6), 40 + 24);
    EXPECT_EQ(totalHeight(slotsWith({{1, 20}, {10, 20}, {11, 40}}), false, 12), 80 + 20 + 40);
}

TEST(RecordCardHeights, DetailsCardCountsSlotsUpToTheAttachmentAndALineForIt)
{
    EXPECT_EQ(heightOfDetailsCard(slotsWith({{0, 20}, {3, 36}, {11, 300}}), 22), 56);
    EXPECT_EQ(heightOfDetailsCard(slotsWith({{0, 20}, {10, 20}}), 22), 62);
    EXPECT_EQ(heightOfDetailsCard(Slots{}, 22), 0);
}

TEST(RecordCardHeights, SlotHeightsOnlyGrowAndStartAtTwenty)
{
    EXPECT_EQ(grownHeight(0, 14.7), 20);
    EXPECT_EQ(grownHeight(0, 33.9), 33);
    EXPECT_EQ(grownHeight(33, 14), 33);
    EXPECT_EQ(grownHeight(20, 0), 20);
    EXPECT_EQ(rowHeight(15), 20);
    EXPECT_EQ(rowHeight(23.8), 23);
}

TEST(RecordCardHeights, MeasuringWidthIsNarrowerOnScreen)
{
    EXPECT_EQ(measuringWidth(kFirstFieldSlot, 440, false), 308);
    EXPECT_EQ(measuringWidth(kFirstFieldSlot, 440, true), 278);
    EXPECT_EQ(measuringWidth(kNotesSlot, 440, true), 440);
    EXPECT_EQ(labelColumnWidth(445), 133);
}

TEST(RecordCardPrintLayout, RowsStackByHeightAndEmptySlotsTakeNoSpace)
{
    const PrintLayout layout = printLayout(slotsWith({{0, 20}, {1, 40}, {2, 20}, {10, 20}}), 400, 20);
    ASSERT_EQ(layout.rows.size(), 3u);
    EXPECT_EQ(layout.rows[1].label, QRectF(0, 20, 120, 40));
    EXPECT_EQ(layout.rows[1].value, QRectF(125, 20, 280, 40));
    // The row after a two-line value is pushed down by it.
    EXPECT_EQ(layout.rows[2].value.top(), 60);
    // The attachment is never printed.
    for (const Row& row : layout.rows)
        EXPECT_NE(row.slot, kAttachmentSlot);
    EXPECT_FALSE(layout.notes);
}

TEST(RecordCardPrintLayout, NotesOnlyStandTwoAndThreeLinesDown)
{
    const PrintLayout layout = printLayout(slotsWith({{11, 60}}), 400, 22);
    EXPECT_TRUE(layout.rows.empty());
    ASSERT_TRUE(layout.notes);
    EXPECT_EQ(layout.notes->label, QRectF(20, 44, 120, 22));
    EXPECT_EQ(layout.notes->text, QRectF(20, 66, 400, 60));
}

TEST(RecordCardScreenLayout, AttachmentRowSitsALineLowerWithItsButtonFortyFromTheRight)
{
    const ScreenLayout layout = screenLayout(slotsWith({{0, 20}, {1, 40}, {10, 20}, {11, 30}}), 400, 24);
    ASSERT_EQ(layout.rows.size(), 3u);
    EXPECT_EQ(layout.rows[0].label, QRectF(30, 0, 120, 24));
    EXPECT_EQ(layout.rows[1].value, QRectF(155, 20, 220, 40));
    // After the two-line row, one extra line, then the attachment, 20 narrower.
    EXPECT_EQ(layout.rows[2].value, QRectF(155, 84, 200, 20));
    ASSERT_TRUE(layout.attachmentButton);
    EXPECT_EQ(*layout.attachmentButton, QRectF(360, 86, 20, 20));
    ASSERT_TRUE(layout.notes);
    EXPECT_EQ(layout.notes->label, QRectF(30, 128, 400, 24));
    EXPECT_EQ(layout.notes->text, QRectF(30, 152, 370, 30));
    EXPECT_EQ(linkHoverArea(QRectF(0, 0, 10, 20)), QRectF(0, 3, 10, 14));
    EXPECT_EQ(textHoverArea(QRectF(0, 0, 10, 20)), QRectF(0, 5, 10, 10));
}

TEST(DetailsPaneGeometry, PrintedPaneOfWidth500)
{
    using namespace DetailsPaneGeometry;
    const QRectF bounds(0, 0, 500, 300);
    const QRectF band = headerBand(bounds);
    EXPECT_EQ(band, QRectF(10, 10, 480, 60));
    EXPECT_EQ(titleRect(band), QRectF(100, 30, 330, 20));
    EXPECT_EQ(iconRect(band), QRectF(45, 25, 40, 40));
    EXPECT_EQ(cardWidthForPane(500), 440);
    EXPECT_EQ(printPaneHeight(190), 300);
    EXPECT_EQ(screenCardFrame(bounds), QRectF(20, 80, 460, 200));
}

TEST(DetailsPaneGeometry, PanelsOfABlankAndAFilledCard)
{
    using namespace DetailsPaneGeometry;
    const QRectF bounds(0, 0, 500, 400);
    EXPECT_EQ(cardPanelHeight(0, false), 200);
    // Notes only: the short panel, so the white notes stand on the dark one.
    EXPECT_EQ(cardPanelHeight(0, true), 70);
    EXPECT_EQ(cardPanelRect(bounds, 200), QRectF(20, 20, 460, 200));
    EXPECT_EQ(notesPanelRect(bounds, 200), QRectF(20, 222, 460, 100));
    EXPECT_EQ(cardPanelHeight(64, false), 134);
}

TEST(RecordPrintPages, PagesEndBeforeTheLineTheyWouldCut)
{
    // Lines every 15 pixels from 100; pages of 200.
    QList<int> tops;
    for (int top = 100; top < 1000; top += 15)
        tops.append(top);
    const QList<int> starts = RecordPrint::pageStarts(1000, 200, tops);
    ASSERT_GE(starts.size(), 2);
    EXPECT_EQ(starts[0], 0);
    EXPECT_EQ(starts[1], 190);
    for (qsizetype i = 1; i < starts.size(); ++i) {
        EXPECT_GT(starts[i], starts[i - 1]);
        EXPECT_LE(starts[i] - starts[i - 1], 200);
    }
    EXPECT_LT(starts.last(), 1000);
    EXPECT_GE(starts.last() + 200, 1000);
}

TEST(RecordPrintPages, OnePageWhenItFitsAndWholePagesWithoutLines)
{
    EXPECT_EQ(RecordPrint::pageStarts(300, 300, {10, 20}), QList<int>{0});
    EXPECT_EQ(RecordPrint::pageStarts(450, 200, {}), (QList<int>{0, 200, 400}));
}

} // namespace
