// The main window's view and panel commands: switching the view mode, the details pane, masking, the type pop-up,
// the search, the screens of the left pane, a new record type and the event log.
#include "LaterCommandFakes.h"
#include "RecordViewsFixture.h"

#include "app/MainToolbarItems.h"
#include "app/RecordDetailsPane.h"
#include "app/TSNLeftPaneViewController.h"
#include "app/ValidatedViewToolbarItem.h"
#include "facade/StoredItemKeys.h"
#include "model/LocalizedNames.h"
#include "support/WidgetNamed.h"
#include "widgets/Bundle.h"
#include "widgets/TKTableView.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>

namespace {

// Records what the main window asks of the record details pane.
struct MaskRecordingPane : RecordDetailsPane {
    void setRecordDictionary(const QVariantMap&, std::int64_t) override { }
    void setRecordDictionary(const QVariantMap&) override { }
    void reloadDetailsTable() override { }
    void setShouldMask(bool masked) override { maskCalls << masked; }
    QList<bool> maskCalls;
};

class ViewCommandsFixture : public RecordViewsFixture {
public:
    void SetUp() override
    {
        RecordViewsFixture::SetUp();
        // As after the first start.
        store().setValue(true, StartupKeys::kTypesToolBarItemPresence);
        controller->setRecordDetailsPane(&pane);
        controller->initTypesUIControl();
    }
    void TearDown() override
    {
        if (controller != nullptr)
            controller->setRecordDetailsPane(nullptr);
        RecordViewsFixture::TearDown();
    }

    ValidatedViewToolbarItem& typesItem()
    {
        return *static_cast<ValidatedViewToolbarItem*>(controller->toolbarItem(MainToolbarItems::kToolbarType));
    }
    QStringList events() const
    {
        QStringList names;
        for (const QVariant& entry : eventLog->logArrary())
            names << entry.toMap().value(QStringLiteral("Event")).toString();
        return names;
    }
    void selectListRow(int row)
    {
        TKTableView& table = *widgetNamed<TKTableView>(window, "mListViewTypesTable");
        table.selectionModel()->setCurrentIndex(
            table.model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    int selectedListRow() const
    {
        const TKTableView& table = *widgetNamed<TKTableView>(window, "mListViewTypesTable");
        const QModelIndexList rows = table.selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    }

    MaskRecordingPane pane;
};

// --- The view switch ---

struct ViewCase {
    const char* name;
    int tag;
    // Shown: list labels, list/tree box, tree labels, column labels, columns box.
    std::array<bool, 5> boxes;
    bool typesView;
    const char* page;
};

class ViewSwitch : public ViewCommandsFixture, public ::testing::WithParamInterface<ViewCase> { };

TEST_P(ViewSwitch, ShowsTheModesBoxesToolbarItemAndPage)
{
    const ViewCase& testCase = GetParam();
    // Start from the view none of the cases leaves as it found it.
    controller->changeView(testCase.tag == MainWindow::kListView ? MainWindow::kColumnView : MainWindow::kListView);
    controller->changeView(testCase.tag);
    const std::array<QWidget*, 5> boxes{widgetNamed<QWidget>(window, "mListViewLabelsBox"),
        widgetNamed<QWidget>(window, "mListTreeViewBox"), widgetNamed<QWidget>(window, "mTreeViewLabelsBox"),
        widgetNamed<QWidget>(window, "mColumnsViewLabelsBox"), widgetNamed<QWidget>(window, "mColumnsViewBox")};
    for (std::size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(!boxes.at(i)->isHidden(), testCase.boxes.at(i)) << boxes.at(i)->objectName().toStdString();
    EXPECT_EQ(typesItem().view() == widgetNamed<QWidget>(window, "mToolbarTypesView"), testCase.typesView);
    EXPECT_EQ(typesItem().label().isEmpty(), !testCase.typesView);
    EXPECT_EQ(window->currentPageIdentifier(), QString::fromLatin1(testCase.page));
    EXPECT_EQ(widgetNamed<QButtonGroup>(window, "mViewsSelectionControl")->checkedId(), testCase.tag);
}

INSTANTIATE_TEST_SUITE_P(ViewCommands, ViewSwitch,
    ::testing::Values(ViewCase{"ColumnView", 0, {false, false, true, true, true}, false, "ColumnView"},
        ViewCase{"ListView", 1, {true, true, false, false, false}, true, "ListView"},
        ViewCase{"TreeView", 2, {true, true, false, false, false}, false, "TreeView"}),
    [](const ::testing::TestParamInfo<ViewCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(ViewCommandsFixture, AnUnknownTagChangesNoBoxAndNoPage)
{
    controller->changeView(MainWindow::kListView);
    controller->changeView(7);
    EXPECT_FALSE(widgetNamed<QWidget>(window, "mListTreeViewBox")->isHidden());
    EXPECT_TRUE(widgetNamed<QWidget>(window, "mColumnsViewBox")->isHidden());
    EXPECT_TRUE(widgetNamed<QWidget>(window, "mColumnsViewLabelsBox")->isHidden());
    EXPECT_EQ(window->currentPageIdentifier(), QStringLiteral("ListView"));
    EXPECT_EQ(typesItem().view(), widgetNamed<QWidget>(window, "mToolbarTypesView"));
}

TEST_F(ViewCommandsFixture, TheViewMenuItemsSwitchByTheirTags)
{
    QAction* treeItem = widgetNamed<QMenu>(window, "viewMenu")->actions().value(MainWindow::kTreeView);
    ASSERT_NE(treeItem, nullptr);
    treeItem->trigger();
    EXPECT_EQ(window->currentPageIdentifier(), QStringLiteral("TreeView"));
    EXPECT_EQ(widgetNamed<QButtonGroup>(window, "mViewsSelectionControl")->checkedId(), MainWindow::kTreeView);
}

TEST_F(ViewCommandsFixture, BackToTheListKeepsItsSelectedRow)
{
    showList();
    selectListRow(2);
    widgetNamed<QButtonGroup>(window, "mViewsSelectionControl")->button(MainWindow::kColumnView)->click();
    showList();
    EXPECT_EQ(selectedListRow(), 2);
}

TEST_F(ViewCommandsFixture, ARowPastTheNewEndSelectsNothing)
{
    showList();
    selectListRow(5);
    widgetNamed<QButtonGroup>(window, "mViewsSelectionControl")->button(MainWindow::kColumnView)->click();
    // The search leaves two records.
    widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->setText(QStringLiteral("insurance"));
    showList();
    ASSERT_EQ(widgetNamed<TKTableView>(window, "mListViewTypesTable")->model()->rowCount(), 2);
    EXPECT_EQ(selectedListRow(), -1);
}

TEST_F(ViewCommandsFixture, LeavingTheListStoresItsColumnWidths)
{
    showList();
    widgetNamed<TKTableView>(window, "mListViewTypesTable")->setColumnWidth(4, 123);
    widgetNamed<QButtonGroup>(window, "mViewsSelectionControl")->button(MainWindow::kTreeView)->click();
    FacadeResult code = FacadeResult::Success;
    const std::optional<QVariantList> widths = facade().columnWidthDetails(&code);
    ASSERT_TRUE(widths);
    EXPECT_EQ(widths->value(4).toInt(), 123);
}

// --- The details pane ---

class DetailsToggles : public ViewCommandsFixture, public ::testing::WithParamInterface<int> {
public:
    QAbstractButton* toggle(int which) const
    {
        const std::array<QAbstractButton*, 3> buttons{widgetNamed<QAbstractButton>(window, "mColumnToggleInfoButton"),
            widgetNamed<QAbstractButton>(window, "mListToggleInfoButton"),
            widgetNamed<QAbstractButton>(window, "mTreeToggleInfoButton")};
        return buttons.at(std::size_t(which));
    }
    void expectShown(bool shown)
    {
        EXPECT_EQ(widgetNamed<QSplitter>(window, "_recordsSplitView")
                      ->indexOf(widgetNamed<QWidget>(window, "mDetailsViewContainer"))
                >= 0,
            shown);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(toggle(i)->isChecked(), shown) << i;
        EXPECT_EQ(widgetNamed<QAction>(window, "showDetailsMenuItemTagged400")->text(),
            shown ? QStringLiteral("Hide Details") : QStringLiteral("Show Details"));
    }
};

TEST_P(DetailsToggles, HideThenShowGivesBackTheSplitterSizes)
{
    QSplitter& split = *widgetNamed<QSplitter>(window, "_recordsSplitView");
    split.setSizes({300, 520});
    QCoreApplication::processEvents();
    const QList<int> before = split.sizes();
    QWidget* details = widgetNamed<QWidget>(window, "mDetailsViewContainer");
    toggle(GetParam())->click();
    QCoreApplication::processEvents();
    expectShown(false);
    EXPECT_EQ(details, widgetNamed<QWidget>(window, "mDetailsViewContainer"));
    toggle(GetParam())->click();
    QCoreApplication::processEvents();
    expectShown(true);
    EXPECT_EQ(split.sizes(), before);
}

INSTANTIATE_TEST_SUITE_P(
    ViewCommands, DetailsToggles, ::testing::Values(0, 1, 2), [](const ::testing::TestParamInfo<int>& testCase) {
        return std::string(testCase.param == 0 ? "Column" : testCase.param == 1 ? "List" : "Tree");
    });

TEST_F(ViewCommandsFixture, TheMenuTwinFlipsItsTitleAndTheColumnButton)
{
    QAction& item = *widgetNamed<QAction>(window, "showDetailsMenuItemTagged400");
    item.trigger();
    EXPECT_EQ(item.text(), QStringLiteral("Show Details"));
    EXPECT_FALSE(widgetNamed<QAbstractButton>(window, "mColumnToggleInfoButton")->isChecked());
    EXPECT_LT(widgetNamed<QSplitter>(window, "_recordsSplitView")
                  ->indexOf(widgetNamed<QWidget>(window, "mDetailsViewContainer")),
        0);
    item.trigger();
    EXPECT_EQ(item.text(), QStringLiteral("Hide Details"));
    EXPECT_TRUE(widgetNamed<QAbstractButton>(window, "mColumnToggleInfoButton")->isChecked());
    EXPECT_GE(widgetNamed<QSplitter>(window, "_recordsSplitView")
                  ->indexOf(widgetNamed<QWidget>(window, "mDetailsViewContainer")),
        0);
}

// --- Masking ---

TEST_F(ViewCommandsFixture, TheMaskButtonMasksAndLogs)
{
    const qsizetype logged = events().size();
    widgetNamed<QToolButton>(window, "mUnmaskButton")->click();
    EXPECT_EQ(widgetNamed<QAction>(window, "maskMenuItemTagged401")->text(), QStringLiteral("Unmask"));
    EXPECT_EQ(widgetNamed<QToolButton>(window, "mUnmaskButton")->toolTip(), QStringLiteral("Unmask"));
    EXPECT_EQ(events().mid(logged), QStringList{QStringLiteral("Mask Data")});
    EXPECT_TRUE(controller->shouldMask());
    EXPECT_EQ(pane.maskCalls, QList<bool>{true});
    widgetNamed<QToolButton>(window, "mUnmaskButton")->click();
    EXPECT_EQ(widgetNamed<QAction>(window, "maskMenuItemTagged401")->text(), QStringLiteral("Mask"));
    EXPECT_EQ(widgetNamed<QToolButton>(window, "mUnmaskButton")->toolTip(), QStringLiteral("Mask"));
    EXPECT_EQ(events().mid(logged), (QStringList{QStringLiteral("Mask Data"), QStringLiteral("Unmask Data")}));
    EXPECT_FALSE(controller->shouldMask());
    EXPECT_EQ(pane.maskCalls, (QList<bool>{true, false}));
}

TEST_F(ViewCommandsFixture, MaskFromTheMenuMasksTheViewsWithoutLogging)
{
    ASSERT_FALSE(widgetNamed<QToolButton>(window, "mUnmaskButton")->isChecked());
    showList();
    const qsizetype logged = events().size();
    widgetNamed<QAction>(window, "maskMenuItemTagged401")->trigger();
    EXPECT_EQ(widgetNamed<QAction>(window, "maskMenuItemTagged401")->text(), QStringLiteral("Unmask"));
    EXPECT_TRUE(widgetNamed<QToolButton>(window, "mUnmaskButton")->isChecked());
    EXPECT_TRUE(controller->shouldMask());
    EXPECT_EQ(pane.maskCalls, QList<bool>{true});
    EXPECT_EQ(events().size(), logged);
    // The list shows the masked field of the record with its own labels hidden.
    const int row = int(controller->recordBrowser().itemsForSelectedCategoryAndType(false, nullptr).size());
    bool masked = false;
    for (int r = 0; r < row; ++r)
        masked |= widgetNamed<TKTableView>(window, "mListViewTypesTable")->model()->index(r, 5).data().toString()
            == QStringLiteral("******");
    EXPECT_TRUE(masked);
    widgetNamed<QAction>(window, "maskMenuItemTagged401")->trigger();
    EXPECT_EQ(widgetNamed<QAction>(window, "maskMenuItemTagged401")->text(), QStringLiteral("Mask"));
    EXPECT_FALSE(widgetNamed<QToolButton>(window, "mUnmaskButton")->isChecked());
    EXPECT_FALSE(controller->shouldMask());
    EXPECT_EQ(pane.maskCalls, (QList<bool>{true, false}));
}

// --- Type pop-up and search ---

TEST_F(ViewCommandsFixture, ChangingTheTypeGivesTheListItsLabelsAndMask)
{
    const QString insurance = facade().typeNameWithUID(GuiFixture::kInsuranceUID);
    ASSERT_EQ(facade().setShowColumnsInListView(0x400 | 0x001 | 0x002, insurance), FacadeResult::Success);
    showList();
    QComboBox& popup = *widgetNamed<QComboBox>(window, QStringLiteral("mTypesPopup"));
    popup.setCurrentIndex(popup.findText(insurance, Qt::MatchStartsWith));
    controller->changeType();
    QVariantMap type;
    ASSERT_EQ(facade().propertiesForType(GuiFixture::kInsuranceUID, &type), FacadeResult::Success);
    const QAbstractItemModel& model = *widgetNamed<TKTableView>(window, "mListViewTypesTable")->model();
    for (int field = 1; field <= 2; ++field) {
        const QString label = type.value(fieldKey(field - 1)).toMap().value(kFieldName).toString();
        ASSERT_FALSE(label.isEmpty());
        EXPECT_EQ(model.headerData(field + 2, Qt::Horizontal).toString(), label);
    }
    const TKTableView& table = *widgetNamed<TKTableView>(window, "mListViewTypesTable");
    EXPECT_FALSE(table.tableColumnIsHidden(4));
    EXPECT_TRUE(table.tableColumnIsHidden(5));
    EXPECT_TRUE(table.tableColumnIsHidden(14));
    // All Types: the general labels again.
    popup.setCurrentIndex(0);
    controller->changeType();
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), LocalizedNames::fieldLabel(1));
}

// The list's icon and attachment columns are headed by their images; a record with a file shows the paper clip (its
// name as the tip) in the attachment column, one without shows nothing there.
TEST_F(ViewCommandsFixture, TheListHeadsItsImageColumnsAndMarksRecordsWithAFile)
{
    const QString title = GuiFixture::recordTitles().first();
    QVariantMap record = data->storedRecord(title);
    record.insert(kKeyAttachment, QVariantMap{{kAttachmentName, QStringLiteral("scan.pdf")}});
    ASSERT_EQ(facade().replaceItem(record, itemIndexOf(title), false), FacadeResult::Success);
    showList();
    controller->reloadRecordTable();
    const QAbstractItemModel& model = *widgetNamed<TKTableView>(window, "mListViewTypesTable")->model();
    const QImage clip = Bundle::imageNamed(QStringLiteral("PaperClip"));
    ASSERT_FALSE(clip.isNull());
    EXPECT_EQ(model.headerData(14, Qt::Horizontal, Qt::DecorationRole).value<QImage>(), clip);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DecorationRole).value<QImage>(),
        Bundle::imageNamed(QStringLiteral("16x16_Encrypt")));
    EXPECT_FALSE(Bundle::imageNamed(QStringLiteral("16x16_Encrypt")).isNull());
    int withFile = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        const bool isTheRecord = model.index(row, 3).data().toString() == title;
        const QVariant cell = model.index(row, 14).data(Qt::DecorationRole);
        EXPECT_EQ(cell.isValid(), isTheRecord) << row;
        if (isTheRecord) {
            ++withFile;
            EXPECT_EQ(cell.value<QImage>(), clip);
            EXPECT_EQ(model.index(row, 14).data(Qt::ToolTipRole).toString(), QStringLiteral("scan.pdf"));
        }
    }
    EXPECT_EQ(withFile, 1);
}

TEST_F(ViewCommandsFixture, TheSearchRecountsThePopUps)
{
    const auto personal = [this] {
        QComboBox& popup = *widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup"));
        return popup.itemText(popup.findText(QStringLiteral("Personal"), Qt::MatchStartsWith));
    };
    EXPECT_EQ(personal(), QStringLiteral("Personal (3)"));
    widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->setText(QStringLiteral("insurance"));
    EXPECT_EQ(personal(), QStringLiteral("Personal (2)"));
    EXPECT_EQ(controller->recordListModel()->rowCount(), 2);
}

// --- Screens and windows ---

struct ViewPanelCase {
    const char* name;
    void (*command)(TKController&);
    int row;
    ScreenFactory::Screen screen;
};

class Panels : public ViewCommandsFixture, public ::testing::WithParamInterface<ViewPanelCase> { };

TEST_P(Panels, ShowTheScreenAndSelectItsRow)
{
    const ViewPanelCase& testCase = GetParam();
    testCase.command(*controller);
    EXPECT_EQ(controller->selectedRow(), testCase.row);
    EXPECT_EQ(controller->leftPaneViewController()->selectedRow(), testCase.row);
    QWidget* screen = controller->screenFactory().screen(testCase.screen);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(widgetNamed<QStackedWidget>(window, "_contentBox")->currentWidget(), screen);
}

INSTANTIATE_TEST_SUITE_P(ViewCommands, Panels,
    ::testing::Values(
        ViewPanelCase{"Options", [](TKController& c) { c.displayOptionsPanel(); }, 4, ScreenFactory::Screen::Settings},
        ViewPanelCase{
            "UserAccount", [](TKController& c) { c.displayUserAccount(); }, 4, ScreenFactory::Screen::Settings},
        ViewPanelCase{
            "Categories", [](TKController& c) { c.displayEditCategoryPanel(); }, 5, ScreenFactory::Screen::Categories},
        ViewPanelCase{"Types", [](TKController& c) { c.displayEditTypesPanel(); }, 6, ScreenFactory::Screen::Types},
        ViewPanelCase{"EditTypes", [](TKController& c) { c.editTypes(); }, 6, ScreenFactory::Screen::Types}),
    [](const ::testing::TestParamInfo<ViewPanelCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(ViewCommandsFixture, TheAccountEntryIsSelectedHalfASecondLater)
{
    QList<int> asked;
    ScreenFactory::Callbacks callbacks;
    callbacks.selectSettingsAtIndex = [&asked](QWidget&, int index) { asked << index; };
    controller->screenFactory().install(
        ScreenFactory::Screen::Settings, [] { return new QWidget(); }, callbacks);
    controller->displayUserAccount();
    EXPECT_TRUE(asked.isEmpty());
    clock.advance(499);
    EXPECT_TRUE(asked.isEmpty());
    clock.advance(1);
    EXPECT_EQ(asked, QList<int>{2});
}

TEST_F(ViewCommandsFixture, TheEventLogWindowIsShown)
{
    bool shown = false;
    soon([this, &shown] {
        shown = eventLog->window() != nullptr && eventLog->window()->isVisible();
        eventLog->okAction();
    });
    controller->eventLogger();
    EXPECT_TRUE(shown);
}

TEST_F(ViewCommandsFixture, TheUsersEditorRunsOnlyOnceInstalled)
{
    const qsizetype passwordPanels = countOfStep(QStringLiteral("initializePasswordPanel"));
    controller->displayEditUsersPanel(QStringLiteral("Edit Users"), 218);
    {
        FakeCategoryEditWindow editor;
        controller->displayEditUsersPanel(QStringLiteral("Edit Users"), 218);
        EXPECT_EQ(editor.asked, (QList<QPair<QString, int>>{{QStringLiteral("Edit Users"), 218}}));
    }
    EXPECT_EQ(countOfStep(QStringLiteral("initializePasswordPanel")), passwordPanels + 2);
}

// The type sheet as the editors install it: answers with the type chosen, or cancels.
class FakeTypeSheet : public InstalledFake<OlderRecordEditor> {
public:
    FakeTypeSheet()
        : InstalledFake(LaterCommands::olderRecordEditor())
    {
    }
    std::optional<QVariantMap> runCustomSettingsPanelForWindow(QWidget* parent, const QVariantMap& info) override
    {
        runs << qMakePair(parent, info);
        return answer;
    }
    void setCustomizing(bool flag) override { customizing = flag; }
    void setShouldHideControls(bool flag) override { hideControls = flag; }
    std::optional<QVariantMap> answer;
    QList<QPair<QWidget*, QVariantMap>> runs;
    std::optional<bool> customizing;
    std::optional<bool> hideControls;
};

struct AddTypeCase {
    const char* name;
    const char* answered; // none: Cancel
    bool added;
    bool alert;
};

class AddTypes : public ViewCommandsFixture, public ::testing::WithParamInterface<AddTypeCase> {
public:
    static QStringList titles(const QList<QAction*>& items)
    {
        QStringList result;
        for (const QAction* item : items)
            result << item->text();
        return result;
    }
    QMenu& contextualTypeMenu()
    {
        QMenu* menu = controller->mItemContextualMenu();
        for (QAction* item : menu->actions()) {
            if (item->menu() != nullptr && item->text() == QStringLiteral("Type"))
                return *item->menu();
        }
        ADD_FAILURE() << "no Type submenu";
        return *menu;
    }
};

TEST_P(AddTypes, AddsANewTypeOnly)
{
    const AddTypeCase& testCase = GetParam();
    controller->createItemContextualMenu();
    FakeTypeSheet sheet;
    if (testCase.answered != nullptr) {
        QString name = QString::fromUtf8(testCase.answered);
        if (name == QStringLiteral("existing"))
            name = facade().typeNameWithUID(GuiFixture::kInsuranceUID);
        sheet.answer = QVariantMap{{kItemName, name}, {kItemIconID, 3}};
    }
    const qsizetype types = facade().types().size();
    controller->addTypes();
    ASSERT_EQ(sheet.runs.size(), 1);
    EXPECT_EQ(sheet.runs.first().first, nullptr);
    EXPECT_TRUE(sheet.runs.first().second.isEmpty());
    EXPECT_EQ(sheet.customizing, std::optional<bool>(false));
    EXPECT_EQ(sheet.hideControls, std::optional<bool>(false));
    EXPECT_EQ(facade().types().size(), types + (testCase.added ? 1 : 0));
    const QString added = QStringLiteral("Passports");
    EXPECT_EQ(titles(contextualTypeMenu().actions()).contains(added), testCase.added);
    EXPECT_EQ(widgetNamed<QComboBox>(window, QStringLiteral("mTypesPopup"))->findText(added, Qt::MatchStartsWith) >= 0,
        testCase.added);
    ASSERT_EQ(alerts.alerts().size(), testCase.alert ? 1 : 0);
    if (testCase.alert) {
        EXPECT_EQ(alerts.alerts().first().title, QStringLiteral("Tessarin Dadi"));
        EXPECT_EQ(alerts.alerts().first().message, QStringLiteral("Could not replace item."));
        EXPECT_EQ(alerts.alerts().first().defaultButton, QStringLiteral("OK"));
    }
}

INSTANTIATE_TEST_SUITE_P(ViewCommands, AddTypes,
    ::testing::Values(AddTypeCase{"NewName", "Passports", true, false},
        AddTypeCase{"ExistingName", "existing", false, true}, AddTypeCase{"Cancel", nullptr, false, false}),
    [](const ::testing::TestParamInfo<AddTypeCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(ViewCommandsFixture, WithoutTheEditorsANewTypeIsCancelled)
{
    const qsizetype types = facade().types().size();
    controller->addTypes();
    EXPECT_EQ(facade().types().size(), types);
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

} // namespace
