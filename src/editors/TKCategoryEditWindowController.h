#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

class QLabel;
class QPushButton;
class TKCategoryTableView;
class TessarinDataBaseWrapper;
class TypeFieldsPanel;
class CategoryEditRowsModel;

// The older edit sheet of three lists: the categories, the record types and the users (every user is listed; those
// made by hand here may be renamed, any but the open one deleted). Categories and
// users are added and renamed in place in its one-column table; types are added and changed through the
// customize-fields panel (a double click, or Edit). Deleting a category or a type moves its records to Unfiled;
// deleting a user removes its database and backups, so each deletion is asked first. Category names pass the tag
// and script filter, user names the e-mail address check. Runs through ModalSession; main thread only.
//
// Children carry the outlet names: mCategoryTableView, mEditButton, beside addButton, deleteButton, doneButton and
// usersNoteLabel (shown with the users).
class TKCategoryEditWindowController : public QDialog {
    Q_OBJECT

public:
    enum TableViewType { kCategoriesList = 0, kTypesList = 1, kUsersList = 2 };

    // The senders' tags (menu items and buttons) that choose each list.
    static constexpr int kEditCategoriesTag = 102;
    static constexpr int kEditTypesTag = 101;
    static constexpr int kEditUsersTag = 218;
    // The placeholder of a new user; %1 is the first number from 1 that names no user.
    static inline const QString kNewUserNameFormat = QStringLiteral("NewUser%1@example.com");

    // The shared sheet on the shared facade, made on first use and kept for the whole run.
    static TKCategoryEditWindowController& sharedCategoryEditController();

    // Without a facade the shared one serves (looked up at each use).
    explicit TKCategoryEditWindowController(TessarinDataBaseWrapper* facade = nullptr, QWidget* parent = nullptr);
    ~TKCategoryEditWindowController() override;

    // The types list's panel (not owned; none: types are neither added nor changed).
    void setFieldsPanel(TypeFieldsPanel* panel) { m_fieldsPanel = panel; }

    // Chooses the list by the sender's title or tag (a sender that names none keeps the list), then runs the sheet
    // until Done or the close button.
    void displayCategoryEditWindow(const QString& senderTitle, int senderTag);
    // The choice alone: list, title, column heading and the Edit button.
    void chooseListForSender(const QString& senderTitle, int senderTag);

    // The buttons' actions.
    void addNewEntry();
    // Asks, then deletes the selected entry.
    void deleteSelectedEntry();
    // The deletion itself: the selection moves to the same row, or the one before when the last row goes.
    void deleteSelectedEntryWithoutAsking();
    // A double click or Edit: the selected type through the customize-fields panel.
    void editTypeDoubleAction();
    // Done: the modal run ends.
    void done();
    using QDialog::done;

    // The table's data source and delegate.
    int numberOfRowsInTableView() const;
    // The row's text: its name, and for categories and types " (n)" when it has n >= 1 records and is not being
    // edited.
    QString objectValueForRow(int row) const;
    QString nameOfRow(int row) const;
    // Commits an in-place rename.
    void setObjectValueForRow(const QString& text, int row);
    // Categories and users may be renamed in place; a category row becomes the row being edited.
    bool shouldEditRow(int row);
    void tableViewSelectionDidChange();
    void tableViewDidEndEditing() { m_editingRow = -1; }

    // Whether the text passes the tag and script filter.
    static bool checkForString(const QString& text);
    // Records of the category and type (either may be empty: any), as the record list counts them.
    int numberOfItemsInCategory(const QString& categoryUID, const QString& typeUID) const;

    // Reads the rows again from the facade; the selected row stays selected.
    void reloadData();

    int tableViewType() const { return m_tableViewType; }
    int editingRow() const { return m_editingRow; }
    TKCategoryTableView* tableView() const { return m_tableView; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* deleteButton() const { return m_deleteButton; }
    QPushButton* editButton() const { return m_editButton; }
    QPushButton* doneButton() const { return m_doneButton; }

private:
    struct Row {
        QString uid; // empty for users
        QString name;
        int count = 0;
    };

    TessarinDataBaseWrapper& facade() const;
    QList<Row> readRows() const;
    void selectRowNamed(const QString& name);
    void addNewCategory();
    void addNewType();
    void addNewUser();
    void renameCategory(const QString& text, int row);
    void renameUser(const QString& text, int row);
    void editRowAgain(int row);
    // The customize-fields panel in type mode on the type, or empty for a new one; the dictionary of an OK.
    std::optional<QVariantMap> runFieldsPanel(const std::optional<QVariantMap>& type);
    // Logs the added or changed type and selects its row.
    void showStoredType(const QString& event, const QString& name);
    bool deletionConfirmed(const QString& name) const;
    // The users list's row of the open user, which is neither deleted nor renamed here.
    bool isCurrentUserRow(int row) const;
    void validateDeleteButton();

    TessarinDataBaseWrapper* m_facade;
    TypeFieldsPanel* m_fieldsPanel = nullptr;
    int m_tableViewType = kCategoriesList;
    int m_editingRow = -1;
    bool m_restoringSelection = false;
    QList<Row> m_rows;
    QMetaObject::Connection m_endEditingObserver;
    CategoryEditRowsModel* m_model = nullptr;
    TKCategoryTableView* m_tableView = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_doneButton = nullptr;
    QLabel* m_usersNote = nullptr;
};
