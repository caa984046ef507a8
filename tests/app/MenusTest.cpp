// The main menu's items follow the selection and the clipboard; the Edit menu's copy items follow the selected
// record; the contextual menu ticks the record's type and category and changes them for the selected records.
#include "MenusFixture.h"

#include "app/MenuItemTags.h"
#include "platform/NotificationCenter.h"
#include "platform/SiteAddresses.h"
#include "platform/SystemDefaults.h"
#include "support/WidgetNamed.h"
#include "widgets/ApplicationActivity.h"
#include "widgets/MenuValidator.h"
#include "widgets/TSNUtility.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <ostream>

namespace {

namespace A = MenuActions;

struct ValidationCase {
    const char* name;
    std::function<void(MenusFixture&)> arrange;
    QList<QPair<QString, bool>> expected; // action -> enabled
};

class MenuValidationTest : public MenusFixture, public ::testing::WithParamInterface<ValidationCase> { };

TEST_P(MenuValidationTest, EnablesExactlyWhatMayRun)
{
    GetParam().arrange(*this);
    for (const auto& [action, enabled] : GetParam().expected)
        EXPECT_EQ(valid(action), enabled) << action.toStdString();
}

const QString kQRFText = QStringLiteral("Tessarin qRF File -v3.0\nrecords");

INSTANTIATE_TEST_SUITE_P(Cases, MenuValidationTest,
    ::testing::Values(ValidationCase{"ListThreeRows",
                          [](MenusFixture& f) {
                              f.selectListRows({0, 2, 4});
                          },
                          {{A::kCut, true}, {A::kCopy, true}, {A::kDelete, true}, {A::kDuplicate, false},
                              {A::kCustomizeFields, false}, {A::kWebLogin, false}, {A::kEmailSingleRecord, false},
                              {A::kEditItem, false}}},
        // One row: the single-record e-mail may run.
        ValidationCase{"ListOneRow", [](MenusFixture& f) { f.selectListRows({1}); },
            {{A::kCut, true}, {A::kDuplicate, true}, {A::kCustomizeFields, true}, {A::kEmailSingleRecord, true}}},
        ValidationCase{"ColumnNothingSelected", [](MenusFixture&) {},
            {{A::kCut, false}, {A::kCopy, false}, {A::kDelete, false}, {A::kDuplicate, false}}},
        ValidationCase{"ColumnOneRecord", [](MenusFixture& f) { f.selectColumnRecord(QStringLiteral("Bank portal")); },
            {{A::kCut, true}, {A::kDelete, true}, {A::kDuplicate, true}, {A::kCustomizeFields, true},
                {A::kPrintRecord, true}}},
        ValidationCase{"TreeHeading",
            [](MenusFixture& f) {
                f.showTree();
                f.select(*widgetNamed<QTreeView>(f.window, "mTreeViewOutlineView"), {f.tree.index(0, 0)});
            },
            {{A::kDuplicate, false}, {A::kDelete, false}, {A::kCustomizeFields, false}}},
        ValidationCase{"TreeRecordRow",
            [](MenusFixture& f) {
                f.showTree();
                f.select(*widgetNamed<QTreeView>(f.window, "mTreeViewOutlineView"),
                    {f.tree.index(0, 0, f.tree.index(0, 0))});
            },
            {{A::kDuplicate, true}, {A::kDelete, true}, {A::kCustomizeFields, true}}},
        ValidationCase{
            "PasteQRF", [](MenusFixture& f) { f.pasteboard.otherProgramCopied(kQRFText); }, {{A::kPaste, true}}},
        ValidationCase{"PasteQRFAfterABlank",
            [](MenusFixture& f) { f.pasteboard.otherProgramCopied(QStringLiteral(" ") + kQRFText); },
            {{A::kPaste, false}}},
        ValidationCase{"PasteOtherText",
            [](MenusFixture& f) { f.pasteboard.otherProgramCopied(QStringLiteral("hello")); }, {{A::kPaste, false}}},
        ValidationCase{"PasteNothing", [](MenusFixture& f) { f.pasteboard.imageCopied(); }, {{A::kPaste, false}}},
        ValidationCase{"PrintOutsideTheRecordsRow",
            [](MenusFixture& f) {
                f.selectColumnRecord(QStringLiteral("Bank portal"));
                f.controller->leftPaneRow = 2;
            },
            {{A::kPrintRecord, false}}}),
    [](const ::testing::TestParamInfo<ValidationCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(MenusFixture, BehindTheLockPanelEveryItemIsOff)
{
    selectColumnRecord(QStringLiteral("Bank portal"));
    window->hide();
    QList<QAction*> items = controller->mItemContextualMenu()->actions();
    for (QMenu* menu : window->mainMenus())
        items << menu->actions();
    for (QAction* item : items) {
        if (!item->isSeparator()) {
            EXPECT_FALSE(controller->validateMenuItem(*item)) << item->text().toStdString();
        }
    }
}

// The README names menu items as "Title…" (Some menu): each is an item of that menu a person can see.
TEST_F(MenusFixture, EveryItemTheReadmeNamesIsShownInItsMenu)
{
    QFile readme(QString::fromUtf8(TD_README_PATH));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(readme.readAll());
    const QRegularExpression named(QStringLiteral("\"([^\"\\n]+)\"\\**\\s+\\((\\w+) menu\\)"));
    int checked = 0;
    for (const QRegularExpressionMatch& match : named.globalMatch(text)) {
        const QString item = match.captured(1);
        const QString menuTitle = match.captured(2);
        SCOPED_TRACE((item + QStringLiteral(" in the ") + menuTitle + QStringLiteral(" menu")).toStdString());
        QMenu* menu = nullptr;
        for (QMenu* each : window->mainMenus()) {
            if (each->title().remove(QLatin1Char('&')) == menuTitle)
                menu = each;
        }
        ASSERT_NE(menu, nullptr) << "no such menu";
        const QList<QAction*> actions = menu->actions();
        const bool shown = std::any_of(actions.begin(), actions.end(),
            [&item](const QAction* action) { return action->text() == item && action->isVisible(); });
        EXPECT_TRUE(shown) << "the menu does not show the item";
        ++checked;
    }
    EXPECT_GT(checked, 0) << "the README names no menu item the way this test reads";
}

TEST_F(MenusFixture, ClearClipboardIsOnOnlyWhileOurTextIsThere)
{
    QAction& clear = tagged(205);
    pasteboard.otherProgramCopied(QStringLiteral("secret"));
    controller->checkClipBoard();
    EXPECT_TRUE(controller->validateMenuItem(clear));
    pasteboard.otherProgramCopied(QStringLiteral("something else"));
    EXPECT_FALSE(controller->validateMenuItem(clear));
}

TEST_F(MenusFixture, TheMaskAllItemIsTitledByTheSwitch)
{
    QAction& maskAll = tagged(MenuItemTags::kMaskAllMenuItemTag);
    const bool before = TSNUtility::universallyMasked();
    for (const bool masked : {true, false}) {
        TSNUtility::setUniversallyMasked(masked);
        EXPECT_TRUE(controller->validateMenuItem(maskAll));
        EXPECT_EQ(maskAll.text(), masked ? QStringLiteral("Unmask") : QStringLiteral("Mask"));
    }
    TSNUtility::setUniversallyMasked(before);
}

TEST_F(MenusFixture, ARemovedActionStaysOff)
{
    selectColumnRecord(QStringLiteral("Office wiki"));
    controller->validateUIControls();
    for (QAction* item :
        {&tagged(MenuItemTags::kCheckForUpdatesMenuItemTag), &tagged(MenuItemTags::kSaveRecordMenuItemTag)}) {
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
        EXPECT_FALSE(controller->menuValidator().isValid(*item));
    }
}

TEST_F(MenusFixture, UpdateCheckIsOfferedOnlyWithADocumentAddress)
{
    const QLatin1String key(SiteAddresses::kUpdateDocumentKey);
    QAction& update = tagged(MenuItemTags::kCheckForUpdatesMenuItemTag);
    controller->setIconToMenuItems();
    EXPECT_FALSE(update.isVisible());
    EXPECT_FALSE(controller->menuValidator().isValid(update));

    ASSERT_TRUE(SystemDefaults::setValue(key, QStringLiteral("https://127.0.0.1:9/version.json")));
    controller->setIconToMenuItems();
    EXPECT_TRUE(update.isVisible());
    EXPECT_TRUE(controller->menuValidator().isValid(update));
    (void)SystemDefaults::setValue(key, QVariant());
}

TEST_F(MenusFixture, NewRecordItemStartsANewRecord)
{
    QAction& item = tagged(MenuItemTags::kNewRecordMenuItemTag);
    ASSERT_TRUE(controller->menuValidator().isValid(item));
    const qsizetype before = countOfStep(QStringLiteral("updateSaveRecordItem"));
    controller->performMenuAction(item);
    EXPECT_GT(countOfStep(QStringLiteral("updateSaveRecordItem")), before);
}

TEST_F(MenusFixture, CtrlXWithNothingSelectedDoesNothing)
{
    pasteboard.otherProgramCopied(QStringLiteral("kept"));
    const std::int32_t count = pasteboard.changeCount();
    const qsizetype records = facade().mItems().size();
    window->activateWindow();
    widgetNamed<QListView>(window, "mColumnViewDescriptionTable")->setFocus();
    QTest::keyClick(widgetNamed<QListView>(window, "mColumnViewDescriptionTable"), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(pasteboard.changeCount(), count);
    EXPECT_EQ(pasteboard.string(), QStringLiteral("kept"));
    EXPECT_TRUE(exchange.exports.isEmpty());
    EXPECT_EQ(facade().mItems().size(), records);
    EXPECT_FALSE(tagged(MenuItemTags::kCutMenuItemTag).isEnabled());
}

TEST_F(MenusFixture, CtrlXCutsTheSelectedRecord)
{
    selectColumnRecord(QStringLiteral("Office wiki"));
    const qsizetype records = facade().mItems().size();
    window->activateWindow();
    widgetNamed<QListView>(window, "mColumnViewDescriptionTable")->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(widgetNamed<QListView>(window, "mColumnViewDescriptionTable"), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(exchange.exports.size(), 1);
    EXPECT_EQ(facade().mItems().size(), records - 1);
}

// Alt with a menu's underlined letter opens that menu wherever the focus is, the search field included, and
// types nothing there.
TEST_F(MenusFixture, AltWithItsLetterOpensEachTopLevelMenu)
{
    const QList<QPair<QMenu*, Qt::Key>> menus{{widgetNamed<QMenu>(window, "mFileMenu"), Qt::Key_F},
        {widgetNamed<QMenu>(window, "mEditMenu"), Qt::Key_E}, {widgetNamed<QMenu>(window, "mItemMenu"), Qt::Key_I},
        {widgetNamed<QMenu>(window, "viewMenu"), Qt::Key_V}, {widgetNamed<QMenu>(window, "mHelpMenu"), Qt::Key_H}};
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    for (const auto& [menu, letter] : menus) {
        SCOPED_TRACE(menu->objectName().toStdString());
        widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->setFocus();
        QTest::keyClick(widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField")), letter, Qt::AltModifier);
        EXPECT_TRUE(menu->isVisible()) << "Alt+letter does not open the menu";
        EXPECT_TRUE(widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->text().isEmpty())
            << "the letter was typed into the search field";
        menu->close();
        window->activateWindow();
    }
}

// --- The Edit menu's copy items ---

TEST_F(MenusFixture, CopyItemsFollowTheSelectedRecord)
{
    setField(QStringLiteral("Bank portal"), 3, QString());
    setField(QStringLiteral("Bank portal"), kFieldCount - 1, QStringLiteral("2024-03-05 10:00:00 +0100"));
    selectColumnRecord(QStringLiteral("Bank portal"));
    controller->validateUIControls();
    QAction& field1 = tagged(MenuItemTags::kCopyField1MenuItemTag);
    EXPECT_TRUE(field1.isEnabled());
    QVariantMap type;
    ASSERT_EQ(facade().propertiesForType(facade()
                                             .mItems()
                                             .value(int(itemIndexOf(QStringLiteral("Bank portal"))))
                                             .toMap()
                                             .value(kRecordTypeUID)
                                             .toString(),
                  &type),
        FacadeResult::Success);
    EXPECT_EQ(field1.text(), QStringLiteral("Copy ") + type.value(fieldKey(0)).toMap().value(kFieldName).toString());
    const QVariantMap record = facade().mItems().value(int(itemIndexOf(QStringLiteral("Bank portal")))).toMap();
    // An empty field (Field 4 emptied above, and every field the record never filled) is off but keeps its label,
    // as the record's rows show it.
    int emptyFields = 0;
    for (int field = 1; field < kFieldCount - 1; ++field) {
        if (!record.value(fieldKey(field)).toString().isEmpty())
            continue;
        ++emptyFields;
        QAction& item = tagged(MenuItemTags::kCopyField1MenuItemTag + field);
        SCOPED_TRACE(fieldKey(field).toStdString());
        EXPECT_FALSE(item.isEnabled());
        EXPECT_EQ(
            item.text(), QStringLiteral("Copy ") + type.value(fieldKey(field)).toMap().value(kFieldName).toString());
    }
    EXPECT_GT(emptyFields, 1);
    // The modification date goes by the label the record window shows for it.
    EXPECT_TRUE(tagged(MenuItemTags::kCopyField10MenuItemTag).isEnabled());
    EXPECT_EQ(tagged(MenuItemTags::kCopyField10MenuItemTag).text(), QStringLiteral("Copy Date Mod"));
    // The category is no field of the record: no item copies it.
    const QString category = facade().categoryNameWithUID(record.value(kRecordCategoryUID).toString());
    ASSERT_FALSE(category.isEmpty());
    EXPECT_EQ(window->menuItemWithTag(206), nullptr);
    QStringList copyItems;
    for (const QAction* item : widgetNamed<QMenu>(window, QStringLiteral("mEditMenu"))->actions()) {
        if (item->text().startsWith(QStringLiteral("Copy ")))
            copyItems << item->text();
    }
    EXPECT_FALSE(copyItems.contains(QStringLiteral("Copy ") + category)) << copyItems.join(u',').toStdString();
}

TEST_F(MenusFixture, LabelsOfTheRecordOverTheTypes)
{
    // The fixture's record with labels of its own.
    QString title;
    for (const QVariant& entry : facade().mItems()) {
        if (entry.toMap().contains(kRecordCustomFields))
            title = entry.toMap().value(fieldKey(0)).toString();
    }
    ASSERT_FALSE(title.isEmpty());
    setField(title, 0, title); // keeps the title
    selectColumnRecord(title);
    controller->validateUIControls();
    const QVariantMap record = facade().mItems().value(int(itemIndexOf(title))).toMap();
    const QVariantMap custom = record.value(kRecordCustomFields).toMap();
    for (int field = 0; field < 9; ++field) {
        if (record.value(fieldKey(field)).toString().isEmpty() || !custom.contains(fieldKey(field)))
            continue;
        EXPECT_EQ(tagged(MenuItemTags::kCopyField1MenuItemTag + field).text(),
            QStringLiteral("Copy ") + custom.value(fieldKey(field)).toMap().value(kFieldName).toString());
    }
}

TEST_F(MenusFixture, WithoutASelectionTheCopyItemsAreOff)
{
    controller->validateUIControls();
    EXPECT_FALSE(tagged(MenuItemTags::kCopyField10MenuItemTag).isEnabled());
    EXPECT_EQ(window->menuItemWithTag(206), nullptr);
    EXPECT_FALSE(tagged(MenuItemTags::kCopyNotesMenuItemTag).isEnabled());
}

// --- The contextual menu ---

TEST_F(MenusFixture, ContextualMenuIsTaggedInOrderWithTheSeparatorAtFour)
{
    const QList<QAction*> items = controller->mItemContextualMenu()->actions();
    ASSERT_EQ(items.size(), 15);
    EXPECT_TRUE(items.at(4)->isSeparator());
    int tag = MenuItemTags::kContextEditTag;
    for (int i = 0; i < items.size(); ++i) {
        if (i == 4)
            continue;
        EXPECT_EQ(MenuValidator::tag(*items.at(i)), tag++) << i;
    }
    EXPECT_EQ(tag, MenuItemTags::kContextLastTag + 1);
}

QStringList tickedTitles(const QMenu& menu)
{
    QStringList titles;
    for (const QAction* item : menu.actions()) {
        if (item->isChecked())
            titles << item->text();
    }
    return titles;
}

QMenu& submenuWithTag(QMenu& menu, int tag)
{
    for (QMenu* submenu : menu.findChildren<QMenu*>()) {
        if (MenuValidator::tag(*submenu->menuAction()) == tag)
            return *submenu;
    }
    return menu;
}

TEST_F(MenusFixture, OpeningOnAnotherRecordMovesBothTicks)
{
    QMenu& types = submenuWithTag(*controller->mItemContextualMenu(), MenuItemTags::kContextTypeTag);
    QMenu& categories = submenuWithTag(*controller->mItemContextualMenu(), MenuItemTags::kContextCategoryTag);
    for (const QString& title : {QStringLiteral("Bank portal"), QStringLiteral("Home insurance")}) {
        selectColumnRecord(title);
        controller->extendMenuForEvent();
        const QVariantMap record = facade().mItems().value(int(itemIndexOf(title))).toMap();
        EXPECT_EQ(tickedTitles(types), QStringList{facade().typeNameWithUID(record.value(kRecordTypeUID).toString())});
        EXPECT_EQ(tickedTitles(categories),
            QStringList{facade().categoryNameWithUID(record.value(kRecordCategoryUID).toString())});
    }
}

TEST_F(MenusFixture, ANewTypeIsListedInTheFacadesOrderTaggedFromZero)
{
    QVariantMap type;
    type.insert(kItemName, QStringLiteral("Aardvark licences"));
    QString uid;
    ASSERT_EQ(facade().addType(type, &uid), FacadeResult::Success);
    controller->initContextualTypeSubMenu();
    QMenu& types = submenuWithTag(*controller->mItemContextualMenu(), MenuItemTags::kContextTypeTag);
    const QVariantList listed = facade().types();
    ASSERT_EQ(types.actions().size(), listed.size());
    for (int i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(types.actions().at(i)->text(), listed.at(i).toMap().value(kItemName).toString());
        EXPECT_EQ(MenuValidator::tag(*types.actions().at(i)), i);
    }
}

TEST_F(MenusFixture, ACategoryAddedElsewhereIsOfferedAndAnOpenMenuStillMovesToTheCategoryItNames)
{
    selectColumnRecord(QStringLiteral("Bank portal"));
    QMenu& categories = submenuWithTag(*controller->mItemContextualMenu(), MenuItemTags::kContextCategoryTag);
    QString uid;
    ASSERT_EQ(facade().addCategory(QStringLiteral("Aardvark club"), &uid), FacadeResult::Success);
    // The pop-up lists only categories that hold records.
    const std::uint32_t travel = itemIndexOf(QStringLiteral("Travel cover"));
    QVariantMap record = facade().mItems().value(int(travel)).toMap();
    record.insert(kRecordCategoryUID, uid);
    ASSERT_EQ(facade().replaceItem(record, travel, false), FacadeResult::Success);
    center.post(QStringLiteral("CategoriesDidUpdated"));
    QStringList offered;
    for (const QAction* item : categories.actions())
        offered << item->text();
    EXPECT_TRUE(offered.contains(QStringLiteral("Aardvark club"))) << offered.join(u',').toStdString();
    bool inPopup = false;
    for (int i = 0; i < widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup"))->count(); ++i)
        inPopup = inPopup
            || widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup"))
                   ->itemText(i)
                   .startsWith(QStringLiteral("Aardvark club"));
    EXPECT_TRUE(inPopup);

    // The menu is open on Personal when another category sorted before it comes in.
    QAction* personal = nullptr;
    for (QAction* item : categories.actions()) {
        if (item->data().toString() == GuiFixture::kPersonalUID)
            personal = item;
    }
    ASSERT_NE(personal, nullptr);
    ASSERT_EQ(facade().addCategory(QStringLiteral("Aaa first"), &uid), FacadeResult::Success);
    personal->trigger();
    const QVariantMap moved = facade().mItems().value(int(itemIndexOf(QStringLiteral("Bank portal")))).toMap();
    EXPECT_EQ(moved.value(kRecordCategoryUID).toString(), GuiFixture::kPersonalUID);
}

TEST_F(MenusFixture, ATypeChangeDropsLabelsOnEverySelectedRowAndACategoryChangeKeepsThem)
{
    // Give two records labels of their own, then change both through the list view.
    for (const QString& title : {QStringLiteral("Bank portal"), QStringLiteral("Mail account")}) {
        const std::uint32_t item = itemIndexOf(title);
        QVariantMap record = facade().mItems().value(int(item)).toMap();
        record.insert(kRecordCustomFields,
            QVariantMap{{fieldKey(0), QVariantMap{{kFieldName, QStringLiteral("Own")}, {kFieldMask, false}}}});
        ASSERT_EQ(facade().replaceItem(record, item, false), FacadeResult::Success);
    }
    showList();
    const TKIndexSet listOrder = *controller->recordBrowser().sortedItemsForListView();
    QList<int> rows;
    for (int row = 0; row < listOrder.count(); ++row) {
        const QString title =
            facade().mItems().value(int(listOrder.indexAtIndex(row))).toMap().value(fieldKey(0)).toString();
        if (title == QStringLiteral("Bank portal") || title == QStringLiteral("Mail account"))
            rows << row;
    }
    selectListRows(rows);
    const QVariantList categories = facade().categories();
    QMenu& categoryMenu = submenuWithTag(*controller->mItemContextualMenu(), MenuItemTags::kContextCategoryTag);
    const int categoryTag = int(categories.size()) - 1;
    categoryMenu.actions().at(categoryTag)->trigger();
    for (const QString& title : {QStringLiteral("Bank portal"), QStringLiteral("Mail account")}) {
        const QVariantMap record = facade().mItems().value(int(itemIndexOf(title))).toMap();
        EXPECT_EQ(record.value(kRecordCategoryUID), categories.at(categoryTag).toMap().value(kItemUID));
        EXPECT_TRUE(record.contains(kRecordCustomFields)) << title.toStdString();
    }
    selectListRows(rows);
    const QVariantList types = facade().types();
    const QVariantMap chosen = types.last().toMap();
    QVariantMap chosenType;
    ASSERT_EQ(facade().propertiesForType(chosen.value(kItemUID).toString(), &chosenType), FacadeResult::Success);
    QMenu& typeMenu = submenuWithTag(*controller->mItemContextualMenu(), MenuItemTags::kContextTypeTag);
    typeMenu.actions().last()->trigger();
    for (const QString& title : {QStringLiteral("Bank portal"), QStringLiteral("Mail account")}) {
        const QVariantMap record = facade().mItems().value(int(itemIndexOf(title))).toMap();
        EXPECT_EQ(record.value(kRecordTypeUID), chosen.value(kItemUID));
        EXPECT_EQ(record.value(kRecordType), chosen.value(kItemName));
        EXPECT_EQ(record.value(kItemIconID).toInt(), chosenType.value(kItemIconID).toInt());
        EXPECT_FALSE(record.contains(kRecordCustomFields)) << title.toStdString();
    }
}

// A right click opens the record menu on a record view's selected record (on the outline, the record row clicked,
// which it selects) and the toolbar's menu on the toolbar, each where the pointer is; elsewhere nothing opens.
struct RightClickCase {
    const char* name;
    std::function<void(MenusFixture&)> arrange;
    const char* part; // the objectName of the view (its viewport is clicked) or of the toolbar
    std::function<QPoint(MenusFixture&)> point; // in the part clicked
    enum Menu { kNoMenu, kRecordMenu, kToolbarMenu } menu;
    const char* treeRecordSelected; // the outline's record chosen after the click; none to leave it unchecked
};

void PrintTo(const RightClickCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class RightClickTest : public MenusFixture, public ::testing::WithParamInterface<RightClickCase> {
public:
    static QPoint nearTopLeft(MenusFixture&) { return QPoint(6, 4); }
    static QPoint onTreeRow(MenusFixture& f, const QModelIndex& row)
    {
        QTreeView& outline = *widgetNamed<QTreeView>(f.window, "mTreeViewOutlineView");
        outline.expandAll();
        return outline.visualRect(row).center();
    }
};

TEST_P(RightClickTest, OpensTheMenuOfWhatWasClickedWhereItWasClicked)
{
    const RightClickCase& testCase = GetParam();
    testCase.arrange(*this);
    QWidget* part = widgetNamed<QWidget>(window, QString::fromLatin1(testCase.part));
    if (auto* view = qobject_cast<QAbstractItemView*>(part))
        part = view->viewport();
    QMenu& toolbarMenu = controller->toolbarContextMenu();
    const QPoint point = testCase.point(*this);
    const QPoint global = part->mapToGlobal(point);
    QContextMenuEvent click(QContextMenuEvent::Mouse, point, global);
    QApplication::sendEvent(part, &click);
    QMenu* recordMenu = controller->mItemContextualMenu();
    QMenu* opened = testCase.menu == RightClickCase::kRecordMenu ? recordMenu
        : testCase.menu == RightClickCase::kToolbarMenu          ? &toolbarMenu
                                                                 : nullptr;
    for (QMenu* menu : {recordMenu, &toolbarMenu}) {
        EXPECT_EQ(menu->isVisible(), menu == opened) << menu->objectName().toStdString();
        if (menu == opened) {
            EXPECT_EQ(menu->pos(), global);
        }
        menu->hide();
    }
    if (testCase.treeRecordSelected != nullptr) {
        EXPECT_EQ(window->selectedTreeItem(),
            std::optional<std::uint32_t>(itemIndexOf(QString::fromLatin1(testCase.treeRecordSelected))));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RightClickTest,
    ::testing::Values(
        RightClickCase{"RecordListWithARecord",
            [](MenusFixture& f) { f.selectColumnRecord(QStringLiteral("Bank portal")); }, "mColumnViewDescriptionTable",
            RightClickTest::nearTopLeft, RightClickCase::kRecordMenu, nullptr},
        RightClickCase{"RecordListWithNone", [](MenusFixture&) {}, "mColumnViewDescriptionTable",
            RightClickTest::nearTopLeft, RightClickCase::kNoMenu, nullptr},
        // The list view's rows start under its header: the menu opens at the point in its rows' area.
        RightClickCase{"ListViewWithARow", [](MenusFixture& f) { f.selectListRows({1}); }, "mListViewTypesTable",
            RightClickTest::nearTopLeft, RightClickCase::kRecordMenu, nullptr},
        RightClickCase{"OutlineRecordRow", [](MenusFixture& f) { f.showTree(); }, "mTreeViewOutlineView",
            [](MenusFixture& f) { return RightClickTest::onTreeRow(f, f.tree.index(1, 0, f.tree.index(0, 0))); },
            RightClickCase::kRecordMenu, "Home insurance"},
        RightClickCase{"OutlineHeading", [](MenusFixture& f) { f.showTree(); }, "mTreeViewOutlineView",
            [](MenusFixture& f) { return RightClickTest::onTreeRow(f, f.tree.index(0, 0)); }, RightClickCase::kNoMenu,
            nullptr},
        RightClickCase{"Toolbar", [](MenusFixture&) {}, "mainToolbar", RightClickTest::nearTopLeft,
            RightClickCase::kToolbarMenu, nullptr}),
    [](const ::testing::TestParamInfo<RightClickCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
