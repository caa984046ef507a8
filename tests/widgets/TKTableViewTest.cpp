#include "widgets/TKTableView.h"
#include "widgets/TSNTableHeaderView.h"
#include "widgets/TSNTableRowView.h"
#include "widgets/TypeSelect.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A table of five records under three columns: "Description_ID" (the titles), "Type" and "2" (a second text).
class TableFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.setColumnCount(3);
        const QStringList identifiers{QStringLiteral("Description_ID"), QStringLiteral("Type"), QStringLiteral("2")};
        for (int column = 0; column < identifiers.size(); ++column)
            model.setHeaderData(column, Qt::Horizontal, identifiers.at(column), TKTableView::kColumnIdentifierRole);
        const QList<QStringList> rows{
            {"Alpha", "Login", "zulu"},
            {"bakery", "Card", "yak"},
            {"Banana", "Login", "apple"},
            {"BAR", "Note", "bat"},
            {"apple", "Card", "back"},
        };
        for (const QStringList& texts : rows) {
            QList<QStandardItem*> items;
            for (const QString& text : texts)
                items << new QStandardItem(text);
            model.appendRow(items);
        }
        table.setModel(&model);
        table.setSelectionBehavior(QAbstractItemView::SelectRows);
        table.setSelectionMode(QAbstractItemView::ExtendedSelection);
    }

    // A key press as the window system delivers it, at `time` milliseconds.
    void press(Qt::Key key, const QString& text, unsigned long time, Qt::KeyboardModifiers modifiers = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        event.setTimestamp(time);
        QApplication::sendEvent(&table, &event);
    }
    void type(const QString& text, unsigned long time)
    {
        const QChar character = text.at(0).toUpper();
        press(Qt::Key(character.unicode()), text, time);
    }

    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : table.selectionModel()->selectedRows())
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    void selectRow(int row)
    {
        table.selectionModel()->setCurrentIndex(
            model.index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    QList<int> visibleOrder() const
    {
        QList<int> columns;
        const QHeaderView& header = *table.horizontalHeader();
        for (int place = 0; place < header.count(); ++place) {
            if (!header.isSectionHidden(header.logicalIndex(place)))
                columns << header.logicalIndex(place);
        }
        return columns;
    }

    QStandardItemModel model;
    TKTableView table;
};

// --- Hidden columns ---

TEST_F(TableFixture, HidingTwiceOrShowingAShownColumnChangesNothing)
{
    table.hideTableColumn(1);
    table.hideTableColumn(1);
    EXPECT_EQ(table.hiddenTableColumns(), QList<int>{1});
    EXPECT_TRUE(table.tableColumnIsHidden(1));
    EXPECT_TRUE(table.horizontalHeader()->isSectionHidden(1));
    EXPECT_EQ(visibleOrder(), (QList<int>{0, 2}));

    table.showTableColumn(2);
    EXPECT_EQ(visibleOrder(), (QList<int>{0, 2}));
    EXPECT_EQ(table.hiddenTableColumns(), QList<int>{1});
}

TEST_F(TableFixture, AColumnShownAgainStandsLast)
{
    table.hideTableColumn(0);
    table.hideTableColumn(1);
    ASSERT_EQ(table.hiddenTableColumnWithIdentifier(QStringLiteral("Description_ID")), 0);
    EXPECT_EQ(table.hiddenTableColumnWithIdentifier(QStringLiteral("2")), std::nullopt);
    table.showTableColumn(*table.hiddenTableColumnWithIdentifier(QStringLiteral("Description_ID")));
    EXPECT_EQ(visibleOrder(), (QList<int>{2, 0}));
    table.showTableColumn(1);
    EXPECT_EQ(visibleOrder(), (QList<int>{2, 0, 1}));
    EXPECT_TRUE(table.hiddenTableColumns().isEmpty());
}

TEST_F(TableFixture, ColumnsKeepTheirPlacesWhenTheModelChangesItsColumns)
{
    table.hideTableColumn(1);
    table.moveTableColumn(2, 0);
    model.setColumnCount(4);
    model.setHeaderData(3, Qt::Horizontal, QStringLiteral("3"), TKTableView::kColumnIdentifierRole);
    EXPECT_EQ(visibleOrder(), (QList<int>{2, 0, 3}));
    EXPECT_TRUE(table.horizontalHeader()->isSectionHidden(1));
    // A column the user drags counts as moved.
    table.horizontalHeader()->moveSection(table.horizontalHeader()->visualIndex(0), 0);
    table.showTableColumn(1);
    EXPECT_EQ(visibleOrder(), (QList<int>{0, 2, 3, 1}));
}

// --- Type-select ---

struct TypeSelectCase {
    const char* name;
    std::vector<std::pair<const char*, unsigned long>> keys; // typed text and its time stamp
    int selectedBefore; // -1: none
    QString sortKey; // empty: not sorted
    int expected; // -1: nothing selected
    const char* typedString;
};

class TypeSelecting : public TableFixture, public ::testing::WithParamInterface<TypeSelectCase> { };

TEST_P(TypeSelecting, SelectsTheFirstRowStartingWithTheTypedText)
{
    const TypeSelectCase& testCase = GetParam();
    if (testCase.selectedBefore >= 0)
        selectRow(testCase.selectedBefore);
    if (!testCase.sortKey.isEmpty())
        table.setSortDescriptors({SortDescriptor{testCase.sortKey, true}});
    for (const auto& [text, time] : testCase.keys)
        type(QString::fromUtf8(text), time);
    EXPECT_EQ(selectedRows(), testCase.expected < 0 ? QList<int>() : QList<int>{testCase.expected});
    EXPECT_EQ(table.typeSelect().typedString(), QString::fromUtf8(testCase.typedString));
}

INSTANTIATE_TEST_SUITE_P(TKTableView, TypeSelecting,
    ::testing::Values(
        // "b" then "a" 0.3 s later: "ba", whatever the case.
        TypeSelectCase{"QuickTyping", {{"b", 5000}, {"a", 5300}}, -1, {}, 1, "ba"},
        TypeSelectCase{"UpperCaseTyped", {{"B", 5000}, {"A", 5300}, {"R", 5600}}, -1, {}, 3, "BAR"},
        // A pause of more than a second starts again.
        TypeSelectCase{"PauseStartsAgain", {{"b", 5000}, {"a", 6100}}, -1, {}, 0, "a"},
        TypeSelectCase{"ExactlyOneSecondContinues", {{"b", 5000}, {"a", 6000}}, -1, {}, 1, "ba"},
        // No match keeps the row selected before, alone.
        TypeSelectCase{"NoMatchKeepsTheSelection", {{"q", 5000}}, 4, {}, 4, "q"},
        TypeSelectCase{"NoMatchNoSelection", {{"q", 5000}}, -1, {}, -1, "q"},
        // The first sort descriptor names the searched column.
        TypeSelectCase{"SortedColumnIsSearched", {{"b", 5000}}, -1, QStringLiteral("2"), 3, "b"},
        TypeSelectCase{"SortKeyWithoutColumn", {{"b", 5000}}, 2, QStringLiteral("9"), 2, "b"}),
    [](const ::testing::TestParamInfo<TypeSelectCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(TableFixture, AMatchReplacesAWiderSelection)
{
    table.selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table.selectionModel()->select(model.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    type(QStringLiteral("a"), 5000);
    EXPECT_EQ(selectedRows(), QList<int>{0});
    type(QStringLiteral("p"), 5200);
    EXPECT_EQ(selectedRows(), QList<int>{4});
    EXPECT_EQ(table.currentIndex().row(), 4);
}

TEST_F(TableFixture, HiddenSearchColumnFindsNothing)
{
    selectRow(2);
    table.hideTableColumn(0);
    type(QStringLiteral("a"), 5000);
    EXPECT_EQ(selectedRows(), QList<int>{2});
}

struct StandardKeyCase {
    const char* name;
    Qt::Key key;
    const char* text;
    int currentAfter;
    Qt::KeyboardModifiers modifiers = {};
};

class StandardKeys : public TableFixture, public ::testing::WithParamInterface<StandardKeyCase> { };

TEST_P(StandardKeys, KeepTheirMeaningAndTheTypedText)
{
    const StandardKeyCase& testCase = GetParam();
    table.setFocus();
    type(QStringLiteral("b"), 5000);
    ASSERT_EQ(selectedRows(), QList<int>{1});
    press(testCase.key, QString::fromUtf8(testCase.text), 5100, testCase.modifiers);
    EXPECT_EQ(table.currentIndex().row(), testCase.currentAfter);
    EXPECT_EQ(table.typeSelect().typedString(), QStringLiteral("b"));
    EXPECT_EQ(table.typeSelect().timeStamp(), 5000u);
}

INSTANTIATE_TEST_SUITE_P(TKTableView, StandardKeys,
    ::testing::Values(StandardKeyCase{"Down", Qt::Key_Down, "", 2}, StandardKeyCase{"Up", Qt::Key_Up, "", 0},
        StandardKeyCase{"Return", Qt::Key_Return, "\r", 1}, StandardKeyCase{"Enter", Qt::Key_Enter, "\r", 1},
        StandardKeyCase{"Backspace", Qt::Key_Backspace, "\b", 1},
        // Keys that type nothing take their usual way too.
        StandardKeyCase{"CtrlEnd", Qt::Key_End, "", 4, Qt::ControlModifier},
        StandardKeyCase{"CtrlA", Qt::Key_A, "\x01", 1, Qt::ControlModifier}),
    [](const ::testing::TestParamInfo<StandardKeyCase>& testCase) { return std::string(testCase.param.name); });

// A window holding a field, the table and another field, shown and active.
class FocusFixture : public TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(&before);
        layout->addWidget(&table);
        layout->addWidget(&after);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        table.setFocus();
        ASSERT_TRUE(table.hasFocus());
    }
    void TearDown() override
    {
        // The fixture's members outlive the window's layout; take them out first.
        table.setParent(nullptr);
        before.setParent(nullptr);
        after.setParent(nullptr);
    }

    QLineEdit before;
    QLineEdit after;
    QWidget window;
};

TEST_F(FocusFixture, TabMovesTheFocusOn)
{
    QTest::keyClick(&table, Qt::Key_Tab);
    EXPECT_TRUE(after.hasFocus());
}

TEST_F(FocusFixture, LeftGoesBackOnlyWhenTheFirstColumnIsTheTitles)
{
    table.moveTableColumn(1, 0);
    QTest::keyClick(&table, Qt::Key_Left);
    EXPECT_TRUE(table.hasFocus());
    table.moveTableColumn(1, 0);
    QTest::keyClick(&table, Qt::Key_Left);
    EXPECT_TRUE(before.hasFocus());
}

// --- Header ---

class RecordingOpener : public OptionsPanelOpener {
public:
    void orderFrontOptionsPanel(QObject* sender) override { senders.push_back(sender); }
    std::vector<QObject*> senders;
};

TEST_F(TableFixture, RightClickOnTheHeaderOpensTheOptionsOnly)
{
    auto* header = new TSNTableHeaderView();
    table.setTableHeaderView(header);
    header->setSortIndicatorShown(true);
    header->setSectionsClickable(true);
    header->setSortIndicator(1, Qt::AscendingOrder);
    table.hideTableColumn(2);
    bool menuAsked = false;
    table.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&table, &QWidget::customContextMenuRequested, [&menuAsked] { menuAsked = true; });
    table.resize(400, 200);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    const QPoint onFirst(header->sectionViewportPosition(0) + 5, header->height() / 2);

    // Nothing installed: nothing happens.
    QTest::mouseClick(header->viewport(), Qt::RightButton, {}, onFirst);
    RecordingOpener opener;
    TSNTableHeaderView::optionsPanel().install(&opener);
    QTest::mouseClick(header->viewport(), Qt::RightButton, {}, onFirst);
    TSNTableHeaderView::optionsPanel().install(nullptr);

    ASSERT_EQ(opener.senders.size(), 1u);
    EXPECT_EQ(opener.senders.front(), nullptr);
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    // The window system's context-menu request that follows a right press goes nowhere either.
    QContextMenuEvent request(QContextMenuEvent::Mouse, onFirst, header->viewport()->mapToGlobal(onFirst));
    QApplication::sendEvent(header->viewport(), &request);
    EXPECT_FALSE(menuAsked);
    // The new header shows the column set.
    EXPECT_TRUE(header->isSectionHidden(2));
    // A left click still sorts.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onFirst);
    EXPECT_EQ(header->sortIndicatorSection(), 0);
}

// --- Row painter ---

const QColor kGround(10, 200, 10);

// The row painted into a 340 by 30 picture on a green ground.
QImage paintedRow(const TSNTableRowView& row, bool selected)
{
    QImage image(340, 30, QImage::Format_ARGB32);
    image.fill(kGround);
    QPainter painter(&image);
    painter.setPen(QColor(Qt::black));
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 340, 30);
    option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    row.drawRow(painter, option);
    return image;
}

TEST(TSNTableRowView, SelectionFillsTheRowInItsColour)
{
    TSNTableRowView row;
    EXPECT_EQ(row.selectionColor(), QColor::fromRgbF(202 / 255.0f, 228 / 255.0f, 1.0f, 1.0f));
    const QImage selected = paintedRow(row, true);
    EXPECT_EQ(selected.pixelColor(170, 15), QColor(202, 228, 255));
    EXPECT_EQ(paintedRow(row, false).pixelColor(170, 15), kGround);

    row.setSelectionColor(QColor(0, 122, 255));
    EXPECT_EQ(paintedRow(row, true).pixelColor(170, 15), QColor(0, 122, 255));
    // The edge is stroked with the painter's pen: half the line lies inside the row.
    const QColor edge = paintedRow(row, true).pixelColor(0, 15);
    EXPECT_LT(edge.blue(), 200);
    EXPECT_GT(edge.blue(), 60);
}

TEST(TSNTableRowView, NoSelectionDrawnForStyleNone)
{
    TSNTableRowView row;
    row.setSelectionHighlightStyle(TSNTableRowView::SelectionHighlightStyle::None);
    const QImage image = paintedRow(row, true);
    EXPECT_EQ(image.pixelColor(170, 15), kGround);
    EXPECT_EQ(image.pixelColor(0, 15), kGround);
}

TEST(TSNTableRowView, SeparatorOnlyWithAColour)
{
    TSNTableRowView row;
    QImage image = paintedRow(row, false);
    for (const QPoint at : {QPoint(7, 1), QPoint(200, 1), QPoint(321, 1)})
        EXPECT_EQ(image.pixelColor(at), kGround);

    row.setSeparatorColor(QColor(249, 0, 249));
    image = paintedRow(row, false);
    for (const QPoint at : {QPoint(7, 1), QPoint(200, 1), QPoint(321, 1)})
        EXPECT_EQ(image.pixelColor(at), QColor(249, 0, 249)) << at.x();
    for (const QPoint at : {QPoint(6, 1), QPoint(322, 1), QPoint(200, 0), QPoint(200, 2)})
        EXPECT_EQ(image.pixelColor(at), kGround) << at.x() << "," << at.y();
    // A selected row covers it.
    EXPECT_EQ(paintedRow(row, true).pixelColor(200, 1), QColor(202, 228, 255));
}

// --- Pictures in rows lower than the picture ---

struct FittedIconCase {
    const char* name;
    QSize decoration;
    int rowHeight;
    QSize expected;
};

class TableFittedIconTest : public ::testing::TestWithParam<FittedIconCase> { };

TEST_P(TableFittedIconTest, APictureTallerThanItsRowIsScaledIntoIt)
{
    EXPECT_EQ(TKTableView::fittedDecorationSize(GetParam().decoration, GetParam().rowHeight), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TableFittedIconTest,
    ::testing::Values(FittedIconCase{"IconInLowRow", QSize(24, 24), 20, QSize(18, 18)},
        FittedIconCase{"IconFits", QSize(16, 16), 20, QSize(16, 16)},
        FittedIconCase{"ExactFit", QSize(18, 18), 20, QSize(18, 18)},
        FittedIconCase{"WideKeepsProportions", QSize(48, 24), 14, QSize(24, 12)},
        FittedIconCase{"NoRowYet", QSize(24, 24), 0, QSize(24, 24)}),
    [](const ::testing::TestParamInfo<FittedIconCase>& testCase) { return std::string(testCase.param.name); });

TEST(TableFittedIconDrawingTest, TheWholeIconIsDrawnInsideItsRow)
{
    QStandardItemModel model(2, 2);
    QImage icon(24, 24, QImage::Format_RGB32);
    icon.fill(Qt::red);
    for (int row = 0; row < 2; ++row) {
        model.setData(model.index(row, 0), icon, Qt::DecorationRole);
        model.setData(model.index(row, 1), QStringLiteral("text"));
    }
    TKTableView table;
    table.setModel(&model);
    table.verticalHeader()->setMinimumSectionSize(10);
    table.verticalHeader()->setDefaultSectionSize(20);
    table.resize(200, 120);
    table.show();
    QApplication::processEvents();
    const QImage picture = table.viewport()->grab().toImage();
    const QRect firstRow = table.visualRect(model.index(0, 0));
    ASSERT_LT(firstRow.height(), 24); // lower than the picture
    int top = picture.height();
    int bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = firstRow.left(); x <= firstRow.right(); ++x)
            if (picture.pixelColor(x, y) == QColor(Qt::red) && y < firstRow.bottom() + 1) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The red square lies wholly inside the first row, a pixel clear of its edges: nothing is cut off.
    EXPECT_GT(top, firstRow.top());
    EXPECT_LT(bottom, firstRow.bottom());
    EXPECT_EQ(bottom - top + 1, firstRow.height() - 2);
}

} // namespace
