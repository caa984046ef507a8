#pragma once

#include <QHash>
#include <QIcon>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

class AddRowListModel;
class EditorButtonBar;
class IconPanel;
class QLabel;
class QLineEdit;
class QToolButton;
class TessarinDataBaseWrapper;
class TSNButton;
class TSNTypesFieldCellView;
class TSNTypesHeaderCellView;
class TSNTypesTableView;

// The record-type editor: left, a search field over the list of types (row 0 adds a type, the others show each type
// with its record count); right, the type's name, ten field rows (labels and mask flags, the first with the icon)
// and the bar of Delete, Cancel and Save. Everything is read and stored through the facade. The Unfiled type can be
// looked at but not changed.
//
// Children carry the outlet names: typesListTableView, headerTextField, headerBGView, searchField,
// searchCancelButton, deleteButton, cancelButton, saveButton, typesDetailTableView.
class TSNTypesViewController : public QWidget {
    Q_OBJECT

public:
    static inline const QString kBlankNameMessage = QStringLiteral("Type name cannot be blank.");
    static inline const QString kUnfiledNameMessage = QStringLiteral("Type name cannot be Unfiled.");
    static inline const QString kExistingTypeMessage = QStringLiteral("This Type already exists.");
    // The type went away (a synchronisation removed it) or the store refused the change.
    static inline const QString kTypeNotChangedMessage =
        QStringLiteral("The type could not be changed. It may have been removed.");
    static inline const QString kDeleteQuestion = QStringLiteral("Do you want to delete the selected type?");
    static constexpr int kDetailRowCount = 10;
    static constexpr int kDefaultIconID = 24;

    // Without a facade the shared one serves.
    explicit TSNTypesViewController(QWidget* parent = nullptr, TessarinDataBaseWrapper* facade = nullptr);
    ~TSNTypesViewController() override;

    // Rereads the types and their counts and shows the type of the row selected before, when it is still listed.
    void reloadData();
    // The list's selection moved to the row (0 adds a type).
    void tableViewSelectionDidChange(int row);

    // The type as the screen shows it, and whether two types show the same (name, icon, labels and masks).
    QVariantMap typeDictionaryFromUI() const;
    static bool isDictionaryEqualToDictionary(const QVariantMap& a, const QVariantMap& b);

    // The actions.
    void saveButtonTapped();
    void cancelButtonTapped();
    void deleteButtonTapped();
    void searchFieldTextChanged(const QString& text);
    void searchClear();
    void displayIconSelectionPanel();

    void reloadDataAndUpdateUI();
    void refreshTypeItemsCount();
    void updateBottomView();
    void updateBottomButtonForUnfiled();

    // The icon panel, made on first use.
    IconPanel& iconSelectionPanel();
    // Tests: answers the icon number the person would choose (none for Cancel) in place of running the panel.
    void setIconChooserForTesting(std::function<std::optional<int>(int currentIcon)> chooser);

    // What the screen holds, for the tests and the screenshots.
    TSNTypesTableView* typesListTableView() const { return m_list; }
    QLineEdit* headerTextField() const { return m_headerTextField; }
    QLineEdit* searchField() const { return m_searchField; }
    QToolButton* searchCancelButton() const { return m_searchCancelButton; }
    TSNButton* deleteButton() const;
    TSNButton* cancelButton() const;
    TSNButton* saveButton() const;
    TSNTypesHeaderCellView* headerCell() const { return m_headerCell; }
    // Rows 1 to 9.
    TSNTypesFieldCellView* fieldCell(int row) const;
    // The label editor of detail row 0 to 9.
    QLineEdit* labelField(int row) const;
    const QVariantList& typesArray() const { return m_typesArray; }
    const std::optional<QVariantMap>& currentTypeDict() const { return m_currentTypeDict; }
    qint64 selectedRow() const { return m_selectedRow; }
    bool isAddingType() const { return m_isAddingType; }
    std::optional<int> chosenIcon() const { return m_iconName; }
    // Tests: the row the editor believes it shows, as a list that shrank under it would leave it.
    void setSelectedRowForTesting(qint64 row) { m_selectedRow = row; }

Q_SIGNALS:
    // The person agreed to quit so a custom icon file can be removed; the owner quits the normal way.
    void quitRequested();
    // A type was added, changed or deleted (also when only memory holds the change): the owner refreshes what
    // shows types.
    void typesChanged();

private:
    TessarinDataBaseWrapper& facade() const;
    void buildScreen();
    void configureUI();
    // The list's entries and the list rows, from m_typesArray.
    void reloadList();
    // The detail rows from the current type (empty while adding).
    void reloadDetailTable();
    void selectListRow(qint64 row);
    // Shows the type of the entry: a copy of the stored dictionary, its name and rows. False when it is gone.
    bool showEntry(qsizetype entry);
    bool showsUnfiledType() const;
    void updateNameFieldEnabled();
    void showIconOnButton(int iconID);
    // The entry's full type dictionary (empty when the facade no longer has it).
    QVariantMap storedType(const QVariantMap& entry) const;
    // Shows the alert for a store that did not take the change; true when there was one.
    static bool reportFailedSave(int result);

    TessarinDataBaseWrapper* m_facade;
    TSNTypesTableView* m_list = nullptr;
    AddRowListModel* m_listModel = nullptr;
    QLineEdit* m_searchField = nullptr;
    QToolButton* m_searchCancelButton = nullptr;
    QWidget* m_headerBGView = nullptr;
    QLineEdit* m_headerTextField = nullptr;
    QWidget* m_detailTable = nullptr;
    TSNTypesHeaderCellView* m_headerCell = nullptr;
    QList<TSNTypesFieldCellView*> m_fieldCells;
    EditorButtonBar* m_bottomBar = nullptr;
    IconPanel* m_iconPanel = nullptr;
    std::function<std::optional<int>(int)> m_iconChooser;

    QVariantList m_typesArray;
    std::optional<QVariantMap> m_currentTypeDict;
    qint64 m_selectedRow = 1;
    bool m_isAddingType = false;
    std::optional<int> m_iconName;
    // Icons by the key of the picture they were made from.
    QHash<qint64, QIcon> m_convertedIcons;
    // Set while the editor moves the list's selection itself, so the list's own signal is not taken for a click.
    bool m_selectingRow = false;
};
