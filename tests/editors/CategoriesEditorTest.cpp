#include "RecordDetailsViewFixture.h"

#include "editors/EditorScreenSupport.h"
#include "editors/TSNCategoriesViewController.h"
#include "facade/StoredItemKeys.h"
#include "platform/NotificationCenter.h"
#include "platform/SystemDefaults.h"
#include "portable/DatabaseFile.h"
#include "widgets/TSNButton.h"

#include "support/EditorListSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

const QString kUnfiledUID = kUnfiledUIDText;

} // namespace

// The category editor in a window of its own beside the record details view, over the GUI fixture's facade, with
// the "CategoriesDidUpdated" posts counted.
class CategoriesEditorTest : public RecordDetailsViewFixture {
protected:
    void SetUp() override
    {
        RecordDetailsViewFixture::SetUp();
        m_editorWindow = std::make_unique<QWidget>();
        m_editorWindow->resize(420, 560);
        m_editor = new TSNCategoriesViewController(m_editorWindow.get(), &m_fixture->wrapper());
        auto* layout = new QVBoxLayout(m_editorWindow.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_editor);
        NotificationCenter::defaultCenter().observe(TSNCategoriesViewController::kCategoriesDidUpdated,
            m_editorWindow.get(), [this](const QVariant&) { ++m_posts; });
        showActive(*m_editorWindow);
    }

    void TearDown() override
    {
        DBFileSetFaultHookForTesting({});
        m_editorWindow.reset();
        RecordDetailsViewFixture::TearDown();
    }

    template <typename T> T* child(const char* name) const
    {
        auto* found = m_editor->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* nameField() const { return child<QLineEdit>("categoryNameField"); }
    QLineEdit* searchField() const { return child<QLineEdit>("searchField"); }
    TSNButton* button(const char* name) const { return child<TSNButton>(name); }

    // The list's rows as shown, the add row left out.
    QStringList listedTexts() const
    {
        auto* list = child<QListView>("categoryListTableView");
        QStringList texts;
        for (int row = 1; row < list->model()->rowCount(); ++row)
            texts.append(list->model()->index(row, 0).data().toString());
        return texts;
    }
    QStringList storedNames() const
    {
        QStringList names;
        for (const QVariant& entry : m_fixture->wrapper().categoriesForEditing(false))
            names.append(entry.toMap().value(kItemName).toString());
        return names;
    }
    // The list row of the stored category with the name; fails the test without one.
    int rowOf(const QString& name) const
    {
        const int row = addRowListRowOf(m_editor->categoriesArray(), kItemName, name);
        if (row < 0)
            ADD_FAILURE() << "not listed: " << name.toStdString();
        return row;
    }
    QString uidOf(const QString& name) const
    {
        return m_editor->categoriesArray().value(rowOf(name) - 1).toMap().value(kItemUID).toString();
    }
    // Replaces the name field's text by typing, as a person does.
    void typeName(const QString& text)
    {
        nameField()->setFocus();
        nameField()->selectAll();
        QTest::keyClick(nameField(), Qt::Key_Backspace);
        QTest::keyClicks(nameField(), text);
    }

public:
    // One change made through the screen's controls; Delete is answered "Yes".
    void add(const QString& name)
    {
        m_editor->selectRow(0);
        typeName(name);
        QTest::mouseClick(button("saveButton"), Qt::LeftButton);
    }
    void rename(const QString& from, const QString& to)
    {
        m_editor->selectRow(rowOf(from));
        typeName(to);
        QTest::mouseClick(button("saveButton"), Qt::LeftButton);
    }
    void remove(const QString& name)
    {
        m_editor->selectRow(rowOf(name));
        m_alerts->answerNext(kAlertAlternateReturn);
        QTest::mouseClick(button("deleteButton"), Qt::LeftButton);
    }

protected:
    QStringList alertMessages() const
    {
        QStringList messages;
        for (const FakeAlertPresenter::Alert& alert : m_alerts->alerts())
            messages.append(alert.message);
        return messages;
    }

    std::unique_ptr<QWidget> m_editorWindow;
    TSNCategoriesViewController* m_editor = nullptr;
    int m_posts = 0;
};

// --- Save ---

struct CategorySaveCase {
    const char* label;
    bool adding; // else the category "Personal" is renamed
    QString typed;
    QString alert; // empty: no alert
    QString stored; // a name that must then be stored exactly; empty: the stored names stay as they were
};

class CategorySaveTest : public CategoriesEditorTest, public ::testing::WithParamInterface<CategorySaveCase> { };

TEST_P(CategorySaveTest, StoresOrRefusesTheTypedName)
{
    const CategorySaveCase& testCase = GetParam();
    m_editor->selectRow(testCase.adding ? 0 : rowOf(QStringLiteral("Personal")));
    const QStringList before = storedNames();
    const int postsBefore = m_posts;
    typeName(testCase.typed);
    QTest::mouseClick(button("saveButton"), Qt::LeftButton);

    if (!testCase.alert.isEmpty()) {
        ASSERT_EQ(m_alerts->alerts().size(), 1);
        const FakeAlertPresenter::Alert alert = m_alerts->alerts().first();
        EXPECT_EQ(alert.title, QStringLiteral("Tessarin Dadi"));
        EXPECT_EQ(alert.message, testCase.alert);
        EXPECT_EQ(alert.defaultButton, QStringLiteral("OK"));
        EXPECT_EQ(nameField()->text(), testCase.typed);
        EXPECT_EQ(storedNames(), before);
        EXPECT_EQ(m_posts, postsBefore);
        return;
    }
    EXPECT_TRUE(m_alerts->alerts().isEmpty()) << alertMessages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(m_posts, postsBefore + 1);
    if (testCase.stored.isEmpty()) {
        EXPECT_EQ(storedNames(), before);
    } else {
        EXPECT_TRUE(storedNames().contains(testCase.stored)) << storedNames().join(QLatin1Char('|')).toStdString();
    }
    // The list shows the names as stored, each with its count, taken as plain text.
    QStringList expected;
    for (const QString& name : storedNames())
        expected.append(name + QStringLiteral(" (%1)").arg(m_editor->categoriesInfo().value(uidOf(name))));
    EXPECT_EQ(listedTexts(), expected);
    EXPECT_FALSE(m_editor->isAdding());
    // The details view's category pop-up follows.
    auto* popup = m_view->findChild<QComboBox*>(QStringLiteral("categoriesPopupButton"));
    ASSERT_NE(popup, nullptr);
    QStringList popupItems;
    for (int at = 0; at < popup->count(); ++at)
        popupItems.append(popup->itemText(at));
    if (!testCase.stored.isEmpty()) {
        EXPECT_TRUE(popupItems.contains(testCase.stored)) << popupItems.join(QLatin1Char('|')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Names, CategorySaveTest,
    ::testing::Values(CategorySaveCase{"adding_empty", true, "", "Category name cannot be empty.", ""},
        CategorySaveCase{"adding_blanks", true, "  ", "Category name cannot be empty.", ""},
        CategorySaveCase{"renaming_to_blanks", false, "  ", "Category name cannot be empty.", ""},
        CategorySaveCase{"adding_unfiled_padded", true, " unfiled ", "Category name cannot be Unfiled.", ""},
        CategorySaveCase{"renaming_to_unfiled", false, "UNFILED", "Category name cannot be Unfiled.", ""},
        CategorySaveCase{"adding_existing", true, "Business", " This Category already exists.", ""},
        CategorySaveCase{"adding_padded_keeps_blanks", true, "  Home ", "", "  Home "},
        CategorySaveCase{"adding_markup_literally", true, "<script>x", "", "<script>x"},
        CategorySaveCase{"renaming", false, "Private", "", "Private"},
        CategorySaveCase{"rename_refused_lists_stored", false, "Business", "", ""}),
    [](const ::testing::TestParamInfo<CategorySaveCase>& testCase) { return std::string(testCase.param.label); });

// --- Delete ---

TEST_F(CategoriesEditorTest, DeleteAnsweredNoKeepsTheCategory)
{
    m_editor->selectRow(rowOf(QStringLiteral("Business")));
    const QStringList before = storedNames();
    QTest::mouseClick(button("deleteButton"), Qt::LeftButton);
    ASSERT_EQ(m_alerts->alerts().size(), 1);
    const FakeAlertPresenter::Alert question = m_alerts->alerts().first();
    EXPECT_EQ(question.title, QStringLiteral("Tessarin Dadi"));
    EXPECT_EQ(question.message, QStringLiteral("Do you want to delete the selected category?"));
    EXPECT_EQ(question.defaultButton, QStringLiteral("No"));
    EXPECT_EQ(question.alternateButton, QStringLiteral("Yes"));
    EXPECT_EQ(storedNames(), before);
    EXPECT_EQ(m_posts, 0);
}

struct DeleteRecentCase {
    const char* label;
    bool recentNamesDeleted;
};

class CategoryDeleteTest : public CategoriesEditorTest, public ::testing::WithParamInterface<DeleteRecentCase> { };

TEST_P(CategoryDeleteTest, YesMovesRecordsToUnfiledAndForgetsTheDeletedRecentCategory)
{
    const DeleteRecentCase& testCase = GetParam();
    const QString recent = testCase.recentNamesDeleted ? GuiFixture::kBusinessUID : GuiFixture::kPersonalUID;
    ASSERT_TRUE(SystemDefaults::setValue(SystemDefaults::kRecentCreatedRecordCategory, recent));
    ASSERT_TRUE(SystemDefaults::setValue(SystemDefaults::kRecentCreatedRecordType, GuiFixture::kInsuranceUID));
    m_editor->selectRow(rowOf(QStringLiteral("Business")));
    m_alerts->answerNext(kAlertAlternateReturn);
    QTest::mouseClick(button("deleteButton"), Qt::LeftButton);

    EXPECT_FALSE(storedNames().contains(QStringLiteral("Business")));
    for (const char* title : {"Bank portal", "Office wiki", "Travel cover"})
        EXPECT_EQ(m_fixture->storedRecord(QString::fromLatin1(title)).value(kRecordCategoryUID).toString(), kUnfiledUID)
            << title;
    EXPECT_EQ(m_fixture->storedRecord(QStringLiteral("Mail account")).value(kRecordCategoryUID).toString(),
        GuiFixture::kPersonalUID);
    EXPECT_EQ(SystemDefaults::stringForKey(SystemDefaults::kRecentCreatedRecordCategory),
        testCase.recentNamesDeleted ? kUnfiledUID : GuiFixture::kPersonalUID);
    EXPECT_EQ(SystemDefaults::stringForKey(SystemDefaults::kRecentCreatedRecordType), GuiFixture::kInsuranceUID);
    EXPECT_EQ(m_posts, 1);
    EXPECT_EQ(m_alerts->alerts().size(), 1); // the question alone
    EXPECT_EQ(m_editor->selectedRow(), 1);
}

INSTANTIATE_TEST_SUITE_P(RecentCategory, CategoryDeleteTest,
    ::testing::Values(DeleteRecentCase{"recent_was_deleted", true}, DeleteRecentCase{"recent_was_other", false}),
    [](const ::testing::TestParamInfo<DeleteRecentCase>& testCase) { return std::string(testCase.param.label); });

// --- Unfiled, counts, search ---

TEST_F(CategoriesEditorTest, UnfiledIsSelectableButNeitherRenamedNorDeleted)
{
    m_editor->selectRow(rowOf(QStringLiteral("Unfiled")));
    EXPECT_EQ(m_editor->selectedRow(), rowOf(QStringLiteral("Unfiled")));
    EXPECT_EQ(nameField()->text(), QStringLiteral("Unfiled"));
    EXPECT_FALSE(nameField()->isEnabled());
    for (const char* name : {"deleteButton", "cancelButton", "saveButton"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    // Even reached directly, neither acts.
    const QStringList before = storedNames();
    nameField()->setText(QStringLiteral("Misc"));
    m_alerts->answerNext(kAlertAlternateReturn);
    m_editor->saveButtonTapped();
    m_editor->deleteButtonTapped();
    EXPECT_EQ(storedNames(), before);
    EXPECT_TRUE(m_alerts->alerts().isEmpty());

    m_editor->selectRow(rowOf(QStringLiteral("Business")));
    EXPECT_TRUE(nameField()->isEnabled());
    EXPECT_TRUE(button("deleteButton")->isEnabled());
}

TEST_F(CategoriesEditorTest, CountsFollowTheTypeFilterAndIgnoreTheSearch)
{
    const auto countOf = [this](const QString& name) { return m_editor->categoriesInfo().value(uidOf(name)); };
    EXPECT_EQ(countOf(QStringLiteral("Business")), QStringLiteral("3"));
    EXPECT_EQ(countOf(QStringLiteral("Personal")), QStringLiteral("3"));
    EXPECT_EQ(countOf(QStringLiteral("Unfiled")), QStringLiteral("0"));
    EXPECT_TRUE(listedTexts().contains(QStringLiteral("Unfiled (0)"))) << listedTexts().join('|').toStdString();

    ASSERT_EQ(m_fixture->wrapper().setSelectedType(GuiFixture::kInsuranceUID), FacadeResult::Success);
    m_editor->reloadData();
    QApplication::processEvents();
    EXPECT_EQ(countOf(QStringLiteral("Business")), QStringLiteral("1"));
    EXPECT_EQ(countOf(QStringLiteral("Personal")), QStringLiteral("2"));
    EXPECT_TRUE(listedTexts().contains(QStringLiteral("Personal (2)")));

    QTest::keyClicks(searchField(), QStringLiteral("Busi"));
    EXPECT_EQ(listedTexts(), QStringList{QStringLiteral("Business (1)")});
}

TEST_F(CategoriesEditorTest, SearchMatchesLiterallyAndClearingListsAllAndPosts)
{
    QString uid;
    ASSERT_EQ(m_fixture->wrapper().addCategory(QStringLiteral("Odd (x*)"), &uid), FacadeResult::Success);
    m_editor->reloadData();
    QApplication::processEvents();
    const QStringList all = listedTexts();

    for (const QString& pattern : {QStringLiteral("("), QStringLiteral("*")}) {
        searchField()->clear();
        QTest::keyClicks(searchField(), pattern);
        EXPECT_EQ(listedTexts(), QStringList{QStringLiteral("Odd (x*) (0)")}) << pattern.toStdString();
        EXPECT_TRUE(child<QToolButton>("searchCancelButton")->isVisible());
    }
    QTest::keyClicks(searchField(), QStringLiteral("nothing-matches"));
    EXPECT_TRUE(listedTexts().isEmpty());
    EXPECT_EQ(m_editor->selectedRow(), -1);

    const int postsBefore = m_posts;
    QTest::mouseClick(child<QToolButton>("searchCancelButton"), Qt::LeftButton);
    EXPECT_EQ(listedTexts(), all);
    EXPECT_TRUE(searchField()->text().isEmpty());
    EXPECT_FALSE(child<QToolButton>("searchCancelButton")->isVisible());
    EXPECT_EQ(m_posts, postsBefore + 1);
}

TEST_F(CategoriesEditorTest, CancelWhileAddingShowsTheFirstCategory)
{
    m_editor->selectRow(0);
    EXPECT_TRUE(m_editor->isAdding());
    EXPECT_FALSE(button("deleteButton")->isVisible());
    typeName(QStringLiteral("Half typed"));
    QTest::mouseClick(button("cancelButton"), Qt::LeftButton);
    EXPECT_FALSE(m_editor->isAdding());
    EXPECT_EQ(m_editor->selectedRow(), 1);
    EXPECT_EQ(nameField()->text(), m_editor->categoriesArray().first().toMap().value(kItemName).toString());
    EXPECT_TRUE(button("deleteButton")->isVisible());
    EXPECT_FALSE(storedNames().contains(QStringLiteral("Half typed")));
}

// --- No row, or a row the list no longer has ---

struct NoSelectionCase {
    const char* label;
    bool stale; // else no row is selected
    std::function<void(TSNCategoriesViewController&)> act;
};

class CategoryNoSelectionTest : public CategoriesEditorTest, public ::testing::WithParamInterface<NoSelectionCase> { };

TEST_P(CategoryNoSelectionTest, NothingChanges)
{
    const NoSelectionCase& testCase = GetParam();
    if (testCase.stale) {
        // The last row is shown when a sync removes its category behind the editor's back.
        const int last = int(m_editor->categoriesArray().size());
        m_editor->selectRow(last);
        const QString uid = m_editor->categoriesArray().last().toMap().value(kItemUID).toString();
        const QString removed = uid == kUnfiledUID ? uidOf(QStringLiteral("Personal")) : uid;
        ASSERT_EQ(m_fixture->wrapper().removeCategory(removed), FacadeResult::Success);
        // The editor's own list still has it; a second removal makes the row point past the list.
        ASSERT_EQ(m_fixture->wrapper().removeCategory(uidOf(QStringLiteral("Business"))), FacadeResult::Success);
        m_editor->reloadData(); // rereads at once; the list follows later
    } else {
        m_editor->selectRow(-1);
        ASSERT_EQ(m_editor->selectedRow(), -1);
    }
    const QStringList before = storedNames();
    const int postsBefore = m_posts;
    nameField()->setText(QStringLiteral("Renamed"));
    m_alerts->answerNext(kAlertAlternateReturn);
    testCase.act(*m_editor);
    QApplication::processEvents();
    EXPECT_EQ(storedNames(), before);
    EXPECT_TRUE(m_alerts->alerts().isEmpty()) << alertMessages().join('|').toStdString();
    EXPECT_EQ(m_posts, postsBefore);
}

INSTANTIATE_TEST_SUITE_P(Actions, CategoryNoSelectionTest, ::testing::ValuesIn([] {
    std::vector<NoSelectionCase> cases;
    const std::vector<std::pair<const char*, std::function<void(TSNCategoriesViewController&)>>> actions{
        {"save", [](TSNCategoriesViewController& e) { e.saveButtonTapped(); }},
        {"delete", [](TSNCategoriesViewController& e) { e.deleteButtonTapped(); }},
        {"cancel", [](TSNCategoriesViewController& e) { e.cancelButtonTapped(); }},
        {"reload", [](TSNCategoriesViewController& e) { e.reloadData(); }},
    };
    for (const auto& [name, act] : actions) {
        cases.push_back({name, false, act});
        cases.push_back({name, true, act});
    }
    return cases;
}()),
    [](const ::testing::TestParamInfo<NoSelectionCase>& testCase) {
        return std::string(testCase.param.label) + (testCase.param.stale ? "_stale_row" : "_no_row");
    });

// --- A save the file refuses ---

struct FailedSaveCase {
    const char* label;
    std::function<void(CategoriesEditorTest&)> change;
    // Whether the change still shows in memory after the failed save.
    std::function<bool(const QStringList& stored)> kept;
};

class CategoryFailedSaveTest : public CategoriesEditorTest, public ::testing::WithParamInterface<FailedSaveCase> { };

TEST_P(CategoryFailedSaveTest, SaysSoAndTheNextChangeSaves)
{
    const FailedSaveCase& testCase = GetParam();
    failEveryDatabaseWrite();
    const int postsBefore = m_posts;
    testCase.change(*this);
    EXPECT_TRUE(alertMessages().contains(kChangeNotSavedMessage)) << alertMessages().join('|').toStdString();
    EXPECT_TRUE(testCase.kept(storedNames())) << storedNames().join('|').toStdString();
    EXPECT_EQ(m_posts, postsBefore + 1);

    DBFileSetFaultHookForTesting({});
    const int alertsBefore = int(m_alerts->alerts().size());
    add(QStringLiteral("Garden"));
    EXPECT_EQ(int(m_alerts->alerts().size()), alertsBefore);
    m_editorWindow.reset();
    const QStringList reopened = [this] {
        QStringList names;
        for (const QVariant& entry : m_fixture->restart().categoriesForEditing(false))
            names.append(entry.toMap().value(kItemName).toString());
        return names;
    }();
    EXPECT_TRUE(reopened.contains(QStringLiteral("Garden")));
    EXPECT_TRUE(testCase.kept(reopened)) << reopened.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Changes, CategoryFailedSaveTest,
    ::testing::Values(FailedSaveCase{"add", [](CategoriesEditorTest& fixture) { fixture.add(QStringLiteral("Boat")); },
                          [](const QStringList& stored) { return stored.contains(QStringLiteral("Boat")); }},
        FailedSaveCase{"rename",
            [](CategoriesEditorTest& fixture) {
                fixture.rename(QStringLiteral("Personal"), QStringLiteral("Private"));
            },
            [](const QStringList& stored) { return stored.contains(QStringLiteral("Private")); }},
        FailedSaveCase{"delete", [](CategoriesEditorTest& fixture) { fixture.remove(QStringLiteral("Business")); },
            [](const QStringList& stored) { return !stored.contains(QStringLiteral("Business")); }}),
    [](const ::testing::TestParamInfo<FailedSaveCase>& testCase) { return std::string(testCase.param.label); });

// --- The button bar ---

// The bar as laid out on the screen: a 300-wide bar puts Cancel and Save at the halves while adding and the three
// buttons side by side at 100 (overlapping by two, so none passes the bar's edge) otherwise.
TEST_F(CategoriesEditorTest, LaysOutTheBarForAddingAndEditing)
{
    m_editorWindow->resize(324, 560); // 12 on either side of the bar
    struct BarCase {
        const char* label;
        int row;
        bool deleteShown;
        QRect cancel;
        QRect save;
    };
    const BarCase cases[] = {
        {"adding", 0, false, {0, 0, 150, 40}, {148, 0, 150, 40}},
        {"editing", 1, true, {98, 0, 100, 40}, {198, 0, 100, 40}},
    };
    for (const BarCase& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        m_editor->selectRow(testCase.row);
        QApplication::processEvents();
        ASSERT_EQ(m_editor->findChild<QWidget*>(QStringLiteral("bottomView"))->width(), 300);
        EXPECT_EQ(button("deleteButton")->isVisible(), testCase.deleteShown);
        if (testCase.deleteShown) {
            EXPECT_EQ(button("deleteButton")->geometry(), QRect(0, 0, 100, 40));
        }
        EXPECT_EQ(button("cancelButton")->geometry(), testCase.cancel);
        EXPECT_EQ(button("saveButton")->geometry(), testCase.save);
    }
}
