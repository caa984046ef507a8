#pragma once

#include <QString>
#include <QTableView>

#include <functional>
#include <optional>

// The one-column table of the category, type and user edit sheet. Return or Enter edits the selected row in place
// (when its controller allows that row to be edited), an edit never moves on to the next row, and a finished edit
// is handed to the controller only once the editor has closed, so the controller may show alerts and start editing
// again. Every end of an edit posts "CategoryTableDidEndEditing". Main thread only.
class TKCategoryTableView : public QTableView {
    Q_OBJECT

public:
    static inline const QString kCategoryTableDidEndEditing = QStringLiteral("CategoryTableDidEndEditing");

    explicit TKCategoryTableView(QWidget* parent = nullptr);

    // Asked before a row is edited in place; without one every row may be edited.
    void setShouldEditRow(std::function<bool(int row)> shouldEdit) { m_shouldEditRow = std::move(shouldEdit); }

    // Edits the row's text in place with the text selected, when the row may be edited.
    bool editRow(int row);
    // The only selected row, or -1.
    int selectedRow() const;
    // Selects the row alone and scrolls it into view; -1 clears the selection.
    void selectRow(int row);

Q_SIGNALS:
    // An in-place edit ended with its text kept (Return, Enter or leaving the editor); not for Escape.
    void editCommitted(const QString& text, int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    bool mayEdit(int row) const { return !m_shouldEditRow || m_shouldEditRow(row); }

    struct EditedText {
        QString text;
        int row = -1;
    };

    std::function<bool(int row)> m_shouldEditRow;
    int m_editedRow = -1;
    std::optional<EditedText> m_committed;
};
