#include "widgets/TSNRecordListCellView.h"
#include "widgets/RecordListRowLayout.h"
#include "widgets/TSNTextField.h"

#include "facade/StoredItemKeys.h"
#include "support/GuiFixture.h"
#include "support/TempHomeFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Rows on the GUI fixture's six records.
class RecordRowTest : public TempHomeFixture {
protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        m_fixture = std::make_unique<GuiFixture>();
    }

    void TearDown() override
    {
        m_fixture.reset();
        TempHomeFixture::TearDown();
    }

    // The stored record with this title.
    QVariantMap record(const QString& title) const
    {
        const QVariantMap record = m_fixture->storedRecord(title);
        EXPECT_FALSE(record.isEmpty()) << "no record " << title.toStdString();
        return record;
    }

    static void setApplicationFont(const QString& family, int pixels)
    {
        QFont font(family);
        font.setPixelSize(pixels);
        TKUserDefaults::standardUserDefaults().setAppFont(font);
    }

    std::unique_ptr<GuiFixture> m_fixture;
};

struct RowCase {
    const char* name;
    const char* title;
    std::function<void(QVariantMap&)> change;
    QString firstLine;
    QString secondLine;
    bool icon;
    bool star;
};

QVariantMap withFieldMask(QVariantMap record, const QString& field, bool masked)
{
    QVariantMap fields = record.value(kRecordCustomFields).toMap();
    QVariantMap definition = fields.value(field).toMap();
    definition.insert(kFieldMask, masked);
    fields.insert(field, definition);
    record.insert(kRecordCustomFields, fields);
    return record;
}

class RecordRowLines : public RecordRowTest, public ::testing::WithParamInterface<RowCase> { };

TEST_P(RecordRowLines, ShowsTitleMaskedLinesIconAndStar)
{
    const RowCase& testCase = GetParam();
    QVariantMap shown = record(testCase.title);
    shown.insert(kItemIconID, 9);
    if (testCase.change)
        testCase.change(shown);
    TSNRecordListCellView row;
    row.setRecordDictionary(shown, 3);
    EXPECT_EQ(row.textField()->stringValue(), shown.value(fieldKey(0)).toString());
    EXPECT_EQ(row.field2TextField()->stringValue(), testCase.firstLine);
    EXPECT_EQ(row.field3TextField()->stringValue(), testCase.secondLine);
    EXPECT_EQ(!row.imageView()->pixmap().isNull(), testCase.icon);
    EXPECT_EQ(row.isFavorite(), testCase.star);
    EXPECT_EQ(row.favoriteButton()->isChecked(), testCase.star);
    EXPECT_FALSE(row.checkBoxButton()->isChecked());
    EXPECT_EQ(row.recordIndex(), 3);
}

INSTANTIATE_TEST_SUITE_P(TSNRecordListCellView, RecordRowLines,
    ::testing::Values(RowCase{"EmptyFirstLineMaskedSecondLine", "Bank portal",
                          [](QVariantMap& r) {
                              r.insert(fieldKey(1), QString());
                              r.insert(fieldKey(2), QStringLiteral("secret"));
                          },
                          "", "******", true, true},
        RowCase{"MaskedEmptyValueShowsNoAsterisks", "Home insurance",
            [](QVariantMap& r) {
                r = withFieldMask(r, fieldKey(1), true);
                r.insert(fieldKey(1), QString());
            },
            "", "******", true, false},
        RowCase{"TypeMasksTheSecondLine", "Car insurance", {}, "Policy 4411-22", "******", true, false},
        RowCase{"OwnLabelsReplaceTheTypesMasks", "Car insurance",
            [](QVariantMap& r) { r = withFieldMask(r, fieldKey(1), true); }, "******", "Third party", true, false},
        RowCase{"OwnLabelsMaskOverTheType", "Home insurance", {}, "Policy 9001", "******", true, false},
        RowCase{"OwnLabelsUnmaskOverTheType", "Mail account",
            [](QVariantMap& r) {
                QVariantMap fields;
                for (int i = 0; i < kFieldCount; ++i)
                    fields.insert(fieldKey(i), QVariantMap{{kFieldName, "Mine"}, {kFieldMask, false}});
                r.insert(kRecordCustomFields, fields);
            },
            "anna@example.org", "mail-secret", true, false},
        RowCase{"TypeMasksThePassword", "Mail account", {}, "anna@example.org", "******", true, false},
        RowCase{
            "NoIconID", "Office wiki", [](QVariantMap& r) { r.remove(kItemIconID); }, "aberg", "******", false, false},
        RowCase{"FavouriteZero", "Bank portal", [](QVariantMap& r) { r.insert(kRecordFavourite, 0); }, "anna.berg",
            "******", true, false},
        RowCase{"NoFavouriteKey", "Bank portal", [](QVariantMap& r) { r.remove(kRecordFavourite); }, "anna.berg",
            "******", true, false},
        RowCase{"Favourite", "Bank portal", {}, "anna.berg", "******", true, true}),
    [](const ::testing::TestParamInfo<RowCase>& testCase) { return std::string(testCase.param.name); });

class Recorder : public TSNRecordListCellViewDelegate {
public:
    void recordListCellView(TSNRecordListCellView* row, bool didSelect) override
    {
        selections.append({row, didSelect});
    }
    void recordListCellViewDidToggleFavorite(TSNRecordListCellView* row) override { toggles.append(row); }
    QList<QPair<TSNRecordListCellView*, bool>> selections;
    QList<TSNRecordListCellView*> toggles;
};

TEST_F(RecordRowTest, StarAndCheckBoxTellTheDelegate)
{
    Recorder delegate;
    TSNRecordListCellView row;
    row.setDelegate(&delegate);
    row.setRecordDictionary(record("Mail account"), 1);
    row.show();
    ASSERT_FALSE(row.isFavorite());
    QTest::mouseClick(row.favoriteButton(), Qt::LeftButton);
    EXPECT_TRUE(row.isFavorite());
    EXPECT_TRUE(row.favoriteButton()->isChecked());
    EXPECT_EQ(delegate.toggles, QList<TSNRecordListCellView*>{&row});

    row.setIsInSelectionMode(true, false, false);
    QTest::mouseClick(row.checkBoxButton(), Qt::LeftButton);
    EXPECT_TRUE(row.isRecordSelected());
    ASSERT_EQ(delegate.selections.size(), 1);
    EXPECT_EQ(delegate.selections.first(), qMakePair(&row, true));
    QTest::mouseClick(row.checkBoxButton(), Qt::LeftButton);
    EXPECT_FALSE(row.isRecordSelected());
    EXPECT_EQ(delegate.selections.last(), qMakePair(&row, false));
}

TEST_F(RecordRowTest, SameDictionaryKeepsTheRowNumberAndRefreshesTheStar)
{
    TSNRecordListCellView row;
    const QVariantMap shown = record("Bank portal");
    row.setRecordDictionary(shown, 4);
    row.setIsRecordSelected(true);
    row.setIsFavorite(false); // as if toggled without a refill
    row.field2TextField()->setStringValue("changed by hand");

    row.setRecordDictionary(shown, 9);
    EXPECT_EQ(row.recordIndex(), 4);
    EXPECT_TRUE(row.isFavorite());
    EXPECT_TRUE(row.checkBoxButton()->isChecked()); // no refill
    EXPECT_EQ(row.field2TextField()->stringValue(), "changed by hand");

    row.setRecordDictionary(record("Mail account"), 9);
    EXPECT_EQ(row.recordIndex(), 9);
    EXPECT_FALSE(row.checkBoxButton()->isChecked());
    EXPECT_EQ(row.field2TextField()->stringValue(), "anna@example.org");
}

TEST_F(RecordRowTest, SelectionModeMovesTheContent)
{
    TSNRecordListCellView row;
    row.resize(300, 56);
    row.show();
    EXPECT_EQ(row.customView()->geometry(), QRect(-30, 0, 330, 56));

    row.setIsInSelectionMode(true, true, false);
    EXPECT_EQ(row.customView()->geometry(), QRect(0, 0, 300, 56));
    EXPECT_TRUE(row.isInSelectionMode());
    EXPECT_TRUE(row.checkBoxButton()->isChecked());
    EXPECT_EQ(row.containerAnimation(), nullptr);

    row.setIsInSelectionMode(false, false, false);
    EXPECT_EQ(row.customView()->geometry(), QRect(-30, 0, 330, 56));
    EXPECT_FALSE(row.checkBoxButton()->isChecked());

    row.setIsInSelectionMode(true, false, true);
    ASSERT_NE(row.containerAnimation(), nullptr);
    EXPECT_EQ(row.containerAnimation()->endValue().toRect(), QRect(0, 0, 300, 56));
    EXPECT_TRUE(QTest::qWaitFor([&row] { return row.containerAnimation() == nullptr; }, 5000));
    EXPECT_EQ(row.customView()->geometry(), QRect(0, 0, 300, 56));

    row.setIsInSelectionMode(false, false, true);
    EXPECT_TRUE(QTest::qWaitFor([&row] { return row.containerAnimation() == nullptr; }, 5000));
    EXPECT_EQ(row.customView()->geometry(), QRect(-30, 0, 330, 56));
}

TEST_F(RecordRowTest, RowHeightHasAFloorOf56)
{
    setApplicationFont("DejaVu Sans", 8);
    EXPECT_EQ(TSNRecordListCellView::requiredHeihtOfCell(), 56);

    setApplicationFont("DejaVu Sans", 40);
    QFont large("DejaVu Sans");
    large.setPixelSize(40);
    QFont small("DejaVu Sans");
    small.setPixelSize(11);
    const qreal T = QFontMetricsF(large).lineSpacing();
    const qreal H = QFontMetricsF(small).lineSpacing();
    ASSERT_GT(2 * H + T + 15, 56);
    EXPECT_DOUBLE_EQ(TSNRecordListCellView::requiredHeihtOfCell(), 2 * H + T + 15);
}

TEST_F(RecordRowTest, FontsFollowTheApplicationFont)
{
    setApplicationFont("DejaVu Serif", 18);
    TSNRecordListCellView row;
    row.setRecordDictionary(record("Bank portal"), 0);
    EXPECT_EQ(row.textField()->font().family(), "DejaVu Serif");
    EXPECT_EQ(row.textField()->font().pixelSize(), 18);
    for (TSNTextField* line : {row.field2TextField(), row.field3TextField()}) {
        EXPECT_EQ(line->font().family(), "DejaVu Serif");
        EXPECT_EQ(line->font().pixelSize(), 12); // their own size stays
    }
}

// The brightest pixel inside a child's frame.
int brightest(const QImage& image, const QRect& frame)
{
    int most = 0;
    for (int y = frame.top(); y <= frame.bottom(); ++y)
        for (int x = frame.left(); x <= frame.right(); ++x)
            most = std::max(most, qGray(image.pixel(x, y)));
    return most;
}

TEST_F(RecordRowTest, SelectedRowsDrawWhiteText)
{
    TSNRecordListCellView row;
    row.setRecordDictionary(record("Car insurance"), 0);
    row.resize(320, 56);
    QPalette dark = row.palette();
    dark.setColor(QPalette::Window, QColor(30, 90, 200));
    row.setPalette(dark);
    row.setAutoFillBackground(true);
    const QRect title = row.textField()->geometry().translated(row.customView()->pos());
    const QRect line = row.field2TextField()->geometry().translated(row.customView()->pos());

    row.setBackgroundStyle(true);
    QImage image = row.grab().toImage();
    EXPECT_EQ(brightest(image, title), 255);
    EXPECT_EQ(brightest(image, line), 255);

    row.setBackgroundStyle(false);
    image = row.grab().toImage();
    EXPECT_LT(brightest(image, title), 200);
    EXPECT_LT(brightest(image, line), 200);
}

TEST(RecordListRowLayout, LabelsStackDownFromTheMiddle)
{
    RecordListRowLayout::LabelInput input;
    input.containerWidth = 330;
    input.containerHeight = 56;
    input.titleX = 68;
    input.firstLineX = 68;
    input.secondLineX = 70;
    input.favoriteX = 250;
    input.titleHeight = 19;
    input.lineHeight = 17;
    const RecordListRowLayout::LabelFrames frames = RecordListRowLayout::resizeContentLabels(input);
    // y-up: title at 56/2 + 19 - 10 = 37 (top 56 - 37 - 19 = 0); first line at 37 - 19 + 2 = 20 (top 19); second
    // at 20 - 17 = 3 (top 36).
    EXPECT_EQ(frames.title, QRectF(68, 0, 177, 19));
    EXPECT_EQ(frames.firstLine, QRectF(68, 19, 177, 17));
    EXPECT_EQ(frames.secondLine, QRectF(70, 36, 177, 17));
    EXPECT_EQ(frames.favoriteX, 280);

    input.containerHeight = 80;
    input.titleHeight = 30;
    const RecordListRowLayout::LabelFrames tall = RecordListRowLayout::resizeContentLabels(input);
    // y-up title at 40 + 30 - 10 = 60 (top -10); first at 60 - 30 + 2 = 32 (top 31); second at 15 (top 48).
    EXPECT_EQ(tall.title, QRectF(68, -10, 177, 30));
    EXPECT_EQ(tall.firstLine, QRectF(68, 31, 177, 17));
    EXPECT_EQ(tall.secondLine, QRectF(70, 48, 177, 17));
}

TEST(RecordListRowLayout, ContainerHidesTheCheckBoxOutOfSelectionMode)
{
    EXPECT_EQ(RecordListRowLayout::containerFrame(true, 300, 56), QRectF(0, 0, 300, 56));
    EXPECT_EQ(RecordListRowLayout::containerFrame(false, 300, 56), QRectF(-30, 0, 330, 56));
    EXPECT_EQ(RecordListRowLayout::requiredHeight(10, 12), 56);
    EXPECT_EQ(RecordListRowLayout::requiredHeight(30, 14), 73);
}

} // namespace
