#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

// Rows 1 to 9 of the type editor's field table: the caption ("Field 2" and on), the editable label and the mask
// flag; the caption over the mask column is shown on the first of these rows only.
//
// Children carry the outlet names: textField, fieldValueTextField, maskLabel, maskCheckBox.
class TSNTypesFieldCellView : public QWidget {
    Q_OBJECT

public:
    explicit TSNTypesFieldCellView(QWidget* parent = nullptr);

    QLabel* textField() const { return m_caption; }
    QLineEdit* fieldValueTextField() const { return m_value; }
    QLabel* maskLabel() const { return m_maskLabel; }
    QCheckBox* maskCheckBox() const { return m_mask; }

private:
    QLabel* m_caption;
    QLineEdit* m_value;
    QLabel* m_maskLabel;
    QCheckBox* m_mask;
};
