#include "editors/EditorScreenSupport.h"
#include "editors/TSNTypesFieldCellView.h"
#include "editors/TSNTypesHeaderCellView.h"
#include "editors/TSNTypesTableView.h"
#include "editors/TSNTypesViewController.h"
#include "facade/StoredItemKeys.h"
#include "facade/TypeCategoryKeys.h"
#include "platform/SystemDefaults.h"
#include "portable/DatabaseFile.h"
#include "widgets/TSNButton.h"

#include "support/EditorListSupport.h"
#include "support/FakeAlertPresenter.h"
#include "support/GuiFixture.h"
#include "support/TempHomeFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStringListModel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kWebLogins = QStringLiteral("Web Logins");

class TypesEditorTest : public TempHomeFixture {
public:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        gui = std::make_unique<GuiFixture>();
        alerts = std::make_unique<FakeAlertPresenter>();
        editor = std::make_unique<TSNTypesViewController>(nullptr, &gui->wrapper());
        editor->resize(820, 560);
        editor->show();
    }
    void TearDown() override
    {
        DBFileSetFaultHookForTesting({});
        editor.reset();
        alerts.reset();
        gui.reset();
        TempHomeFixture::TearDown();
    }

    TessarinDataBaseWrapper& facade() { return gui->wrapper(); }

    // The list row of the type with the UID; -1 when it is not listed.
    int rowOfUID(const QString& uid) const { return addRowListRowOf(editor->typesArray(), kItemUID, uid); }
    QString uidOfName(const QString& name)
    {
        for (const QVariant& value : facade().types()) {
            if (value.toMap().value(kItemName).toString() == name)
                return value.toMap().value(kItemUID).toString();
        }
        return {};
    }
    QVariantMap storedType(const QString& uid)
    {
        QVariantMap type;
        (void)facade().propertiesForType(uid, &type);
        return type;
    }
    // Clicks the row as the person would: through the list's selection.
    void selectRow(int row)
    {
        QAbstractItemModel* model = editor->typesListTableView()->model();
        editor->typesListTableView()->setCurrentIndex(model->index(row, 0));
    }
    void selectUID(const QString& uid)
    {
        const int row = rowOfUID(uid);
        ASSERT_GE(row, 1) << uid.toStdString();
        selectRow(row);
    }
    QString listText(int row) const
    {
        QAbstractItemModel* model = editor->typesListTableView()->model();
        return model->data(model->index(row, 0), Qt::DisplayRole).toString();
    }
    static void retype(QLineEdit* field, const QString& text)
    {
        field->clear();
        QTest::keyClicks(field, text);
    }
    QStringList messages() const
    {
        QStringList shown;
        for (const FakeAlertPresenter::Alert& alert : alerts->alerts()) {
            EXPECT_EQ(alert.title, QStringLiteral("Tessarin Dadi"));
            shown.append(alert.message);
        }
        return shown;
    }

    std::unique_ptr<GuiFixture> gui;
    std::unique_ptr<FakeAlertPresenter> alerts;
    std::unique_ptr<TSNTypesViewController> editor;
};

// --- Save: the name checks, adding ---

struct AddNameCase {
    const char* name;
    const char* typed;
    // The one alert expected; empty for none of the name alerts.
    QString expectedMessage;
};

class TypesEditorAddNameTest : public TypesEditorTest, public ::testing::WithParamInterface<AddNameCase> { };

TEST_P(TypesEditorAddNameTest, RefusesBadNamesAndKeepsWhatWasTyped)
{
    const AddNameCase& c = GetParam();
    selectRow(0);
    ASSERT_TRUE(editor->isAddingType());
    retype(editor->headerTextField(), QString::fromUtf8(c.typed));
    const qsizetype typesBefore = facade().types().size();
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    const QStringList shown = messages();
    if (c.expectedMessage.isEmpty()) {
        EXPECT_FALSE(shown.contains(TSNTypesViewController::kBlankNameMessage));
        EXPECT_FALSE(shown.contains(TSNTypesViewController::kUnfiledNameMessage));
        return;
    }
    EXPECT_EQ(shown, QStringList{c.expectedMessage});
    EXPECT_EQ(alerts->alerts().value(0).defaultButton, QStringLiteral("OK"));
    EXPECT_EQ(editor->headerTextField()->text(), QString::fromUtf8(c.typed));
    EXPECT_TRUE(editor->isAddingType());
    EXPECT_EQ(facade().types().size(), typesBefore);
}

INSTANTIATE_TEST_SUITE_P(Names, TypesEditorAddNameTest,
    ::testing::Values(AddNameCase{"Empty", "", TSNTypesViewController::kBlankNameMessage},
        AddNameCase{"Blanks", "   ", TSNTypesViewController::kBlankNameMessage},
        AddNameCase{"Unfiled", "unfiled", TSNTypesViewController::kUnfiledNameMessage},
        AddNameCase{"UnfiledUpperCase", "UNFILED", TSNTypesViewController::kUnfiledNameMessage},
        AddNameCase{"Existing", "Web Logins", TSNTypesViewController::kExistingTypeMessage},
        // Only the exact word is refused here; the facade decides the rest.
        AddNameCase{"LeadingBlankUnfiled", " Unfiled", QString()}),
    [](const ::testing::TestParamInfo<AddNameCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(TypesEditorTest, NewTypeWithEmptyLabelsGetsNumberedLabelsAndTheListShowsTheFirstType)
{
    selectRow(0);
    retype(editor->headerTextField(), QStringLiteral("Bank"));
    editor->fieldCell(1)->maskCheckBox()->setChecked(true);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(messages().isEmpty());

    EXPECT_FALSE(editor->isAddingType());
    EXPECT_EQ(editor->selectedRow(), 1);
    EXPECT_EQ(editor->headerTextField()->text(), facade().types().value(0).toMap().value(kItemName).toString());

    // Read back from the file.
    const QString uid = uidOfName(QStringLiteral("Bank"));
    editor.reset();
    gui->restart();
    const QVariantMap stored = storedType(uid);
    ASSERT_FALSE(stored.isEmpty());
    for (int field = 0; field < 9; ++field)
        EXPECT_EQ(stored.value(fieldKey(field)).toMap().value(kFieldName).toString(),
            QStringLiteral("Field %1").arg(field + 1));
    EXPECT_EQ(stored.value(fieldKey(9)).toMap().value(kFieldName).toString(), QStringLiteral("Date Mod"));
    EXPECT_EQ(stored.value(fieldKey(0)).toMap().value(kFieldMask).toInt(), 0);
    EXPECT_EQ(stored.value(fieldKey(1)).toMap().value(kFieldMask).toInt(), 1);
    EXPECT_EQ(stored.value(kItemIconID).toInt(), TSNTypesViewController::kDefaultIconID);
}

// --- Save: editing ---

TEST_F(TypesEditorTest, SavingAnUnchangedTypeSaysNothingAndWritesNothing)
{
    selectUID(GuiFixture::kWebLoginsUID);
    const auto writes = countDatabaseWrites();
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(*writes, 0);
}

TEST_F(TypesEditorTest, RenamingToAnotherTypesNameIsRefusedAndTheTextKept)
{
    selectUID(GuiFixture::kInsuranceUID);
    retype(editor->headerTextField(), kWebLogins);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{TSNTypesViewController::kExistingTypeMessage});
    EXPECT_EQ(editor->headerTextField()->text(), kWebLogins);
    EXPECT_NE(storedType(GuiFixture::kInsuranceUID).value(kItemName).toString(), kWebLogins);
}

// A synchronisation removed the shown type: the store refuses the change, which must not read as a name clash.
TEST_F(TypesEditorTest, SavingATypeRemovedMeanwhileSaysItCouldNotBeChanged)
{
    selectUID(GuiFixture::kInsuranceUID);
    ASSERT_EQ(facade().removeTypeFromID(GuiFixture::kInsuranceUID), FacadeResult::Success);
    retype(editor->headerTextField(), QStringLiteral("Cover"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{TSNTypesViewController::kTypeNotChangedMessage});
    EXPECT_EQ(editor->headerTextField()->text(), QStringLiteral("Cover"));
    EXPECT_TRUE(uidOfName(QStringLiteral("Cover")).isEmpty());
}

TEST_F(TypesEditorTest, AnIconDroppedByCancelIsNotStoredByALaterSave)
{
    selectUID(GuiFixture::kInsuranceUID);
    const int storedIcon = storedType(GuiFixture::kInsuranceUID).value(kItemIconID).toInt();
    const int otherIcon = storedIcon == 7 ? 8 : 7;
    editor->setIconChooserForTesting([otherIcon](int) { return std::optional<int>(otherIcon); });
    QTest::mouseClick(editor->headerCell()->iconButton(), Qt::LeftButton);
    EXPECT_EQ(editor->chosenIcon(), otherIcon);
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    retype(editor->labelField(3), QStringLiteral("Agent"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);

    const QVariantMap stored = storedType(GuiFixture::kInsuranceUID);
    EXPECT_EQ(stored.value(fieldKey(3)).toMap().value(kFieldName).toString(), QStringLiteral("Agent"));
    EXPECT_EQ(stored.value(kItemIconID).toInt(), storedIcon);
}

TEST_F(TypesEditorTest, AChosenIconIsStoredBySave)
{
    selectUID(GuiFixture::kInsuranceUID);
    editor->setIconChooserForTesting([](int) { return std::optional<int>(9); });
    QTest::mouseClick(editor->headerCell()->iconButton(), Qt::LeftButton);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_EQ(storedType(GuiFixture::kInsuranceUID).value(kItemIconID).toInt(), 9);
}

TEST_F(TypesEditorTest, MarkupInANameIsStoredAndListedAsPlainText)
{
    const QString name = QStringLiteral("<script>x");
    selectUID(GuiFixture::kInsuranceUID);
    retype(editor->headerTextField(), name);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(storedType(GuiFixture::kInsuranceUID).value(kItemName).toString(), name);
    EXPECT_TRUE(listText(rowOfUID(GuiFixture::kInsuranceUID)).startsWith(name + QStringLiteral(" (")));
}

// --- Delete ---

TEST_F(TypesEditorTest, DeleteAnsweredNoKeepsTheType)
{
    selectUID(GuiFixture::kInsuranceUID);
    alerts->answerNext(kAlertDefaultReturn);
    QTest::mouseClick(editor->deleteButton(), Qt::LeftButton);
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(alerts->alerts().at(0).message, TSNTypesViewController::kDeleteQuestion);
    EXPECT_EQ(alerts->alerts().at(0).defaultButton, QStringLiteral("No"));
    EXPECT_EQ(alerts->alerts().at(0).alternateButton, QStringLiteral("Yes"));
    EXPECT_FALSE(storedType(GuiFixture::kInsuranceUID).isEmpty());
}

struct RecentCase {
    const char* name;
    bool recentNamesDeleted;
};

class TypesEditorDeleteTest : public TypesEditorTest, public ::testing::WithParamInterface<RecentCase> { };

TEST_P(TypesEditorDeleteTest, YesMovesTheRecordsToUnfiledAndForgetsTheTypeAsRecentChoice)
{
    const QString recent = GetParam().recentNamesDeleted ? GuiFixture::kInsuranceUID : GuiFixture::kWebLoginsUID;
    ASSERT_TRUE(SystemDefaults::setValue(SystemDefaults::kRecentCreatedRecordType, recent));
    selectUID(GuiFixture::kInsuranceUID);
    alerts->answerNext(kAlertAlternateReturn);
    QTest::mouseClick(editor->deleteButton(), Qt::LeftButton);

    EXPECT_TRUE(storedType(GuiFixture::kInsuranceUID).isEmpty());
    EXPECT_EQ(rowOfUID(GuiFixture::kInsuranceUID), -1);
    EXPECT_EQ(gui->storedRecord(QStringLiteral("Car insurance")).value(kRecordTypeUID).toString(), kUnfiledUIDText);
    EXPECT_EQ(SystemDefaults::stringForKey(SystemDefaults::kRecentCreatedRecordType),
        GetParam().recentNamesDeleted ? kUnfiledUIDText : recent);
    EXPECT_EQ(editor->selectedRow(), 1);
}

INSTANTIATE_TEST_SUITE_P(Recent, TypesEditorDeleteTest,
    ::testing::Values(RecentCase{"RecentWasDeletedType", true}, RecentCase{"RecentWasOtherType", false}),
    [](const ::testing::TestParamInfo<RecentCase>& testCase) { return std::string(testCase.param.name); });

// --- The Unfiled type ---

TEST_F(TypesEditorTest, TheUnfiledTypeCanBeShownButNotChanged)
{
    selectUID(kUnfiledUIDText);
    EXPECT_EQ(editor->currentTypeDict().value_or(QVariantMap()).value(kItemUID).toString(), kUnfiledUIDText);
    EXPECT_FALSE(editor->headerTextField()->isEnabled());
    EXPECT_FALSE(editor->headerCell()->iconButton()->isEnabled());
    for (int row = 0; row < TSNTypesViewController::kDetailRowCount; ++row)
        EXPECT_FALSE(editor->labelField(row)->isEnabled()) << row;
    EXPECT_FALSE(editor->fieldCell(1)->maskCheckBox()->isEnabled());
    for (TSNButton* button : {editor->deleteButton(), editor->cancelButton(), editor->saveButton()})
        EXPECT_FALSE(button->isEnabled());
    // Even when asked directly, nothing is stored or deleted.
    const auto writes = countDatabaseWrites();
    editor->saveButtonTapped();
    editor->deleteButtonTapped();
    EXPECT_EQ(*writes, 0);
    EXPECT_TRUE(alerts->alerts().isEmpty());
}

// --- Counts and search ---

TEST_F(TypesEditorTest, CountsFollowTheSearchTextAndTheLocalOnlyFilter)
{
    EXPECT_EQ(listText(rowOfUID(GuiFixture::kWebLoginsUID)), QStringLiteral("Web Logins (3)"));
    EXPECT_EQ(listText(rowOfUID(kUnfiledUIDText)), QStringLiteral("Unfiled (0)"));

    facade().setIsLocalOnlySelected(true);
    editor->reloadData();
    EXPECT_EQ(listText(rowOfUID(GuiFixture::kWebLoginsUID)), QStringLiteral("Web Logins (1)"));
    EXPECT_EQ(listText(rowOfUID(GuiFixture::kInsuranceUID)), QStringLiteral("Insurance (0)"));
    facade().setIsLocalOnlySelected(false);

    // Of every record, only "Home insurance" holds "9001"; the list itself is not searched by a reload.
    editor->searchField()->setText(QStringLiteral("9001"));
    editor->reloadData();
    EXPECT_EQ(listText(rowOfUID(GuiFixture::kInsuranceUID)), QStringLiteral("Insurance (1)"));
    EXPECT_EQ(listText(rowOfUID(GuiFixture::kWebLoginsUID)), QStringLiteral("Web Logins (0)"));

    // Typing searches the types and counts their matching records; the first match is shown.
    retype(editor->searchField(), QStringLiteral("Web"));
    ASSERT_GE(rowOfUID(GuiFixture::kWebLoginsUID), 1);
    EXPECT_EQ(editor->currentTypeDict().value_or(QVariantMap()).value(kItemName).toString(),
        editor->typesArray().value(0).toMap().value(kItemName).toString());
    EXPECT_TRUE(editor->searchCancelButton()->isVisibleTo(editor.get()));
}

TEST_F(TypesEditorTest, ASearchWithoutMatchKeepsTheTypeAndClearingListsEveryType)
{
    const qsizetype all = editor->typesArray().size();
    selectUID(GuiFixture::kInsuranceUID);
    for (const QString& text : {QStringLiteral("no such thing"), QStringLiteral("("), QStringLiteral("*")}) {
        editor->searchField()->setText(text);
        editor->searchFieldTextChanged(text);
        EXPECT_TRUE(editor->typesArray().isEmpty()) << text.toStdString();
        EXPECT_EQ(
            editor->currentTypeDict().value_or(QVariantMap()).value(kItemUID).toString(), GuiFixture::kInsuranceUID);
        EXPECT_EQ(editor->headerTextField()->text(), QStringLiteral("Insurance"));
    }
    QTest::mouseClick(editor->searchCancelButton(), Qt::LeftButton);
    EXPECT_EQ(editor->typesArray().size(), all);
    EXPECT_TRUE(editor->searchField()->text().isEmpty());
    EXPECT_FALSE(editor->searchCancelButton()->isVisibleTo(editor.get()));
}

TEST_F(TypesEditorTest, ParenthesisAndStarMatchLiterally)
{
    QString uid;
    ASSERT_EQ(facade().addType(QVariantMap{{kItemName, QStringLiteral("Odd (x*)")}}, &uid), FacadeResult::Success);
    editor->reloadData();
    for (const QString& text : {QStringLiteral("("), QStringLiteral("*")}) {
        retype(editor->searchField(), text);
        ASSERT_EQ(editor->typesArray().size(), 1) << text.toStdString();
        EXPECT_EQ(editor->typesArray().at(0).toMap().value(kItemUID).toString(), uid);
        EXPECT_EQ(listText(1), QStringLiteral("Odd (x*) (0)"));
        EXPECT_EQ(editor->currentTypeDict().value_or(QVariantMap()).value(kItemUID).toString(), uid);
    }
}

// --- The button bar ---

TEST_F(TypesEditorTest, TheBarSplitsBetweenCancelAndSaveWhileAdding)
{
    selectRow(0);
    EXPECT_FALSE(editor->deleteButton()->isVisibleTo(editor.get()));
    const int width = editor->saveButton()->parentWidget()->width();
    EXPECT_EQ(editor->cancelButton()->geometry().x(), 0);
    EXPECT_EQ(editor->cancelButton()->width(), width / 2);
    EXPECT_EQ(editor->saveButton()->geometry().x(), width / 2 - 2);
    EXPECT_LT(editor->saveButton()->geometry().right(), width);
    selectUID(GuiFixture::kInsuranceUID);
    EXPECT_TRUE(editor->deleteButton()->isVisibleTo(editor.get()));
    const int d = editor->deleteButton()->width();
    EXPECT_EQ(editor->cancelButton()->geometry().x(), d - 2);
    EXPECT_EQ(editor->saveButton()->geometry().x(), 2 * d - 2);
    // Save's right border stays inside the bar, whatever its width.
    for (const int barWidth : {300, 301, 302, 534}) {
        editor->saveButton()->parentWidget()->setFixedWidth(barWidth);
        EXPECT_LT(editor->saveButton()->geometry().right(), barWidth) << barWidth;
        EXPECT_GE(editor->saveButton()->geometry().right(), barWidth - 3) << barWidth;
    }
}

// --- No selection, or one the list no longer has ---

struct NoSelectionCase {
    const char* name;
    // Leaves the editor without a usable row.
    std::function<void(TypesEditorTest&, TSNTypesViewController&)> arrange;
};

struct NoSelectionAction {
    const char* name;
    std::function<void(TSNTypesViewController&)> act;
};

class TypesEditorNoSelectionTest
    : public TypesEditorTest,
      public ::testing::WithParamInterface<std::tuple<NoSelectionCase, NoSelectionAction>> { };

TEST_P(TypesEditorNoSelectionTest, ChangesNothing)
{
    const auto& [arrangement, action] = GetParam();
    selectUID(GuiFixture::kInsuranceUID);
    retype(editor->headerTextField(), QStringLiteral("Renamed"));
    arrangement.arrange(*this, *editor);
    const QVariantList typesBefore = facade().types();
    const auto writes = countDatabaseWrites();
    alerts->answerNext(kAlertAlternateReturn);
    action.act(*editor);
    EXPECT_EQ(*writes, 0);
    EXPECT_EQ(facade().types(), typesBefore);
    EXPECT_TRUE(alerts->alerts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Rows, TypesEditorNoSelectionTest,
    ::testing::Combine(
        ::testing::Values(NoSelectionCase{"NoRow",
                              [](TypesEditorTest&, TSNTypesViewController& e) { e.tableViewSelectionDidChange(-1); }},
            NoSelectionCase{"StaleRow",
                [](TypesEditorTest&, TSNTypesViewController& e) {
                    e.setSelectedRowForTesting(e.typesArray().size() + 5);
                }}),
        ::testing::Values(NoSelectionAction{"Save", [](TSNTypesViewController& e) { e.saveButtonTapped(); }},
            NoSelectionAction{"Delete", [](TSNTypesViewController& e) { e.deleteButtonTapped(); }},
            NoSelectionAction{"Cancel", [](TSNTypesViewController& e) { e.cancelButtonTapped(); }},
            NoSelectionAction{"Reload", [](TSNTypesViewController& e) { e.reloadData(); }})),
    [](const ::testing::TestParamInfo<std::tuple<NoSelectionCase, NoSelectionAction>>& testCase) {
        return std::string(std::get<0>(testCase.param).name) + std::get<1>(testCase.param).name;
    });

// --- A save the file did not take ---

struct FailedSaveCase {
    const char* name;
    std::function<void(TypesEditorTest&, TSNTypesViewController&, int attempt)> change;
};

class TypesEditorFailedSaveTest : public TypesEditorTest, public ::testing::WithParamInterface<FailedSaveCase> { };

TEST_P(TypesEditorFailedSaveTest, IsReportedAndTheNextChangeSaves)
{
    failEveryDatabaseWrite();
    GetParam().change(*this, *editor, 1);
    EXPECT_EQ(messages().filter(kChangeNotSavedMessage).size(), 1);

    const auto writes = countDatabaseWrites();
    const qsizetype alertsBefore = alerts->alerts().size();
    GetParam().change(*this, *editor, 2);
    EXPECT_GT(*writes, 0);
    EXPECT_FALSE(messages().mid(alertsBefore).contains(kChangeNotSavedMessage));
}

INSTANTIATE_TEST_SUITE_P(Changes, TypesEditorFailedSaveTest,
    ::testing::Values(FailedSaveCase{"Add",
                          [](TypesEditorTest& fixture, TSNTypesViewController& e, int attempt) {
                              fixture.selectRow(0);
                              TypesEditorTest::retype(e.headerTextField(), QStringLiteral("Bank %1").arg(attempt));
                              e.saveButtonTapped();
                          }},
        FailedSaveCase{"Rename",
            [](TypesEditorTest& fixture, TSNTypesViewController& e, int attempt) {
                fixture.selectUID(GuiFixture::kInsuranceUID);
                TypesEditorTest::retype(e.headerTextField(), QStringLiteral("Cover %1").arg(attempt));
                e.saveButtonTapped();
            }},
        FailedSaveCase{"Delete",
            [](TypesEditorTest& fixture, TSNTypesViewController& e, int attempt) {
                fixture.selectUID(attempt == 1 ? GuiFixture::kInsuranceUID : GuiFixture::kWebLoginsUID);
                fixture.alerts->answerNext(kAlertAlternateReturn);
                e.deleteButtonTapped();
            }}),
    [](const ::testing::TestParamInfo<FailedSaveCase>& testCase) { return std::string(testCase.param.name); });

// --- The list's keys ---

TEST(TSNTypesTableViewTest, RightArrowMovesTheFocusOnAndOtherKeysStayWithTheList)
{
    QWidget window;
    auto* list = new TSNTypesTableView(&window);
    auto* next = new QLineEdit(&window);
    QStringListModel model({QStringLiteral("a"), QStringLiteral("b")});
    list->setModel(&model);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    list->setFocus();
    list->setCurrentIndex(model.index(0, 0));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), 1);
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_TRUE(next->hasFocus());
}

} // namespace
