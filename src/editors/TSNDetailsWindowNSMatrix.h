#pragma once

#include <QList>
#include <QWidget>

class QLineEdit;

// A column of text cells as the record editor window shows its values, labels and mask markers: one QLineEdit a
// row. A press on a cell selects it (the cell takes focus and becomes the selected one); finishing an edit sends the
// matrix's action. Label and mask matrices are read-only.
class TSNDetailsWindowNSMatrix : public QWidget {
    Q_OBJECT

public:
    TSNDetailsWindowNSMatrix(int rows, bool editable, QWidget* parent = nullptr);

    int numberOfRows() const { return int(m_cells.size()); }
    QLineEdit* cellAtRow(int row) const { return m_cells.at(row); }
    // The selected cell: the one last pressed or focused; none after deselectAllCells.
    QLineEdit* selectedCell() const;
    int selectedRow() const { return m_selectedRow; }
    void selectCellAtRow(int row);
    void deselectAllCells();

Q_SIGNALS:
    // Editing of the selected cell finished (Return, Tab or focus leaving it).
    void action(TSNDetailsWindowNSMatrix* matrix);
    // An editable cell became the selected one (pressed, focused or selected in code).
    void cellChosen(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QLineEdit*> m_cells;
    int m_selectedRow = -1;
};
