// Every item a person can choose: whether it is on in each state of the window, as the menu shows it after
// validation, and that choosing it reaches its command.
#include "LaterCommandFakes.h"
#include "MenusFixture.h"

#include "app/MenuItemTags.h"
#include "platform/AlertPresenter.h"
#include "support/FakeFilePanels.h"
#include "support/PdfPrintService.h"
#include "support/WidgetNamed.h"
#include "widgets/TSNRecordListCellView.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QTest>

#include <functional>

namespace {

namespace A = MenuActions;
namespace T = MenuItemTags;

// The main menus' item with the command.
QAction& menuItemNamed(MenusFixture& f, const QString& action)
{
    for (QMenu* menu : f.window->mainMenus()) {
        QList<QAction*> items = menu->actions();
        for (QMenu* submenu : menu->findChildren<QMenu*>())
            items << submenu->actions();
        for (QAction* item : items) {
            if (MenuValidator::action(*item) == action)
                return *item;
        }
    }
    ADD_FAILURE() << "no item " << action.toStdString();
    return f.tagged(T::kLockMenuItemTag);
}

using Arrange = std::function<void(MenusFixture&)>;
using Locate = std::function<QAction&(MenusFixture&)>;

Locate byTag(int tag)
{
    return [tag](MenusFixture& f) -> QAction& { return f.tagged(tag); };
}
Locate inContext(const QString& action)
{
    return [action](MenusFixture& f) -> QAction& { return f.contextual(action); };
}
Locate inMenus(const QString& action)
{
    return [action](MenusFixture& f) -> QAction& { return menuItemNamed(f, action); };
}

// The states of the window the items are tried in.
void nothingSelected(MenusFixture&) { }
void oneWebLogin(MenusFixture& f)
{
    f.selectColumnRecord(QStringLiteral("Bank portal"));
}
void oneOtherRecord(MenusFixture& f)
{
    f.selectColumnRecord(QStringLiteral("Car insurance"));
}
void threeListRows(MenusFixture& f)
{
    f.selectListRows({0, 2, 4});
}
// Selection mode with two records ticked, none selected in the list.
void twoTicked(MenusFixture& f)
{
    f.controller->setEditingRecordsList(true);
    const TKIndexSet shown = *f.controller->recordBrowser().itemsForDiscriptionTable(false);
    for (const QString& title : {QStringLiteral("Bank portal"), QStringLiteral("Office wiki")}) {
        QVariantMap record;
        ASSERT_EQ(f.facade().propertiesofItem(f.itemIndexOf(title), &record), FacadeResult::Success);
        TSNRecordListCellView cell;
        cell.setRecordDictionary(record, int(shown.indeces().indexOf(f.itemIndexOf(title))));
        f.controller->recordListCellView(&cell, true);
    }
    ASSERT_EQ(f.controller->recordBrowser().tickedRecords().size(), 2);
}
void locked(MenusFixture& f)
{
    f.selectColumnRecord(QStringLiteral("Bank portal"));
    f.window->hide();
}
void settingsShown(MenusFixture& f)
{
    f.selectColumnRecord(QStringLiteral("Bank portal"));
    f.controller->leftPaneRow = 4;
}
void treeRecordRow(MenusFixture& f)
{
    f.showTree();
    f.select(*widgetNamed<QTreeView>(f.window, "mTreeViewOutlineView"), {f.tree.index(0, 0, f.tree.index(0, 0))});
}

struct EnabledCase {
    const char* name;
    Arrange arrange;
    Locate item;
    bool enabled;
};

class MenuTableTest : public MenusFixture, public ::testing::WithParamInterface<EnabledCase> { };

TEST_P(MenuTableTest, TheItemIsOnExactlyWhenItMayRun)
{
    GetParam().arrange(*this);
    EXPECT_EQ(enabled(GetParam().item(*this)), GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P(States, MenuTableTest,
    ::testing::Values(EnabledCase{"AutoFill_WebLogin", oneWebLogin, byTag(305), true},
        EnabledCase{"AutoFill_OtherType", oneOtherRecord, byTag(305), false},
        EnabledCase{"AutoFill_NoneSelected", nothingSelected, byTag(305), false},
        EnabledCase{"AutoFill_Locked", locked, byTag(305), false},
        EnabledCase{"ContextAutoFill_WebLogin", oneWebLogin, inContext(A::kWebLogin), true},
        EnabledCase{"ContextAutoFill_ListRows", threeListRows, inContext(A::kWebLogin), false},
        EnabledCase{"PrintRecord_OneRecord", oneOtherRecord, byTag(306), true},
        EnabledCase{"PrintRecord_TwoTicked", twoTicked, byTag(306), true},
        EnabledCase{"PrintRecord_NoneSelected", nothingSelected, byTag(306), false},
        EnabledCase{"PrintRecord_SettingsShown", settingsShown, byTag(306), false},
        EnabledCase{"PrintRecord_Locked", locked, byTag(306), false},
        EnabledCase{"ContextPrint_OneRecord", oneWebLogin, inContext(A::kPrintRecord), true},
        EnabledCase{"ContextPrint_TwoTicked", twoTicked, inContext(A::kPrintRecord), true},
        EnabledCase{"ContextPrint_NoneSelected", nothingSelected, inContext(A::kPrintRecord), false},
        EnabledCase{"EditUsers_NoneSelected", nothingSelected, byTag(T::kEditUsersMenuItemTag), true},
        EnabledCase{"EditUsers_Locked", locked, byTag(T::kEditUsersMenuItemTag), false},
        EnabledCase{"Find_ListRows", threeListRows, byTag(T::kFindMenuItemTag), true},
        EnabledCase{"EventLog_NoneSelected", nothingSelected, inMenus(A::kEventLogger), true},
        EnabledCase{"EventLog_Locked", locked, inMenus(A::kEventLogger), false},
        EnabledCase{"BackUp_NoneSelected", nothingSelected, byTag(T::kBackupMenuItemTag), true},
        EnabledCase{"BackUp_TreeRecord", treeRecordRow, byTag(T::kBackupMenuItemTag), true},
        EnabledCase{"BackUp_Locked", locked, byTag(T::kBackupMenuItemTag), false},
        EnabledCase{"FileSync_TreeRecord", treeRecordRow, byTag(T::kDatasyncMenuItemTag), true},
        EnabledCase{"FileSync_Locked", locked, byTag(T::kDatasyncMenuItemTag), false},
        EnabledCase{"Sync_NoneSelected", nothingSelected, byTag(T::kSyncMenuItemTag), true},
        EnabledCase{"Sync_Locked", locked, byTag(T::kSyncMenuItemTag), false},
        EnabledCase{"DeleteRecord_ListRows", threeListRows, byTag(T::kDeleteRecordMenuItemTag), true},
        EnabledCase{"DeleteRecord_NoneSelected", nothingSelected, byTag(T::kDeleteRecordMenuItemTag), false},
        EnabledCase{"DeleteRecord_TreeRecord", treeRecordRow, byTag(T::kDeleteRecordMenuItemTag), true},
        EnabledCase{"DuplicateRecord_ListRows", threeListRows, byTag(303), false},
        EnabledCase{"DuplicateRecord_OneRecord", oneOtherRecord, byTag(303), true},
        EnabledCase{"EmailRecords_NoneSelected", nothingSelected, byTag(T::kEmailMenuItemTag), true},
        EnabledCase{"EmailRecords_Locked", locked, byTag(T::kEmailMenuItemTag), false},
        EnabledCase{"ContextEmailOne_OneRecord", oneOtherRecord, inContext(A::kEmailSingleRecord), true},
        EnabledCase{"ContextEmailOne_ListRows", threeListRows, inContext(A::kEmailSingleRecord), false}),
    [](const ::testing::TestParamInfo<EnabledCase>& testCase) { return std::string(testCase.param.name); });

// --- Choosing an item reaches its command ---

struct ReachCase {
    const char* name;
    Arrange arrange;
    Locate item;
    const char* step; // the step the command reports
};

class MenuItemReachTest : public MenusFixture, public ::testing::WithParamInterface<ReachCase> {
protected:
    MenuItemReachTest()
    {
        mailRelay.configured = false;
        // A sheet that comes up modally (the file-sync sheet) is closed again at once.
        onModalWindow = [](QWidget* modal) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        };
    }

    FakeFilePanels panels; // every save panel is cancelled
    FakeCategoryEditWindow usersEditor;
    // Whatever relay an earlier test left installed, the mail commands stop at the not-configured alert instead of
    // opening their panel and waiting for a person.
    FakeMailRelay mailRelay;
};

TEST_P(MenuItemReachTest, ChoosingTheItemRunsItsCommand)
{
    PdfPrintService printer(homePath(QStringLiteral("printed.pdf")));
    GetParam().arrange(*this);
    QAction& item = GetParam().item(*this);
    ASSERT_TRUE(enabled(item));
    const qsizetype before = countOfStep(QString::fromUtf8(GetParam().step));
    item.trigger();
    EXPECT_EQ(countOfStep(QString::fromUtf8(GetParam().step)), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Items, MenuItemReachTest,
    ::testing::Values(ReachCase{"AutoFill", oneWebLogin, byTag(305), "webLogin"},
        ReachCase{"ContextAutoFill", oneWebLogin, inContext(A::kWebLogin), "webLogin"},
        ReachCase{"PrintRecord", oneOtherRecord, byTag(306), "printRecord"},
        ReachCase{"ContextPrint", twoTicked, inContext(A::kPrintRecord), "printRecord"},
        ReachCase{"BackUp", nothingSelected, byTag(T::kBackupMenuItemTag), "backup"},
        ReachCase{"FileSync", nothingSelected, byTag(T::kDatasyncMenuItemTag), "displayDatabaseSyncPanel"},
        ReachCase{"Sync", nothingSelected, byTag(T::kSyncMenuItemTag), "syncDatabaseFiles"},
        ReachCase{"EditCategories", nothingSelected, byTag(T::kEditCategoriesMenuItemTag), "displayEditCategoryPanel"},
        ReachCase{"EditTypes", nothingSelected, byTag(T::kEditTypesMenuItemTag), "displayEditTypesPanel"},
        ReachCase{"EmailRecords", nothingSelected, byTag(T::kEmailMenuItemTag), "emailSelectedFile"},
        ReachCase{"ContextEmailOne", oneOtherRecord, inContext(A::kEmailSingleRecord), "emailTheSelectedItemToQRF"}),
    [](const ::testing::TestParamInfo<ReachCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(MenusFixture, EditUsersOpensTheUsersEditorAndFindKeepsItsOwnTag)
{
    FakeCategoryEditWindow usersEditor;
    QAction& users = tagged(T::kEditUsersMenuItemTag);
    EXPECT_EQ(users.text(), QStringLiteral("Edit Users"));
    ASSERT_TRUE(enabled(users));
    users.trigger();
    EXPECT_EQ(usersEditor.asked, (QList<QPair<QString, int>>{{QStringLiteral("Edit Users"), 218}}));
    EXPECT_EQ(MenuValidator::action(tagged(T::kFindMenuItemTag)), A::kFind);
    EXPECT_EQ(tagged(T::kFindMenuItemTag).shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
}

TEST_F(MenusFixture, TheEventLogItemShowsTheLog)
{
    QAction& log = menuItemNamed(*this, A::kEventLogger);
    ASSERT_TRUE(enabled(log));
    bool shown = false;
    soon([this, &shown] {
        shown = eventLog->window() != nullptr && eventLog->window()->isVisible();
        eventLog->okAction();
    });
    log.trigger();
    EXPECT_TRUE(shown);
}

} // namespace
