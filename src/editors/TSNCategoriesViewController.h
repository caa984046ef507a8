#pragma once

#include <QHash>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <cstdint>
#include <optional>

class AddRowListModel;
class EditorButtonBar;
class QLineEdit;
class QListView;
class QToolButton;
class TessarinDataBaseWrapper;

// The category editor screen: a search field over the list of categories (row 0 adds one, every other row shows a
// category with its record count), the name field and the Delete, Cancel and Save bar. Every change goes through
// the facade and is announced with "CategoriesDidUpdated". The Unfiled category is listed but cannot be renamed or
// deleted.
//
// Children carry the outlet names: categoryNameField, categoryListTableView, searchField, searchCancelButton,
// deleteButton, cancelButton, saveButton (in bottomView). Main thread only.
class TSNCategoriesViewController : public QWidget {
    Q_OBJECT

public:
    static inline const QString kCategoriesDidUpdated = QStringLiteral("CategoriesDidUpdated");

    // Without a facade the shared one serves.
    explicit TSNCategoriesViewController(QWidget* parent = nullptr, TessarinDataBaseWrapper* facade = nullptr);

    // Reads the categories and counts again at once; the list follows on the main queue, keeping the shown row
    // when it still exists.
    void reloadData();

    void saveButtonTapped();
    void cancelButtonTapped();
    void deleteButtonTapped();
    void searchCategories();
    void searchClear();

    const QVariantList& categoriesArray() const { return m_categoriesArray; }
    // Record count text per category UID.
    const QHash<QString, QString>& categoriesInfo() const { return m_categoriesInfo; }
    std::int64_t selectedRow() const { return m_selectedRow; }
    bool isAdding() const { return m_isAdding; }
    // Selects the list row as a click does (-1 clears the selection).
    void selectRow(int row);

Q_SIGNALS:
    // A category was added, renamed or deleted (also when only memory holds the change): the owner refreshes the
    // record views, whose category names and filters may now be stale.
    void categoriesChanged();

private:
    TessarinDataBaseWrapper& facade() const;
    void configureUI();
    void tableViewSelectionDidChange();
    void updateBottomView();
    void updateBottomButtonForUnfiled();
    void updateDataAndReload();
    void updateCategoriesInfo();
    void reloadList();
    // The category the selected row shows; null when the row shows none (the add row, no row, or past the list).
    std::optional<QVariantMap> selectedCategory() const;
    bool selectedIsUnfiled() const;

    TessarinDataBaseWrapper* m_facade = nullptr;
    QLineEdit* m_categoryNameField = nullptr;
    QListView* m_categoryListTableView = nullptr;
    AddRowListModel* m_listModel = nullptr;
    QLineEdit* m_searchField = nullptr;
    QToolButton* m_searchCancelButton = nullptr;
    EditorButtonBar* m_bottomView = nullptr;

    QVariantList m_categoriesArray;
    QHash<QString, QString> m_categoriesInfo;
    std::int64_t m_selectedRow = -1;
    bool m_isAdding = false;
    // Set while the list is rebuilt, so the passing empty selection is not taken as the person's choice.
    bool m_reloadingList = false;
};
