#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

// Row 0 of the type editor's field table: the caption "Field 1", the editable label of field 1 and the button with
// the type's icon. Field 1 is never masked, so the row has no check box.
//
// Children carry the outlet names: textField, fieldValueTextField, iconButton.
class TSNTypesHeaderCellView : public QWidget {
    Q_OBJECT

public:
    explicit TSNTypesHeaderCellView(QWidget* parent = nullptr);

    QLabel* textField() const { return m_caption; }
    QLineEdit* fieldValueTextField() const { return m_value; }
    QToolButton* iconButton() const { return m_iconButton; }

private:
    QLabel* m_caption;
    QLineEdit* m_value;
    QToolButton* m_iconButton;
};
