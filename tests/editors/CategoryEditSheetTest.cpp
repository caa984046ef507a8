// The category, type and user edit sheet: which list a sender opens, the row texts, adding, renaming in place
// through the table's editor, deleting with its question, and the types list through the customize-fields panel.
#include "editors/TKCategoryEditWindowController.h"
#include "editors/TKCategoryTableView.h"
#include "editors/TypeFieldsPanel.h"
#include "facade/ShellHooks.h"
#include "facade/StoredItemKeys.h"
#include "facade/UserPreferenceKeys.h"
#include "support/FakeAlertPresenter.h"
#include "support/GuiFixture.h"
#include "support/TempHomeFixture.h"
#include "widgets/ModalSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using Outcome = TypeFieldsPanel::Answer::Outcome;

const QString kTagsMessage =
    QStringLiteral("Due to security reasons, Tessarin Dadi does not support tags and scripts in data.");

struct LoggedEvent {
    QString event;
    QString description;
    bool operator==(const LoggedEvent&) const = default;
};

void PrintTo(const LoggedEvent& logged, std::ostream* out)
{
    *out << logged.event.toStdString() << ": " << logged.description.toStdString();
}

struct RecordingEventLog : EventLogHook {
    RecordingEventLog() { m_previous = ShellHooks::setEventLogHook(this); }
    ~RecordingEventLog() override { ShellHooks::setEventLogHook(m_previous); }
    void addLogEvent(const QString& event, const QString& description, const QString&, const QString&) override
    {
        events.append({event, description});
    }
    QList<LoggedEvent> events;
    EventLogHook* m_previous = nullptr;
};

// The customize-fields panel: records each run and answers what the test queued, else a cancel.
class FakeTypeFieldsPanel : public TypeFieldsPanel {
public:
    struct Run {
        QWidget* window = nullptr;
        std::optional<QVariantMap> type;
        bool customizing = true;
        bool hideControls = true;
    };

    Answer runCustomSettingsPanelForWindow(QWidget* window, const std::optional<QVariantMap>& type) override
    {
        runs.append({window, type, customizing, hideControls});
        hideControls = false;
        if (built)
            return {Outcome::Built, *std::exchange(built, std::nullopt)};
        return {type ? Outcome::Unchanged : Outcome::None, QVariantMap()};
    }
    void setCustomizing(bool flag) override { customizing = flag; }
    void setShouldHideControls(bool flag) override { hideControls = flag; }

    std::optional<QVariantMap> built; // the next OK's dictionary
    QList<Run> runs;
    bool customizing = true;
    bool hideControls = true;
};

QVariantMap typeNamed(const QString& name)
{
    QVariantMap type{{kItemName, name}, {QStringLiteral("IconID"), 7}};
    for (int i = 0; i < kFieldCount; ++i)
        type.insert(fieldKey(i), QVariantMap{{kFieldName, QStringLiteral("Label %1").arg(i + 1)}, {kFieldMask, 0}});
    return type;
}

class CategoryEditSheetTest : public TempHomeFixture {
protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        m_data = std::make_unique<GuiFixture>();
        sheet = std::make_unique<TKCategoryEditWindowController>(&facade());
        sheet->setFieldsPanel(&panel);
    }
    void TearDown() override
    {
        sheet.reset();
        m_data.reset();
        TempHomeFixture::TearDown();
    }

    TessarinDataBaseWrapper& facade() { return m_data->wrapper(); }

    // Shows the sheet (not modally) on the list the tag chooses.
    void open(int tag)
    {
        sheet->chooseListForSender(QString(), tag);
        sheet->reloadData();
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        sheet->activateWindow();
        sheet->tableView()->setFocus();
    }

    QStringList rowTexts() const
    {
        QStringList texts;
        const QAbstractItemModel& model = *sheet->tableView()->model();
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.index(row, 0).data().toString();
        return texts;
    }
    int rowNamed(const QString& name) const
    {
        for (int row = 0; row < sheet->numberOfRowsInTableView(); ++row) {
            if (sheet->nameOfRow(row) == name)
                return row;
        }
        return -1;
    }
    QStringList categoryNames() { return namesOf(facade().categoriesForEditing(true)); }
    QStringList typeNames() { return namesOf(facade().typesForEditing(true)); }
    static QStringList namesOf(const QVariantList& entries)
    {
        QStringList names;
        for (const QVariant& entry : entries)
            names << entry.toMap().value(kItemName).toString();
        return names;
    }
    QString uidOfCategory(const QString& name)
    {
        for (const QVariant& entry : facade().categoriesForEditing(true)) {
            if (entry.toMap().value(kItemName).toString() == name)
                return entry.toMap().value(kItemUID).toString();
        }
        return {};
    }

    // The open in-place editor, if any.
    QLineEdit* editor() const
    {
        for (QLineEdit* line : sheet->tableView()->viewport()->findChildren<QLineEdit*>()) {
            if (!line->isHidden())
                return line;
        }
        return nullptr;
    }
    bool isEditing() const { return editor() != nullptr; }
    // Starts editing the row with Return, as a person would.
    void startEditing(int row)
    {
        sheet->tableView()->selectRow(row);
        QTest::keyClick(sheet->tableView(), Qt::Key_Return);
    }
    // The same, then replaces the row's text and presses Return.
    void renameRow(int row, const QString& text)
    {
        startEditing(row);
        QLineEdit* line = editor();
        ASSERT_NE(line, nullptr) << "no editor on row " << row;
        line->setText(text);
        QTest::keyClick(line, Qt::Key_Return);
        // The editor commits on its next turn.
        QCoreApplication::processEvents();
    }
    // The open user's row in the users list.
    QString openUserRow() { return facade().getCurrentUser() + QStringLiteral(" (current user)"); }
    void addManualUser(const QString& name)
    {
        ASSERT_EQ(facade().addiPhoneUser(name, kManualUserID), TessarinDataBaseWrapper::DeviceUserResult::Added);
    }
    QString userFolder(const QString& name)
    {
        FacadeResult code = FacadeResult::BadInput;
        const QString file = facade().databaseFilePathForUser(name, &code);
        return code == FacadeResult::Success ? QFileInfo(file).path() : QString();
    }

    // The one alert shown, or none for an empty title.
    void expectAlert(const char* title, const QString& message) const
    {
        const QList<FakeAlertPresenter::Alert> shown = alerts.alerts();
        if (*title == '\0') {
            EXPECT_TRUE(shown.isEmpty());
            return;
        }
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().title, QString::fromUtf8(title));
        EXPECT_EQ(shown.first().message, message);
    }

    std::unique_ptr<GuiFixture> m_data;
    std::unique_ptr<TKCategoryEditWindowController> sheet;
    FakeTypeFieldsPanel panel;
    FakeAlertPresenter alerts;
    RecordingEventLog log;
};

// --- Which list a sender opens ---

struct SenderCase {
    const char* name;
    const char* title;
    int tag;
    int startList; // the list shown before
    int list;
    const char* windowTitle;
    const char* heading;
};

class SheetSenders : public CategoryEditSheetTest, public ::testing::WithParamInterface<SenderCase> { };

TEST_P(SheetSenders, ChooseTheListTitleHeadingAndEditButton)
{
    const SenderCase& sender = GetParam();
    sheet->chooseListForSender(QString(), sender.startList == 0 ? 102 : sender.startList == 1 ? 101 : 218);
    sheet->chooseListForSender(QString::fromUtf8(sender.title), sender.tag);
    EXPECT_EQ(sheet->tableViewType(), sender.list);
    EXPECT_EQ(sheet->windowTitle(), QString::fromUtf8(sender.windowTitle));
    EXPECT_EQ(sheet->tableView()->model()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8(sender.heading));
    // The Edit button belongs to the types list alone.
    EXPECT_EQ(!sheet->editButton()->isHidden(), sender.list == TKCategoryEditWindowController::kTypesList);
}

INSTANTIATE_TEST_SUITE_P(Sheet, SheetSenders,
    ::testing::Values(SenderCase{"CategoriesByTitle", "Edit Categories", 0, 2, 0, "Edit Categories", "Categories"},
        SenderCase{"CategoriesByTag", "Edit Categories…", 102, 2, 0, "Edit Categories", "Categories"},
        SenderCase{"TypesByTitle", "Edit Types", 0, 0, 1, "Edit Types", "Types"},
        SenderCase{"TypesByTag", "", 101, 0, 1, "Edit Types", "Types"},
        SenderCase{"UsersByTitle", "Edit Users", 0, 0, 2, "Edit Users", "Users"},
        SenderCase{"UsersByTag", "", 218, 1, 2, "Edit Users", "Users"},
        // The title is asked first: a types title wins over the users' tag.
        SenderCase{"TitleBeforeTag", "Edit Types", 218, 0, 1, "Edit Types", "Types"},
        SenderCase{"UnknownSenderKeepsTypes", "Find", 7, 1, 1, "Edit Types", "Types"},
        SenderCase{"UnknownSenderKeepsUsers", "", 0, 2, 2, "Edit Users", "Users"}),
    [](const ::testing::TestParamInfo<SenderCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(CategoryEditSheetTest, RunsModallyUntilDoneOrTheCloseButton)
{
    bool shownWithUsers = false;
    addManualUser(QStringLiteral("kim@example.org"));
    QTimer::singleShot(0, sheet.get(), [&] {
        shownWithUsers = sheet->isVisible() && ModalSession::depth() == 1
            && rowTexts() == QStringList{openUserRow(), QStringLiteral("kim@example.org")};
        QTest::mouseClick(sheet->doneButton(), Qt::LeftButton);
    });
    sheet->displayCategoryEditWindow(QStringLiteral("Edit Users"), 0);
    EXPECT_TRUE(shownWithUsers);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(ModalSession::depth(), 0);

    QTimer::singleShot(0, sheet.get(), [&] { sheet->close(); });
    sheet->displayCategoryEditWindow(QString(), 102);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->tableViewType(), TKCategoryEditWindowController::kCategoriesList);
}

// --- Row texts ---

TEST_F(CategoryEditSheetTest, CountsShowFromOneRecordAndNeverOnTheRowBeingEdited)
{
    open(102);
    const QStringList categories = categoryNames();
    EXPECT_FALSE(categories.contains(facade().categoryNameWithUID(kUnfiledUIDText)));
    EXPECT_EQ(sheet->numberOfRowsInTableView(), categories.size());
    const int business = rowNamed(QStringLiteral("Business"));
    ASSERT_GE(business, 0);
    // Business holds three records (one of them local-only), Personal three; the others none.
    EXPECT_EQ(rowTexts().at(business), QStringLiteral("Business (3)"));
    EXPECT_TRUE(rowTexts().contains(QStringLiteral("Personal (3)")));
    for (const QString& text : rowTexts())
        EXPECT_FALSE(text.endsWith(QStringLiteral("(0)"))) << text.toStdString();

    startEditing(business);
    EXPECT_EQ(sheet->editingRow(), business);
    EXPECT_EQ(rowTexts().at(business), QStringLiteral("Business"));
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), QStringLiteral("Business"));
    EXPECT_EQ(editor()->selectedText(), QStringLiteral("Business"));
    // Escape ends the edit without a change; the count is back.
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_EQ(sheet->editingRow(), -1);
    EXPECT_EQ(rowTexts().at(business), QStringLiteral("Business (3)"));
    EXPECT_EQ(categoryNames(), categories);

    open(101);
    EXPECT_EQ(rowTexts().at(rowNamed(QStringLiteral("Web Logins"))), QStringLiteral("Web Logins (3)"));
    EXPECT_EQ(sheet->numberOfItemsInCategory(GuiFixture::kPersonalUID, GuiFixture::kInsuranceUID), 2);
    EXPECT_EQ(sheet->numberOfItemsInCategory(QString(), QString()), GuiFixture::recordTitles().size());
}

// --- Adding ---

TEST_F(CategoryEditSheetTest, TwoAddsMakeNumberedCategoriesEachSelectedAndInEditing)
{
    open(102);
    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
    const int first = rowNamed(QStringLiteral("New Category1"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(sheet->tableView()->selectedRow(), first);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->selectedText(), QStringLiteral("New Category1"));

    // The second press ends the first edit with its name unchanged.
    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
    const int second = rowNamed(QStringLiteral("New Category2"));
    ASSERT_GE(second, 0);
    EXPECT_EQ(sheet->tableView()->selectedRow(), second);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), QStringLiteral("New Category2"));
    EXPECT_TRUE(categoryNames().contains(QStringLiteral("New Category1")));
    EXPECT_EQ(log.events,
        (QList<LoggedEvent>{{QStringLiteral("Add Category"), QStringLiteral("New Category1")},
            {QStringLiteral("Add Category"), QStringLiteral("New Category2")}}));
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(CategoryEditSheetTest, NewUsersTakeTheFirstFreePlaceholderAndAreEdited)
{
    // A device user of another letter case keeps its name: the facade would rename it to a new user's name.
    ASSERT_EQ(facade().addiPhoneUser(QStringLiteral("newuser1@EXAMPLE.com"), QStringLiteral("device")),
        TessarinDataBaseWrapper::DeviceUserResult::Added);
    open(218);
    sheet->addNewEntry();
    EXPECT_EQ(rowTexts(),
        (QStringList{openUserRow(), QStringLiteral("newuser1@EXAMPLE.com"), QStringLiteral("NewUser2@example.com")}));
    EXPECT_EQ(sheet->tableView()->selectedRow(), 2);
    ASSERT_NE(editor(), nullptr);
    QTest::keyClick(editor(), Qt::Key_Escape);
    sheet->addNewEntry();
    EXPECT_EQ(rowTexts(),
        (QStringList{openUserRow(), QStringLiteral("newuser1@EXAMPLE.com"), QStringLiteral("NewUser2@example.com"),
            QStringLiteral("NewUser3@example.com")}));
    EXPECT_TRUE(facade().getUsers().contains(QStringLiteral("newuser1@EXAMPLE.com")));
    EXPECT_TRUE(facade().getUsersForEditing().contains(QStringLiteral("NewUser3@example.com")));
    EXPECT_TRUE(QFileInfo(userFolder(QStringLiteral("NewUser3@example.com"))).isDir());
}

// Every user is listed, the open one first and marked; the open user is neither deleted nor renamed, a device's user
// is not renamed, and the list says before anything is typed that a user is named by an e-mail address.
TEST_F(CategoryEditSheetTest, EveryUserIsListedAndOnlyWhatTheFacadeAllowsIsOffered)
{
    const QString openUser = facade().getCurrentUser();
    ASSERT_EQ(facade().addiPhoneUser(QStringLiteral("phone@example.org"), QStringLiteral("device")),
        TessarinDataBaseWrapper::DeviceUserResult::Added);
    addManualUser(QStringLiteral("kim@example.org"));
    open(102);
    EXPECT_FALSE(sheet->findChild<QLabel*>(QStringLiteral("usersNoteLabel"))->isVisible());
    open(218);
    auto* note = sheet->findChild<QLabel*>(QStringLiteral("usersNoteLabel"));
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QStringLiteral("e-mail address")));
    EXPECT_EQ(rowTexts(),
        (QStringList{openUserRow(), QStringLiteral("kim@example.org"), QStringLiteral("phone@example.org")}));

    struct RowOffer {
        QString name;
        bool deletable;
        bool renamable;
    };
    for (const RowOffer& row :
        {RowOffer{openUser, false, false}, RowOffer{QStringLiteral("phone@example.org"), true, false},
            RowOffer{QStringLiteral("kim@example.org"), true, true}}) {
        sheet->tableView()->selectRow(rowNamed(row.name));
        EXPECT_EQ(sheet->deleteButton()->isEnabled(), row.deletable) << row.name.toStdString();
        QTest::keyClick(sheet->tableView(), Qt::Key_Return);
        EXPECT_EQ(isEditing(), row.renamable) << row.name.toStdString();
        if (isEditing())
            QTest::keyClick(editor(), Qt::Key_Escape);
    }

    // Asked to anyway, the open user stays, without a question.
    sheet->tableView()->selectRow(rowNamed(openUser));
    sheet->deleteSelectedEntry();
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_TRUE(facade().getUsers().contains(openUser));
    EXPECT_TRUE(QFileInfo(userFolder(openUser)).isDir());
}

// --- Renaming in place ---

struct CategoryRenameCase {
    const char* name;
    const char* typed;
    const char* alertTitle; // empty: no alert
    const char* storedAfter; // the renamed category's stored name
    const char* selectedAfter; // the row selected afterwards; empty: as before
    bool logged;
};

class CategoryRenames : public CategoryEditSheetTest, public ::testing::WithParamInterface<CategoryRenameCase> { };

TEST_P(CategoryRenames, CommitThroughTheEditor)
{
    const CategoryRenameCase& rename = GetParam();
    const QString uid = uidOfCategory(QStringLiteral("Business"));
    open(102);
    const QStringList namesBefore = categoryNames();
    renameRow(rowNamed(QStringLiteral("Business")), QString::fromUtf8(rename.typed));

    expectAlert(rename.alertTitle, kTagsMessage);
    EXPECT_EQ(facade().categoryNameWithUID(uid), QString::fromUtf8(rename.storedAfter));
    if (QString::fromUtf8(rename.storedAfter) == QStringLiteral("Business")) {
        EXPECT_EQ(categoryNames(), namesBefore);
    }
    if (*rename.selectedAfter != '\0') {
        EXPECT_EQ(sheet->tableView()->selectedRow(), rowNamed(QString::fromUtf8(rename.selectedAfter)));
    }
    const QList<LoggedEvent> expected = rename.logged
        ? QList<LoggedEvent>{{QStringLiteral("Edit Category"), QString::fromUtf8(rename.typed)}}
        : QList<LoggedEvent>{};
    EXPECT_EQ(log.events, expected);
    EXPECT_FALSE(isEditing());
    EXPECT_EQ(sheet->editingRow(), -1);
    EXPECT_TRUE(sheet->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Sheet, CategoryRenames,
    ::testing::Values(CategoryRenameCase{"NewName", "Clients", "", "Clients", "Clients", true},
        CategoryRenameCase{"Script", "<script>x", "Error!", "Business", "Business", false},
        CategoryRenameCase{"EscapedImage", "a &lt;img src=1>", "Error!", "Business", "Business", false},
        CategoryRenameCase{"HarmlessAngle", "a <b>", "", "a <b>", "a <b>", true},
        CategoryRenameCase{"Empty", "", "", "Business", "", false},
        CategoryRenameCase{"Unchanged", "Business", "", "Business", "Business", false},
        // Another category's name: refused without a word, that category's row selected, nothing logged.
        CategoryRenameCase{"TakenName", "Personal", "", "Business", "Personal", false}),
    [](const ::testing::TestParamInfo<CategoryRenameCase>& testCase) { return std::string(testCase.param.name); });

struct UserRenameCase {
    const char* name;
    const char* typed;
    const char* alertTitle; // empty: no alert
    const char* alertMessage;
    bool editingAgain;
    const char* userAfter; // the user's name afterwards
};

class UserRenames : public CategoryEditSheetTest, public ::testing::WithParamInterface<UserRenameCase> { };

TEST_P(UserRenames, CommitThroughTheEditor)
{
    const UserRenameCase& rename = GetParam();
    addManualUser(QStringLiteral("kim@example.org"));
    addManualUser(QStringLiteral("lee@example.org"));
    open(218);
    renameRow(rowNamed(QStringLiteral("kim@example.org")), QString::fromUtf8(rename.typed));

    expectAlert(rename.alertTitle, QString::fromUtf8(rename.alertMessage));
    EXPECT_EQ(isEditing(), rename.editingAgain);
    const QString after = QString::fromUtf8(rename.userAfter);
    EXPECT_TRUE(facade().getUsersForEditing().contains(after));
    EXPECT_EQ(sheet->tableView()->selectedRow(), rowNamed(after));
    EXPECT_TRUE(QFileInfo(userFolder(after)).isDir());
}

INSTANTIATE_TEST_SUITE_P(Sheet, UserRenames,
    ::testing::Values(
        UserRenameCase{"Empty", "", "Missing: Email", "Please enter your email.", true, "kim@example.org"},
        UserRenameCase{"NoDomainDot", "x@y", "Error: Email", "Please enter valid email.", true, "kim@example.org"},
        UserRenameCase{"Markup", "<script>@a.b", "Error: Email", "Please enter valid email.", true, "kim@example.org"},
        UserRenameCase{
            "Taken", "lee@example.org", "Tessarin Dadi", "User name already exists", false, "kim@example.org"},
        UserRenameCase{"Unchanged", "kim@example.org", "", "", false, "kim@example.org"},
        UserRenameCase{"Valid", "kim.berg@example.org", "", "", false, "kim.berg@example.org"}),
    [](const ::testing::TestParamInfo<UserRenameCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(CategoryEditSheetTest, TypesAreNeitherEditedInPlaceNorByReturn)
{
    open(101);
    const int row = rowNamed(QStringLiteral("Insurance"));
    ASSERT_GE(row, 0);
    sheet->tableView()->selectRow(row);
    QTest::keyClick(sheet->tableView(), Qt::Key_Return);
    EXPECT_FALSE(isEditing());
    EXPECT_FALSE(sheet->tableView()->editRow(row));
    sheet->setObjectValueForRow(QStringLiteral("Renamed"), row);
    EXPECT_TRUE(typeNames().contains(QStringLiteral("Insurance")));
    EXPECT_EQ(sheet->editingRow(), -1);
}

// --- Deleting ---

struct DeleteCase {
    const char* name;
    int tag;
    const char* entry;
    int answer; // the alert's button
    bool deleted;
    const char* defaultButton;
    const char* loggedEvent; // empty: none
};

class SheetDeletes : public CategoryEditSheetTest, public ::testing::WithParamInterface<DeleteCase> {
protected:
    QStringList names(int tag)
    {
        if (tag == 102)
            return categoryNames();
        if (tag == 101)
            return typeNames();
        return facade().getUsersForEditing();
    }
};

TEST_P(SheetDeletes, AskFirstAndDeleteOnlyOnYes)
{
    const DeleteCase& deletion = GetParam();
    const QString entry = QString::fromUtf8(deletion.entry);
    addManualUser(QStringLiteral("kim@example.org"));
    const QString folder = userFolder(QStringLiteral("kim@example.org"));
    FacadeResult code = FacadeResult::BadInput;
    const QString backup = facade().backupbaseFilePathForUser(QStringLiteral("kim@example.org"), &code);
    ASSERT_EQ(code, FacadeResult::Success);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(backup).path()));
    QFile backupFile(backup);
    ASSERT_TRUE(backupFile.open(QIODevice::WriteOnly));
    backupFile.close();

    open(deletion.tag);
    sheet->tableView()->selectRow(rowNamed(entry));
    alerts.answerNext(deletion.answer);
    QTest::mouseClick(sheet->deleteButton(), Qt::LeftButton);

    ASSERT_EQ(alerts.alerts().size(), 1);
    const FakeAlertPresenter::Alert asked = alerts.alerts().first();
    EXPECT_EQ(asked.title, QStringLiteral("Tessarin Dadi"));
    EXPECT_EQ(asked.defaultButton, QString::fromUtf8(deletion.defaultButton));
    EXPECT_TRUE(asked.alternateButton == QStringLiteral("Yes") || asked.alternateButton == QStringLiteral("No"));
    EXPECT_NE(names(deletion.tag).contains(entry), deletion.deleted);
    EXPECT_NE(rowNamed(entry) >= 0, deletion.deleted);
    const QList<LoggedEvent> expected = *deletion.loggedEvent == '\0'
        ? QList<LoggedEvent>{}
        : QList<LoggedEvent>{{QString::fromUtf8(deletion.loggedEvent), entry}};
    EXPECT_EQ(log.events, expected);
    if (deletion.tag == 218) {
        EXPECT_TRUE(asked.message.contains(QStringLiteral("database")));
        EXPECT_TRUE(asked.message.contains(QStringLiteral("backups")));
        EXPECT_NE(QFileInfo(folder).isDir(), deletion.deleted);
        EXPECT_NE(QFileInfo::exists(backup), deletion.deleted);
    }
}

INSTANTIATE_TEST_SUITE_P(Sheet, SheetDeletes,
    ::testing::Values(DeleteCase{"CategoryYes", 102, "Business", kAlertDefaultReturn, true, "Yes", "Delete Category"},
        DeleteCase{"CategoryNo", 102, "Business", kAlertAlternateReturn, false, "Yes", ""},
        DeleteCase{"TypeYes", 101, "Insurance", kAlertDefaultReturn, true, "Yes", "Delete Type"},
        DeleteCase{"TypeNo", 101, "Insurance", kAlertAlternateReturn, false, "Yes", ""},
        // A user's deletion removes its records for good: "No" is the default.
        DeleteCase{"UserDefaultKeeps", 218, "kim@example.org", kAlertDefaultReturn, false, "No", ""},
        DeleteCase{"UserYes", 218, "kim@example.org", kAlertAlternateReturn, true, "No", ""}),
    [](const ::testing::TestParamInfo<DeleteCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(CategoryEditSheetTest, DeletedRecordsGoToUnfiledAndTheSelectionStaysInTheList)
{
    for (const char* name : {"Clients", "Suppliers", "Travel"}) {
        QString uid;
        ASSERT_EQ(facade().addCategory(QString::fromUtf8(name), &uid), FacadeResult::Success);
    }
    open(102);
    const QString business = uidOfCategory(QStringLiteral("Business"));
    sheet->tableView()->selectRow(rowNamed(QStringLiteral("Business")));
    const int businessRow = sheet->tableView()->selectedRow();
    sheet->deleteSelectedEntryWithoutAsking();
    EXPECT_EQ(sheet->tableView()->selectedRow(), businessRow);
    EXPECT_EQ(
        m_data->storedRecord(QStringLiteral("Bank portal")).value(kRecordCategoryUID).toString(), kUnfiledUIDText);
    EXPECT_EQ(facade().getCategoryWithUID(business)->value(kItemUID).toString(), kUnfiledUIDText);

    // The last row's deletion leaves the new last row selected.
    const int last = sheet->numberOfRowsInTableView() - 1;
    ASSERT_GE(last, 2);
    const QString before = sheet->nameOfRow(last - 1);
    sheet->tableView()->selectRow(last);
    sheet->deleteSelectedEntryWithoutAsking();
    EXPECT_EQ(sheet->numberOfRowsInTableView(), last);
    EXPECT_EQ(sheet->tableView()->selectedRow(), last - 1);
    EXPECT_EQ(sheet->nameOfRow(last - 1), before);

    // Without a selection nothing is asked or deleted.
    sheet->tableView()->selectRow(-1);
    const QStringList names = categoryNames();
    sheet->deleteSelectedEntry();
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_EQ(categoryNames(), names);
}

// --- Types through the customize-fields panel ---

TEST_F(CategoryEditSheetTest, DoubleClickOpensThePanelOnTheTypeAndCancelChangesNothing)
{
    open(101);
    QVariantMap insurance;
    ASSERT_EQ(facade().propertiesForType(GuiFixture::kInsuranceUID, &insurance), FacadeResult::Success);
    const int row = rowNamed(QStringLiteral("Insurance"));
    sheet->tableView()->selectRow(row);
    const QRect cell = sheet->tableView()->visualRect(sheet->tableView()->model()->index(row, 0));
    // A widget's double click comes after the press of its first click.
    QTest::mouseClick(sheet->tableView()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(sheet->tableView()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(isEditing());

    ASSERT_EQ(panel.runs.size(), 1);
    EXPECT_EQ(panel.runs.first().window, sheet.get());
    EXPECT_EQ(panel.runs.first().type, insurance);
    EXPECT_FALSE(panel.runs.first().customizing);
    EXPECT_FALSE(panel.runs.first().hideControls);
    QVariantMap after;
    ASSERT_EQ(facade().propertiesForType(GuiFixture::kInsuranceUID, &after), FacadeResult::Success);
    EXPECT_EQ(after, insurance);
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // The Edit button does the same; an OK replaces the type.
    QVariantMap changed = insurance;
    changed.insert(kItemName, QStringLiteral("Cover"));
    panel.built = changed;
    QTest::mouseClick(sheet->editButton(), Qt::LeftButton);
    EXPECT_EQ(panel.runs.size(), 2);
    EXPECT_EQ(facade().typeNameWithUID(GuiFixture::kInsuranceUID), QStringLiteral("Cover"));
    EXPECT_EQ(log.events, (QList<LoggedEvent>{{QStringLiteral("Edit Type"), QStringLiteral("Cover")}}));
    EXPECT_EQ(sheet->tableView()->selectedRow(), rowNamed(QStringLiteral("Cover")));

    // A double click in the categories list opens no panel.
    open(102);
    sheet->tableView()->selectRow(0);
    sheet->editTypeDoubleAction();
    EXPECT_EQ(panel.runs.size(), 2);
}

struct TypePanelCase {
    const char* name;
    const char* built; // the name the panel's OK gives; none: Cancel
    bool editExisting; // a double click on Insurance, else the add button
    const char* alert; // empty: none
    const char* logged; // empty: nothing logged
};

class TypePanelAnswers : public CategoryEditSheetTest, public ::testing::WithParamInterface<TypePanelCase> { };

TEST_P(TypePanelAnswers, AreStoredOrRefused)
{
    const TypePanelCase& run = GetParam();
    open(101);
    const QStringList before = typeNames();
    if (run.built != nullptr)
        panel.built = typeNamed(QString::fromUtf8(run.built));
    if (run.editExisting) {
        sheet->tableView()->selectRow(rowNamed(QStringLiteral("Insurance")));
        sheet->editTypeDoubleAction();
    } else {
        sheet->addNewEntry();
    }
    ASSERT_EQ(panel.runs.size(), 1);
    EXPECT_EQ(panel.runs.first().type.has_value(), run.editExisting);

    expectAlert(*run.alert == '\0' ? "" : "Tessarin Dadi", QString::fromUtf8(run.alert));
    if (*run.logged == '\0') {
        EXPECT_TRUE(log.events.isEmpty());
        EXPECT_EQ(typeNames(), before);
    } else {
        const QString name = QString::fromUtf8(run.built);
        EXPECT_EQ(log.events, (QList<LoggedEvent>{{QString::fromUtf8(run.logged), name}}));
        EXPECT_TRUE(typeNames().contains(name));
        EXPECT_EQ(sheet->tableView()->selectedRow(), rowNamed(name));
    }
}

INSTANTIATE_TEST_SUITE_P(Sheet, TypePanelAnswers,
    ::testing::Values(TypePanelCase{"AddCancelled", nullptr, false, "", ""},
        TypePanelCase{"Added", "Boats", false, "", "Add Type"},
        TypePanelCase{"AddTakenName", "Web Logins", false, "Could not add item.", ""},
        TypePanelCase{"EditCancelled", nullptr, true, "", ""},
        TypePanelCase{"Edited", "Policies", true, "", "Edit Type"},
        TypePanelCase{"EditTakenName", "Web Logins", true, "Could not replace item.", ""}),
    [](const ::testing::TestParamInfo<TypePanelCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
