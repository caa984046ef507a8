#pragma once

#include <QWidget>

#include <cstdint>

class QCheckBox;

// The five-by-three grid of check boxes that chooses the record list's columns. Each cell stands for one bit of the
// stored column set; the last cell of the third column stands for none and is not shown.
class ShowColumnMatrix : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRows = 5;
    static constexpr int kColumns = 3;

    explicit ShowColumnMatrix(QWidget* parent = nullptr);

    // The bit of the column set a cell stands for; 0 for the unused cell and positions outside the grid.
    static std::uint16_t bitAt(int row, int column);

    // Each cell on exactly when its bit is set.
    void setColumnSet(std::uint16_t columns);
    std::uint16_t columnSet() const;

    // None for the unused cell.
    QCheckBox* cellAt(int row, int column) const;

private:
    QCheckBox* m_cells[kRows][kColumns] = {};
};
