// The category editor as the controller shows it: made once, reloaded on later visits and when the type filter
// changes; and a category or type deleted in its editor no longer seeds a new record.
#include "ControllerFixture.h"

#include "app/MainWindow.h"
#include "app/RecordDetailsPane.h"
#include "editors/TSNCategoriesViewController.h"
#include "editors/TSNTypesTableView.h"
#include "editors/TSNTypesViewController.h"
#include "facade/StoredItemKeys.h"
#include "platform/SystemDefaults.h"
#include "support/EditorListSupport.h"
#include "support/WidgetNamed.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

struct SeedRecordingPane : RecordDetailsPane {
    std::optional<QVariantMap> started;
    void setRecordDictionary(const QVariantMap&, std::int64_t) override { }
    void setRecordDictionary(const QVariantMap&) override { }
    void reloadDetailsTable() override { }
    void showNewRecordModeFrom(const QVariantMap& record) override { started = record; }
    void setEditModeForDetailCell(int) override { }
};

class CategoriesScreenTest : public ControllerFixture {
public:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        controller = &makeShownController();
        controller->setRecordDetailsPane(&pane);
    }

    TSNTypesViewController* shownTypesEditor()
    {
        controller->showTypesViewController();
        QApplication::processEvents();
        return qobject_cast<TSNTypesViewController*>(
            widgetNamed<QStackedWidget>(controller->mainWindow(), "_contentBox")->currentWidget());
    }
    TSNCategoriesViewController* shownEditor()
    {
        controller->showCategoriesViewController();
        QApplication::processEvents();
        return qobject_cast<TSNCategoriesViewController*>(
            widgetNamed<QStackedWidget>(controller->mainWindow(), "_contentBox")->currentWidget());
    }
    QString countOf(TSNCategoriesViewController& editor, const QString& uid) const
    {
        return editor.categoriesInfo().value(uid);
    }
    int rowOf(TSNCategoriesViewController& editor, const QString& uid) const
    {
        const int row = addRowListRowOf(editor.categoriesArray(), kItemUID, uid);
        if (row < 0)
            ADD_FAILURE() << "not listed: " << uid.toStdString();
        return row;
    }

    SeedRecordingPane pane;
    RecordingController* controller = nullptr;
};

} // namespace

TEST_F(CategoriesScreenTest, MadeOnceAndReadAgainOnEveryLaterVisit)
{
    TSNCategoriesViewController* first = shownEditor();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(facade().replaceCategory(QStringLiteral("Work"), GuiFixture::kBusinessUID), FacadeResult::Success);
    controller->showRecordsView();
    EXPECT_EQ(shownEditor(), first);
    EXPECT_EQ(first->categoriesArray().value(rowOf(*first, GuiFixture::kBusinessUID) - 1).toMap().value(kItemName),
        QStringLiteral("Work"));
}

TEST_F(CategoriesScreenTest, CountsFollowTheTypeFilterWhileShown)
{
    TSNCategoriesViewController* editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(countOf(*editor, GuiFixture::kBusinessUID), QStringLiteral("3"));
    QComboBox& types = *widgetNamed<QComboBox>(controller->mainWindow(), QStringLiteral("_typesPopupButton"));
    const int insurance = types.findText(QStringLiteral("Insurance"), Qt::MatchContains);
    ASSERT_GE(insurance, 0);
    types.setCurrentIndex(insurance);
    controller->updateTypesPopup();
    QApplication::processEvents();
    EXPECT_EQ(countOf(*editor, GuiFixture::kBusinessUID), QStringLiteral("1"));
    EXPECT_EQ(countOf(*editor, GuiFixture::kPersonalUID), QStringLiteral("2"));
}

// The keyboard in the category editor: choosing "+ Add New Category" with a click puts the keyboard in the name field,
// whichever row was chosen before, and Return there saves as Save does, a new category as a renamed one.
struct CategoryKeysCase {
    const char* name;
    const char* chosen; // the listed category whose row is clicked and renamed; nullptr: the add row
    QString typed;
    const char* before = nullptr; // a listed category whose row is clicked first; nullptr: the row shown at first
};

void PrintTo(const CategoryKeysCase& row, std::ostream* out)
{
    *out << row.name;
}

QStringList categoryKeysStoredNames(TessarinDataBaseWrapper& wrapper)
{
    QStringList names;
    for (const QVariant& entry : wrapper.categoriesForEditing(false))
        names << entry.toMap().value(kItemName).toString();
    names.sort(Qt::CaseInsensitive);
    return names;
}

class CategoryKeysTest : public CategoriesScreenTest, public ::testing::WithParamInterface<CategoryKeysCase> { };

TEST_P(CategoryKeysTest, TheAddRowFocusesTheNameAndReturnSaves)
{
    QStringList expected = categoryKeysStoredNames(facade());
    if (GetParam().chosen != nullptr)
        expected.removeOne(QString::fromLatin1(GetParam().chosen));
    expected << GetParam().typed;
    expected.sort(Qt::CaseInsensitive);
    TSNCategoriesViewController* editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    QWidget* window = controller->mainWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* list = widgetNamed<QListView>(editor, QStringLiteral("categoryListTableView"));
    auto* field = widgetNamed<QLineEdit>(editor, QStringLiteral("categoryNameField"));
    const auto rowNamed = [editor](const char* name) {
        const QVariantList listed = editor->categoriesArray();
        for (qsizetype at = 0; at < listed.size(); ++at)
            if (listed.at(at).toMap().value(kItemName).toString() == QLatin1String(name))
                return int(at) + 1;
        ADD_FAILURE() << "not listed: " << name;
        return 0;
    };
    const int row = GetParam().chosen != nullptr ? rowNamed(GetParam().chosen) : 0;
    const auto clickRow = [list](int at) {
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(list->model()->index(at, 0)).center());
    };
    if (GetParam().before != nullptr)
        clickRow(rowNamed(GetParam().before));
    clickRow(row);
    ASSERT_EQ(editor->selectedRow(), row);
    if (GetParam().chosen == nullptr) {
        EXPECT_EQ(QApplication::focusWidget(), field) << "the name field does not take the keyboard";
    } else {
        QTest::mouseClick(field, Qt::LeftButton);
    }
    field->setFocus(); // typed into the field either way, so a missing focus fails only the check above
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, GetParam().typed);
    QTest::keyClick(field, Qt::Key_Return);

    EXPECT_EQ(categoryKeysStoredNames(facade()), expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, CategoryKeysTest,
    ::testing::Values(CategoryKeysCase{"Adding", nullptr, QStringLiteral("Travel")},
        CategoryKeysCase{"AddingAfterUnfiled", nullptr, QStringLiteral("Travel"), "Unfiled"},
        CategoryKeysCase{"AddingAfterAnother", nullptr, QStringLiteral("Travel"), "Personal"},
        CategoryKeysCase{"Renaming", "Business", QStringLiteral("Work")}),
    [](const ::testing::TestParamInfo<CategoryKeysCase>& testCase) { return std::string(testCase.param.name); });

// A type or category deleted in its editor no longer seeds a new record: the record starts in Unfiled there and
// keeps the other last choice.
struct DeletionCase {
    const char* name;
    // Shows the editor and deletes the entry, "Yes" answered.
    std::function<void(CategoriesScreenTest&)> deleteEntry;
    QString expectedCategory;
    QString expectedType;
};

class LastUsedDeletionTest : public CategoriesScreenTest, public ::testing::WithParamInterface<DeletionCase> { };

TEST_P(LastUsedDeletionTest, StartsTheNextRecordInUnfiled)
{
    (void)SystemDefaults::setValue(TKController::kRecentCreatedRecordCategory, GuiFixture::kBusinessUID);
    (void)SystemDefaults::setValue(TKController::kRecentCreatedRecordType, GuiFixture::kInsuranceUID);
    alerts.answerNext(kAlertAlternateReturn);
    GetParam().deleteEntry(*this);

    controller->addNewRecord();
    ASSERT_TRUE(pane.started);
    EXPECT_EQ(pane.started->value(kRecordCategoryUID).toString(), GetParam().expectedCategory);
    EXPECT_EQ(pane.started->value(kRecordTypeUID).toString(), GetParam().expectedType);
}

INSTANTIATE_TEST_SUITE_P(Editors, LastUsedDeletionTest,
    ::testing::Values(DeletionCase{"Category",
                          [](CategoriesScreenTest& fixture) {
                              TSNCategoriesViewController* editor = fixture.shownEditor();
                              ASSERT_NE(editor, nullptr);
                              editor->selectRow(fixture.rowOf(*editor, GuiFixture::kBusinessUID));
                              editor->deleteButtonTapped();
                          },
                          kUnfiledUIDText, GuiFixture::kInsuranceUID},
        DeletionCase{"Type",
            [](CategoriesScreenTest& fixture) {
                TSNTypesViewController* editor = fixture.shownTypesEditor();
                ASSERT_NE(editor, nullptr);
                const int row = addRowListRowOf(editor->typesArray(), kItemUID, GuiFixture::kInsuranceUID);
                editor->typesListTableView()->setCurrentIndex(editor->typesListTableView()->model()->index(row, 0));
                editor->deleteButtonTapped();
            },
            GuiFixture::kBusinessUID, kUnfiledUIDText}),
    [](const ::testing::TestParamInfo<DeletionCase>& testCase) { return std::string(testCase.param.name); });

namespace {

// Every change either editor makes to the types or categories ends in the main window's refresh cycle, so its
// filter pop-ups, record views and menus never show a list that is gone.
struct ListChangeCase {
    const char* name;
    // Shows the editor and makes the change through its controls ("Yes" answered to a question).
    std::function<void(CategoriesScreenTest&)> change;
    bool typesPopup; // which filter pop-up shows the change
    QString shown; // a name the pop-up now lists ("" for none)
    QString gone; // a name it no longer lists ("" for none)
};

class ListChangeRefreshTest : public CategoriesScreenTest, public ::testing::WithParamInterface<ListChangeCase> {
public:
    QStringList popupTexts(bool types) const
    {
        const QComboBox& popup = types
            ? *widgetNamed<QComboBox>(controller->mainWindow(), QStringLiteral("_typesPopupButton"))
            : *widgetNamed<QComboBox>(controller->mainWindow(), QStringLiteral("mCategoriesPopup"));
        QStringList texts;
        for (int i = 0; i < popup.count(); ++i)
            texts << popup.itemText(i);
        return texts;
    }
    static bool listsName(const QStringList& texts, const QString& name)
    {
        return std::any_of(texts.begin(), texts.end(), [&name](const QString& text) { return text.startsWith(name); });
    }
};

void categoriesScreenSaveCategory(CategoriesScreenTest& fixture, const QString& uid, const QString& name)
{
    TSNCategoriesViewController* editor = fixture.shownEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectRow(uid.isEmpty() ? 0 : fixture.rowOf(*editor, uid));
    auto* field = editor->findChild<QLineEdit*>(QStringLiteral("categoryNameField"));
    ASSERT_NE(field, nullptr);
    field->setText(name);
    editor->saveButtonTapped();
}

void categoriesScreenSaveType(CategoriesScreenTest& fixture, const QString& uid, const QString& name)
{
    TSNTypesViewController* editor = fixture.shownTypesEditor();
    ASSERT_NE(editor, nullptr);
    const int row = uid.isEmpty() ? 0 : addRowListRowOf(editor->typesArray(), kItemUID, uid);
    editor->typesListTableView()->setCurrentIndex(editor->typesListTableView()->model()->index(row, 0));
    editor->headerTextField()->setText(name);
    editor->saveButtonTapped();
}

TEST_P(ListChangeRefreshTest, EndsInTheRefreshCycle)
{
    alerts.answerNext(kAlertAlternateReturn);
    const qsizetype refreshesBefore = countOfStep(QStringLiteral("updateTables"));
    GetParam().change(*this);
    QApplication::processEvents();

    EXPECT_GT(countOfStep(QStringLiteral("updateTables")), refreshesBefore);
    const QStringList texts = popupTexts(GetParam().typesPopup);
    if (!GetParam().shown.isEmpty()) {
        EXPECT_TRUE(listsName(texts, GetParam().shown)) << texts.join(QLatin1Char('|')).toStdString();
    }
    if (!GetParam().gone.isEmpty()) {
        EXPECT_FALSE(listsName(texts, GetParam().gone)) << texts.join(QLatin1Char('|')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Editors, ListChangeRefreshTest,
    ::testing::Values(ListChangeCase{"AddCategory",
                          [](CategoriesScreenTest& fixture) {
                              categoriesScreenSaveCategory(fixture, QString(), QStringLiteral("Travel"));
                          },
                          false, QString(), QString()}, // the filter pop-ups list only entries that hold records
        ListChangeCase{"RenameCategory",
            [](CategoriesScreenTest& fixture) {
                categoriesScreenSaveCategory(fixture, GuiFixture::kBusinessUID, QStringLiteral("Work"));
            },
            false, QStringLiteral("Work"), QStringLiteral("Business")},
        ListChangeCase{"DeleteCategory",
            [](CategoriesScreenTest& fixture) {
                TSNCategoriesViewController* editor = fixture.shownEditor();
                ASSERT_NE(editor, nullptr);
                editor->selectRow(fixture.rowOf(*editor, GuiFixture::kBusinessUID));
                editor->deleteButtonTapped();
            },
            false, QString(), QStringLiteral("Business")},
        ListChangeCase{"AddType",
            [](CategoriesScreenTest& fixture) { categoriesScreenSaveType(fixture, QString(), QStringLiteral("Bank")); },
            true, QString(), QString()},
        ListChangeCase{"RenameType",
            [](CategoriesScreenTest& fixture) {
                categoriesScreenSaveType(fixture, GuiFixture::kInsuranceUID, QStringLiteral("Cover"));
            },
            true, QStringLiteral("Cover"), QStringLiteral("Insurance")},
        ListChangeCase{"DeleteType",
            [](CategoriesScreenTest& fixture) {
                TSNTypesViewController* editor = fixture.shownTypesEditor();
                ASSERT_NE(editor, nullptr);
                const int row = addRowListRowOf(editor->typesArray(), kItemUID, GuiFixture::kInsuranceUID);
                editor->typesListTableView()->setCurrentIndex(editor->typesListTableView()->model()->index(row, 0));
                editor->deleteButtonTapped();
            },
            true, QString(), QStringLiteral("Insurance")}),
    [](const ::testing::TestParamInfo<ListChangeCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
