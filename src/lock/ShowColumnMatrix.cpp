#include "lock/ShowColumnMatrix.h"

#include <QCheckBox>
#include <QGridLayout>

namespace {

struct Cell {
    std::uint16_t bit;
    const char* title;
};

// Rows of three: type, category and the first three fields down the first column, then fields 4 to 8, then fields 9
// and 10, the notes and the attachment.
constexpr Cell kCells[ShowColumnMatrix::kRows][ShowColumnMatrix::kColumns] = {
    {{1024, "Type"}, {8, "Field 4"}, {256, "Field 9"}},
    {{2048, "Category"}, {16, "Field 5"}, {512, "Field 10"}},
    {{1, "Field 1"}, {32, "Field 6"}, {4096, "Notes"}},
    {{2, "Field 2"}, {64, "Field 7"}, {8192, "Attachment"}},
    {{4, "Field 3"}, {128, "Field 8"}, {0, nullptr}},
};

} // namespace

ShowColumnMatrix::ShowColumnMatrix(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mShowColumnMatrix"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(36);
    grid->setVerticalSpacing(10);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const Cell& cell = kCells[row][column];
            if (cell.bit == 0)
                continue;
            auto* box = new QCheckBox(tr(cell.title), this);
            box->setObjectName(QStringLiteral("cell_%1_%2").arg(row).arg(column));
            grid->addWidget(box, row, column);
            m_cells[row][column] = box;
        }
    }
}

std::uint16_t ShowColumnMatrix::bitAt(int row, int column)
{
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return 0;
    return kCells[row][column].bit;
}

void ShowColumnMatrix::setColumnSet(std::uint16_t columns)
{
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            if (QCheckBox* box = m_cells[row][column])
                box->setChecked((columns & bitAt(row, column)) != 0);
}

std::uint16_t ShowColumnMatrix::columnSet() const
{
    std::uint16_t columns = 0;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            if (const QCheckBox* box = m_cells[row][column]; box && box->isChecked())
                columns |= bitAt(row, column);
    return columns;
}

QCheckBox* ShowColumnMatrix::cellAt(int row, int column) const
{
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return nullptr;
    return m_cells[row][column];
}
