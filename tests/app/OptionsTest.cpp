// Option changes: the list view's columns follow the chosen type's mask in identifier order, the record tables take
// the user's colour and font, and the clipboard clearing follows the new minutes for our own copy only.
#include "RecordViewsFixture.h"

#include "app/RecordBrowser/ListViewColumns.h"
#include "model/SettingsKeys.h"
#include "support/WidgetNamed.h"
#include "widgets/ApplicationActivity.h"
#include "widgets/TKTableView.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QListView>
#include <QTableView>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

class OptionsFixture : public RecordViewsFixture {
public:
    void SetUp() override
    {
        RecordViewsFixture::SetUp();
        controller->initTypesUIControl();
    }
    void optionsChanged() { center.post(SettingsKeys::kTessarinPreferenceChangedNotification); }

    // The identifiers of the list view's visible columns, left to right.
    QStringList visibleColumns() const
    {
        const TKTableView& table = *widgetNamed<TKTableView>(window, "mListViewTypesTable");
        const QHeaderView& header = *table.horizontalHeader();
        QStringList shown;
        for (int place = 0; place < header.count(); ++place) {
            const int column = header.logicalIndex(place);
            if (!header.isSectionHidden(column))
                shown << table.identifierOfColumn(column);
        }
        return shown;
    }

    // Chooses the type in the list view's type pop-up (its items carry counts).
    void chooseType(const QString& name)
    {
        QComboBox& popup = *widgetNamed<QComboBox>(window, QStringLiteral("mTypesPopup"));
        const int index = name.isEmpty() ? 0 : popup.findText(name, Qt::MatchStartsWith);
        ASSERT_GE(index, 0) << name.toStdString();
        popup.setCurrentIndex(index);
        controller->changeType();
    }

    QString insurance() { return facade().typeNameWithUID(GuiFixture::kInsuranceUID); }
    QString webLogins() { return facade().typeNameWithUID(GuiFixture::kWebLoginsUID); }
};

// --- Column masks ---

struct MaskCase {
    const char* name;
    std::optional<int> insuranceMask; // "ColumnListInView<Insurance>"; none: no key of its own
    const char* chosen; // "insurance", "web" or "" (All Types)
    QStringList visible;
};

const QStringList kDefaultColumns{"0", "1", "3", "4", "5", "14"};

class ColumnMasks : public OptionsFixture, public ::testing::WithParamInterface<MaskCase> { };

TEST_P(ColumnMasks, TheChosenTypeSelectsTheColumns)
{
    const MaskCase& testCase = GetParam();
    ASSERT_EQ(facade().setShowColumnsInListView(9223, QString()), FacadeResult::Success);
    if (testCase.insuranceMask) {
        ASSERT_EQ(facade().setShowColumnsInListView(std::uint16_t(*testCase.insuranceMask), insurance()),
            FacadeResult::Success);
    }
    showList();
    const QString chosen = QString::fromLatin1(testCase.chosen);
    chooseType(chosen == QStringLiteral("insurance") ? insurance()
            : chosen == QStringLiteral("web")        ? webLogins()
                                                     : QString());
    EXPECT_EQ(visibleColumns(), testCase.visible);
    // An options change shows the same.
    optionsChanged();
    EXPECT_EQ(visibleColumns(), testCase.visible);
}

INSTANTIATE_TEST_SUITE_P(Options, ColumnMasks,
    ::testing::Values(MaskCase{"DefaultMask", std::nullopt, "", kDefaultColumns},
        MaskCase{"TypeWithItsOwnKey", 0x800 | 0x1000 | 0x002, "insurance", {"0", "2", "4", "13"}},
        MaskCase{"TypeWithoutAKeyTakesTheDefault", 0x800, "web", kDefaultColumns},
        MaskCase{"AllTypesTakesTheDefault", 0x800, "", kDefaultColumns},
        MaskCase{"EveryBit", 0x3FFF, "insurance",
            {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"}},
        // The icon column has no bit: it stays when every other one goes.
        MaskCase{"IconColumnIsNeverHidden", 0, "insurance", {"0"}}),
    [](const ::testing::TestParamInfo<MaskCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(OptionsFixture, DraggedColumnsGoBackToIdentifierOrder)
{
    showList();
    QHeaderView& header = *widgetNamed<TKTableView>(window, "mListViewTypesTable")->horizontalHeader();
    // The user drags the attachment column to the front and Field 1 to the end.
    header.moveSection(header.visualIndex(14), 0);
    header.moveSection(header.visualIndex(3), header.count() - 1);
    ASSERT_EQ(visibleColumns(), (QStringList{"14", "0", "1", "4", "5", "3"}));
    optionsChanged();
    EXPECT_EQ(visibleColumns(), kDefaultColumns);
}

TEST_F(OptionsFixture, ColumnsShownAgainStandInIdentifierOrder)
{
    showList();
    ASSERT_EQ(facade().setShowColumnsInListView(0x2000 | 0x001, insurance()), FacadeResult::Success);
    chooseType(insurance());
    ASSERT_EQ(visibleColumns(), (QStringList{"0", "3", "14"}));
    // Type and category come back after the columns that stayed.
    ASSERT_EQ(facade().setShowColumnsInListView(0x2000 | 0x800 | 0x400 | 0x001, insurance()), FacadeResult::Success);
    optionsChanged();
    EXPECT_EQ(visibleColumns(), (QStringList{"0", "1", "2", "3", "14"}));
}

TEST(ListViewColumnOrder, ComparesIdentifiersAsNumbers)
{
    EXPECT_EQ(ListViewColumns::columnCompare(QStringLiteral("2"), QStringLiteral("10")), -1);
    EXPECT_EQ(ListViewColumns::columnCompare(QStringLiteral("14"), QStringLiteral("3")), 1);
    EXPECT_EQ(ListViewColumns::columnCompare(QStringLiteral("7"), QStringLiteral("7")), 0);
}

// --- Colour and font ---

TEST_F(OptionsFixture, TheUserColourBlendedWithWhiteIsTheTablesBackground)
{
    ASSERT_EQ(facade().setColor(QColor::fromRgbF(0.2f, 0.4f, 0.6f)), FacadeResult::Success);
    optionsChanged();
    const QColor expected = QColor::fromRgbF(0.8f, 0.85f, 0.9f);
    EXPECT_EQ(widgetNamed<TKTableView>(window, "mListViewTypesTable")->rowColor().rgb(), expected.rgb());
    for (QAbstractItemView* table :
        std::initializer_list<QAbstractItemView*>{widgetNamed<QTableView>(window, "mSmartTypesTable"),
            widgetNamed<QTableView>(window, "mColumnViewTypesTable"),
            widgetNamed<QListView>(window, "mColumnViewDescriptionTable"),
            widgetNamed<QTreeView>(window, "mTreeViewOutlineView")}) {
        SCOPED_TRACE(table->objectName().toStdString());
        table->resize(300, 400);
        // The bottom corner lies below every row.
        const QImage image = table->viewport()->grab().toImage();
        const QColor probe = image.pixelColor(image.width() - 3, image.height() - 3);
        EXPECT_NEAR(probe.red(), expected.red(), 1);
        EXPECT_NEAR(probe.green(), expected.green(), 1);
        EXPECT_NEAR(probe.blue(), expected.blue(), 1);
    }
}

struct FontCase {
    const char* name;
    int pixelSize;
};

class FontRows : public OptionsFixture, public ::testing::WithParamInterface<FontCase> { };

TEST_P(FontRows, RowsAreOneLineHighAndAtLeastTwenty)
{
    const FontCase& testCase = GetParam();
    QFont font = QApplication::font();
    font.setPixelSize(testCase.pixelSize);
    ASSERT_EQ(facade().setFont(font), FacadeResult::Success);
    showList();
    optionsChanged();
    const int expected = std::max(20, int(std::ceil(QFontMetricsF(font).height())));
    EXPECT_EQ(TKController::rowHeightForFont(font), expected);
    for (QTableView* table : {static_cast<QTableView*>(widgetNamed<TKTableView>(window, "mListViewTypesTable")),
             widgetNamed<QTableView>(window, "mSmartTypesTable"),
             widgetNamed<QTableView>(window, "mColumnViewTypesTable")}) {
        SCOPED_TRACE(table->objectName().toStdString());
        EXPECT_EQ(table->font().pixelSize(), testCase.pixelSize);
        EXPECT_EQ(table->verticalHeader()->defaultSectionSize(), expected);
    }
    ASSERT_GT(widgetNamed<TKTableView>(window, "mListViewTypesTable")->model()->rowCount(), 0);
    EXPECT_EQ(widgetNamed<TKTableView>(window, "mListViewTypesTable")->rowHeight(0), expected);
    EXPECT_EQ(widgetNamed<QTreeView>(window, "mTreeViewOutlineView")->font().pixelSize(), testCase.pixelSize);
}

INSTANTIATE_TEST_SUITE_P(Options, FontRows,
    ::testing::Values(FontCase{"SmallFontGivesTwenty", 8}, FontCase{"LargeFontGivesItsLine", 30}),
    [](const ::testing::TestParamInfo<FontCase>& testCase) { return std::string(testCase.param.name); });

TEST(ListColour, EachComponentMovesThreeQuartersToWhite)
{
    const QColor blended = TKController::listColorForUserColor(QColor::fromRgbF(0, 1, 0.4f));
    EXPECT_NEAR(blended.redF(), 0.75, 0.005);
    EXPECT_NEAR(blended.greenF(), 1.0, 0.005);
    EXPECT_NEAR(blended.blueF(), 0.85, 0.005);
}

// --- Clipboard clearing ---

constexpr std::int64_t kOptionsMinute = 60 * 1000;

class OptionsClipboardFixture : public OptionsFixture {
public:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        ApplicationActivity::setActiveForTesting(true);
        setStored(SettingsKeys::kClearClipBoard, 1);
        setStored(SettingsKeys::kClearClipBoardAfterTime, 1);
        setStored(SettingsKeys::kClearClipBoardTime, 2);
        // Our own copy: taken by the watch while the application is active.
        pasteboard.otherProgramCopied(QStringLiteral("password"));
        controller->checkClipBoard();
        ASSERT_TRUE(controller->hasPendingClipboardClearing());
        setStored(SettingsKeys::kClearClipBoardTime, 5);
    }
    void TearDown() override
    {
        ApplicationActivity::setActiveForTesting(std::nullopt);
        OptionsFixture::TearDown();
    }
    bool cleared() const { return pasteboard.hasString() && pasteboard.string().isEmpty(); }
};

TEST_F(OptionsClipboardFixture, OurOwnCopyIsClearedAfterTheNewMinutes)
{
    optionsChanged();
    clock.advance(2 * kOptionsMinute);
    EXPECT_FALSE(cleared());
    clock.advance(3 * kOptionsMinute - 1);
    EXPECT_FALSE(cleared());
    clock.advance(1);
    EXPECT_TRUE(cleared());
}

TEST_F(OptionsClipboardFixture, AnotherProgramsCopyIsNotArmed)
{
    ApplicationActivity::setActiveForTesting(false);
    pasteboard.otherProgramCopied(QStringLiteral("their text"));
    controller->checkClipBoard();
    ASSERT_FALSE(controller->hasPendingClipboardClearing());
    optionsChanged();
    EXPECT_FALSE(controller->hasPendingClipboardClearing());
    clock.advance(10 * kOptionsMinute);
    EXPECT_EQ(pasteboard.string(), QStringLiteral("their text"));
}

} // namespace
