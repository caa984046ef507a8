// The tree view: types with their badges and records, the lock, selecting rows, dragging a record onto a type and
// the record menu of a right click; and the outline of records received from other accounts.
#include "RecordViewsFixture.h"

#include "app/MainMenus.h"
#include "app/MainWindow.h"
#include "app/MenuItemTags.h"
#include "app/ReceivedRecordsOutline.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "app/RecordBrowser/TreeOutlineModel.h"
#include "facade/StoredItemKeys.h"
#include "support/WidgetNamed.h"
#include "widgets/ImageAndTextCell.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class TreeFixture : public RecordViewsFixture {
public:
    using ControllerFixture::facade;
    using ControllerFixture::itemIndexOf;

    void SetUp() override
    {
        RecordViewsFixture::SetUp();
        widgetNamed<QButtonGroup>(window, "mViewsSelectionControl")->button(MainWindow::kTreeView)->click();
        model = controller->treeOutlineModel();
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(widgetNamed<QTreeView>(window, "mTreeViewOutlineView")->model(), model);
        widgetNamed<QTreeView>(window, "mTreeViewOutlineView")->expandAll();
    }

    QModelIndex typeRow(const QString& name) const
    {
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (index.data().toString() == name)
                return index;
        }
        ADD_FAILURE() << "no type " << name.toStdString();
        return {};
    }

    QModelIndex recordRow(const QString& type, const QString& title) const
    {
        const QModelIndex parent = typeRow(type);
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (index.data().toString() == title)
                return index;
        }
        ADD_FAILURE() << "no record " << title.toStdString();
        return {};
    }

    QStringList rows(const QModelIndex& parent = {}) const
    {
        QStringList names;
        for (int row = 0; row < model->rowCount(parent); ++row)
            names << model->index(row, 0, parent).data().toString();
        return names;
    }

    QVariantMap stored(const QString& title) { return data->storedRecord(title); }

    void search(const QString& text)
    {
        widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->setText(text);
        controller->reloadTreeView();
    }

    TreeOutlineModel* model = nullptr;
};

// --- Rows and badges ---

struct BadgeCase {
    const char* name;
    QString search;
    QString category;
    QStringList types;
    QList<int> badges;
    QStringList insuranceRecords;
};

class TreeBadgeTest : public TreeFixture, public ::testing::WithParamInterface<BadgeCase> { };

TEST_P(TreeBadgeTest, TypesInNameOrderWithTheirRecordsCountedUnderTheFilters)
{
    const BadgeCase& c = GetParam();
    controller->recordBrowser().setFilteredCategoryID(c.category);
    search(c.search);
    EXPECT_EQ(rows(), c.types);
    QList<int> badges;
    for (int row = 0; row < model->rowCount(); ++row)
        badges << model->index(row, 0).data(ImageAndTextCell::kCountRole).toInt();
    EXPECT_EQ(badges, c.badges);
    if (!c.insuranceRecords.isEmpty()) {
        const QModelIndex insurance = typeRow(QStringLiteral("Insurance"));
        EXPECT_EQ(rows(insurance), c.insuranceRecords);
        EXPECT_FALSE(insurance.data(Qt::DecorationRole).value<QImage>().isNull());
        const QModelIndex first = model->index(0, 0, insurance);
        EXPECT_EQ(first.data(ImageAndTextCell::kCountRole).toInt(), 0);
        EXPECT_EQ(first.data(RecordListModel::ItemIndexRole).toLongLong(),
            qlonglong(itemIndexOf(c.insuranceRecords.first())));
    }
}

INSTANTIATE_TEST_SUITE_P(Filters, TreeBadgeTest,
    ::testing::Values(BadgeCase{"everything", {}, {}, {"Insurance", "Web Logins"}, {3, 3},
                          {"Car insurance", "Home insurance", "Travel cover"}},
        BadgeCase{
            "search_policy", "policy", {}, {"Insurance"}, {3}, {"Car insurance", "Home insurance", "Travel cover"}},
        BadgeCase{"search_anna", "anna", {}, {"Web Logins"}, {2}, {}},
        BadgeCase{"personal", {}, GuiFixture::kPersonalUID, {"Insurance", "Web Logins"}, {2, 1},
            {"Car insurance", "Home insurance"}}),
    [](const ::testing::TestParamInfo<BadgeCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(TreeFixture, LockedTreeHasNoRows)
{
    ASSERT_EQ(model->rowCount(), 2);
    controller->setShouldLockInfoDisplay(true);
    controller->updateTables();
    EXPECT_EQ(model->rowCount(), 0);
    controller->setShouldLockInfoDisplay(false);
    controller->setMShouldCreateDatabase(false);
    controller->reloadTreeView();
    EXPECT_EQ(model->rowCount(), 0);
}

// --- Selection ---

TEST_F(TreeFixture, SelectingARecordCountsAndLogsTheView)
{
    const std::uint32_t car = itemIndexOf(QStringLiteral("Car insurance"));
    const int viewsBefore = facade().getViewCountofRecord(car);
    const qsizetype eventsBefore = eventLog->logArrary().size();
    widgetNamed<QTreeView>(window, "mTreeViewOutlineView")
        ->setCurrentIndex(recordRow(QStringLiteral("Insurance"), QStringLiteral("Car insurance")));

    EXPECT_EQ(facade().getViewCountofRecord(car), viewsBefore + 1);
    EXPECT_TRUE(facade().recentlyViewedTypes().value_or(QStringList()).contains(recordIDText(stored("Car insurance"))));
    const QVariantList log = eventLog->logArrary();
    ASSERT_EQ(log.size(), eventsBefore + 1);
    EXPECT_EQ(
        log.last().toMap().value(TKEventLoggerWindowController::kEvent).toString(), QStringLiteral("View Record"));
    EXPECT_EQ(log.last().toMap().value(TKEventLoggerWindowController::kDescription).toString(),
        QStringLiteral("Car insurance"));
}

TEST_F(TreeFixture, SelectingATypeDisablesTheRecordButtons)
{
    for (QPushButton* button : {widgetNamed<QPushButton>(window, "mDeleteButton"),
             widgetNamed<QPushButton>(window, "mEditButton"), widgetNamed<QPushButton>(window, "mTreeDuplicateButton")})
        button->setEnabled(true);
    const qsizetype eventsBefore = eventLog->logArrary().size();
    widgetNamed<QTreeView>(window, "mTreeViewOutlineView")->setCurrentIndex(typeRow(QStringLiteral("Web Logins")));
    EXPECT_FALSE(widgetNamed<QPushButton>(window, "mDeleteButton")->isEnabled());
    EXPECT_FALSE(widgetNamed<QPushButton>(window, "mEditButton")->isEnabled());
    EXPECT_FALSE(widgetNamed<QPushButton>(window, "mTreeDuplicateButton")->isEnabled());
    EXPECT_EQ(eventLog->logArrary().size(), eventsBefore);
}

// --- Dragging a record onto a type ---

struct DropCase {
    const char* name;
    // The drop's payload (null: none from this tree) and where it lands; answers whether it was taken.
    std::function<bool(TreeFixture&)> drop;
    bool moved;
};

class TreeDropTest : public TreeFixture, public ::testing::WithParamInterface<DropCase> { };

// The payload of a drag of the record's row in this tree.
std::unique_ptr<QMimeData> dragOf(TreeFixture& f, const QString& title)
{
    return std::unique_ptr<QMimeData>(f.model->mimeData({f.recordRow(QStringLiteral("Insurance"), title)}));
}

bool dropOn(TreeFixture& f, const QMimeData* payload, int row, const QModelIndex& parent)
{
    const bool allowed = f.model->canDropMimeData(payload, Qt::MoveAction, row, 0, parent);
    const bool taken = f.model->dropMimeData(payload, Qt::MoveAction, row, row < 0 ? -1 : 0, parent);
    EXPECT_EQ(allowed || !taken, true) << "a drop refused by the check was taken";
    return taken;
}

TEST_P(TreeDropTest, OnlyADragFromThisTreeOntoATypeMovesTheRecord)
{
    const QVariantMap before = stored(QStringLiteral("Home insurance"));
    ASSERT_TRUE(before.contains(kRecordCustomFields));
    EXPECT_EQ(GetParam().drop(*this), GetParam().moved);
    const QVariantMap after = stored(QStringLiteral("Home insurance"));
    if (GetParam().moved) {
        EXPECT_EQ(after.value(kRecordTypeUID).toString(), GuiFixture::kWebLoginsUID);
        QVariantMap webLogins;
        ASSERT_EQ(facade().propertiesForType(GuiFixture::kWebLoginsUID, &webLogins), FacadeResult::Success);
        EXPECT_EQ(after.value(kItemIconID).toInt(), webLogins.value(kItemIconID).toInt());
        EXPECT_FALSE(after.contains(kRecordCustomFields));
        EXPECT_TRUE(rows(typeRow(QStringLiteral("Web Logins"))).contains(QStringLiteral("Home insurance")));
    } else {
        EXPECT_EQ(after.value(kRecordTypeUID).toString(), GuiFixture::kInsuranceUID);
        EXPECT_TRUE(after.contains(kRecordCustomFields));
    }
}

INSTANTIATE_TEST_SUITE_P(Drops, TreeDropTest,
    ::testing::Values(DropCase{"onto_a_type",
                          [](TreeFixture& f) {
                              const auto payload = dragOf(f, QStringLiteral("Home insurance"));
                              return dropOn(f, payload.get(), -1, f.typeRow(QStringLiteral("Web Logins")));
                          },
                          true},
        DropCase{"between_two_types",
            [](TreeFixture& f) {
                const auto payload = dragOf(f, QStringLiteral("Home insurance"));
                return dropOn(f, payload.get(), 1, QModelIndex());
            },
            false},
        DropCase{"between_two_records",
            [](TreeFixture& f) {
                const auto payload = dragOf(f, QStringLiteral("Home insurance"));
                return dropOn(f, payload.get(), 1, f.typeRow(QStringLiteral("Web Logins")));
            },
            false},
        DropCase{"onto_a_record",
            [](TreeFixture& f) {
                const auto payload = dragOf(f, QStringLiteral("Home insurance"));
                return dropOn(
                    f, payload.get(), -1, f.recordRow(QStringLiteral("Web Logins"), QStringLiteral("Bank portal")));
            },
            false},
        DropCase{"from_another_program",
            [](TreeFixture& f) {
                QMimeData payload;
                payload.setData(TreeOutlineModel::kRecordPboardType,
                    QByteArray::number(f.itemIndexOf(QStringLiteral("Home insurance"))));
                return dropOn(f, &payload, -1, f.typeRow(QStringLiteral("Web Logins")));
            },
            false},
        DropCase{"from_an_earlier_drag",
            [](TreeFixture& f) {
                const auto earlier = dragOf(f, QStringLiteral("Home insurance"));
                const auto later = dragOf(f, QStringLiteral("Car insurance"));
                return dropOn(f, earlier.get(), -1, f.typeRow(QStringLiteral("Web Logins")));
            },
            false},
        DropCase{"index_past_the_end",
            [](TreeFixture& f) {
                const auto payload = dragOf(f, QStringLiteral("Home insurance"));
                payload->setData(TreeOutlineModel::kRecordPboardType, QByteArray::number(f.facade().mItems().size()));
                return dropOn(f, payload.get(), -1, f.typeRow(QStringLiteral("Web Logins")));
            },
            false},
        DropCase{"index_not_a_number",
            [](TreeFixture& f) {
                const auto payload = dragOf(f, QStringLiteral("Home insurance"));
                payload->setData(TreeOutlineModel::kRecordPboardType, QByteArray("4; Field 1"));
                return dropOn(f, payload.get(), -1, f.typeRow(QStringLiteral("Web Logins")));
            },
            false},
        DropCase{"copy_instead_of_move",
            [](TreeFixture& f) {
                const auto payload = dragOf(f, QStringLiteral("Home insurance"));
                return f.model->dropMimeData(
                    payload.get(), Qt::CopyAction, -1, -1, f.typeRow(QStringLiteral("Web Logins")));
            },
            false}),
    [](const ::testing::TestParamInfo<DropCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(TreeFixture, TypeRowStartsNoDrag)
{
    EXPECT_EQ(model->mimeData({typeRow(QStringLiteral("Insurance"))}), nullptr);
    EXPECT_EQ(model->mimeTypes(), QStringList{QStringLiteral("TKRecordPboardType")});
}

// --- Right click ---

QAction* tickedItem(QMenu& menu)
{
    for (QAction* item : menu.actions()) {
        if (item->isChecked())
            return item;
    }
    return nullptr;
}

TEST_F(TreeFixture, RightClickOnARecordSelectsItAndTicksItsTypeAndCategoryOnly)
{
    QTreeView& outline = *widgetNamed<QTreeView>(window, "mTreeViewOutlineView");
    const auto pointOf = [&outline](const QModelIndex& index) { return outline.visualRect(index).center(); };
    EXPECT_EQ(controller->extendMenuforEvent(pointOf(typeRow(QStringLiteral("Insurance"))), outline), nullptr);
    EXPECT_EQ(controller->extendMenuforEvent(QPoint(5, outline.viewport()->height() - 2), outline), nullptr);

    const QModelIndex car = recordRow(QStringLiteral("Insurance"), QStringLiteral("Car insurance"));
    QMenu* menu = controller->extendMenuforEvent(pointOf(car), outline);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, controller->mItemContextualMenu());
    EXPECT_EQ(outline.currentIndex(), car);
    QMenu& types = *MainMenus::itemWithTag(*menu, MenuItemTags::kContextTypeTag)->menu();
    QMenu& categories = *MainMenus::itemWithTag(*menu, MenuItemTags::kContextCategoryTag)->menu();
    ASSERT_NE(tickedItem(types), nullptr);
    EXPECT_EQ(tickedItem(types)->text(), QStringLiteral("Insurance"));
    EXPECT_EQ(tickedItem(categories)->text(), QStringLiteral("Personal"));

    const QModelIndex bank = recordRow(QStringLiteral("Web Logins"), QStringLiteral("Bank portal"));
    ASSERT_NE(controller->extendMenuforEvent(pointOf(bank), outline), nullptr);
    EXPECT_EQ(outline.currentIndex(), bank);
    int ticked = 0;
    for (QMenu* submenu : {&types, &categories}) {
        for (const QAction* item : submenu->actions())
            ticked += item->isChecked() ? 1 : 0;
    }
    EXPECT_EQ(ticked, 2);
    EXPECT_EQ(tickedItem(types)->text(), QStringLiteral("Web Logins"));
    EXPECT_EQ(tickedItem(categories)->text(), QStringLiteral("Business"));

    QTreeView other;
    EXPECT_EQ(controller->extendMenuforEvent(QPoint(1, 1), other), nullptr);
}

// --- Received records ---

struct TreeReceivedCase {
    const char* name;
    QVariant count;
    QVariant titles;
    QString summary;
    QStringList children;
};

class ReceivedOutlineTest : public ::testing::TestWithParam<TreeReceivedCase> { };

TEST_P(ReceivedOutlineTest, SummaryListsTheTitlesItHasUpToItsCount)
{
    const TreeReceivedCase& c = GetParam();
    ReceivedRecordsOutline outline;
    const QVariantMap summary{{QStringLiteral("strSenderEmail"), QStringLiteral("a@b.c")},
        {QStringLiteral("intNumRecords"), c.count}, {QStringLiteral("decryptedArrayOfTitles"), c.titles}};
    outline.setSummaries({summary, QVariantMap{{QStringLiteral("strSenderEmail"), QStringLiteral("d@e.f")}}});
    const QAbstractItemModel& model = *outline.model();
    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex sender = model.index(0, 0);
    EXPECT_EQ(sender.data().toString(), c.summary);
    EXPECT_TRUE(model.flags(sender).testFlag(Qt::ItemIsSelectable));
    EXPECT_TRUE(model.hasChildren(sender));
    QStringList children;
    for (int row = 0; row < model.rowCount(sender); ++row) {
        const QModelIndex title = model.index(row, 0, sender);
        children << title.data().toString();
        // A title can be chosen: it stands for its sender's package.
        EXPECT_TRUE(model.flags(title).testFlag(Qt::ItemIsSelectable));
        EXPECT_FALSE(model.flags(title).testFlag(Qt::ItemIsEditable));
        EXPECT_EQ(model.rowCount(title), 0);
    }
    EXPECT_EQ(children, c.children);
    EXPECT_FALSE(model.index(int(c.children.size()), 0, sender).isValid());
    EXPECT_EQ(model.rowCount(model.index(1, 0)), 0);
}

const QVariantList kTwoTitles{QStringLiteral("Router"), QStringLiteral("Bank")};

INSTANTIATE_TEST_SUITE_P(Summaries, ReceivedOutlineTest,
    ::testing::Values(
        TreeReceivedCase{"two_titles", 2, kTwoTitles, "a@b.c shared 2 records with you", {"Router", "Bank"}},
        TreeReceivedCase{
            "count_above_the_titles", 5, kTwoTitles, "a@b.c shared 5 records with you", {"Router", "Bank"}},
        TreeReceivedCase{"count_below_the_titles", 1, kTwoTitles, "a@b.c shared 1 record with you", {"Router"}},
        TreeReceivedCase{
            "count_as_text", QStringLiteral("2"), kTwoTitles, "a@b.c shared 2 records with you", {"Router", "Bank"}},
        TreeReceivedCase{"count_not_a_number", QStringLiteral("x"), kTwoTitles, "a@b.c shared x records with you", {}},
        TreeReceivedCase{"count_negative", -3, kTwoTitles, "a@b.c shared -3 records with you", {}},
        TreeReceivedCase{"titles_not_a_list", 2, QStringLiteral("Router"), "a@b.c shared 2 records with you", {}},
        TreeReceivedCase{"titles_missing", 2, QVariant(), "a@b.c shared 2 records with you", {}}),
    [](const ::testing::TestParamInfo<TreeReceivedCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(TreeFixture, ReceivedSummariesReachTheOutline)
{
    const QVariantMap summary{{QStringLiteral("strSenderEmail"), QStringLiteral("a@b.c")},
        {QStringLiteral("intNumRecords"), 2}, {QStringLiteral("decryptedArrayOfTitles"), kTwoTitles}};
    controller->setMReceivedRecordSummaryArray({summary});
    ReceivedRecordsOutline& outline = controller->mRecordsReceivedOutlineView();
    EXPECT_EQ(outline.objectName(), QStringLiteral("mRecordsReceivedOutlineView"));
    ASSERT_EQ(outline.model()->rowCount(), 1);
    EXPECT_EQ(outline.model()->rowCount(outline.model()->index(0, 0)), 2);
    controller->setMReceivedRecordSummaryArray({});
    EXPECT_EQ(outline.model()->rowCount(), 0);
}

} // namespace
