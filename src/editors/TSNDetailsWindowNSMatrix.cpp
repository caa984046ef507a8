#include "editors/TSNDetailsWindowNSMatrix.h"

#include <QEvent>
#include <QLineEdit>
#include <QVBoxLayout>

TSNDetailsWindowNSMatrix::TSNDetailsWindowNSMatrix(int rows, bool editable, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (int row = 0; row < rows; ++row) {
        auto* cell = new QLineEdit(this);
        cell->setObjectName(QStringLiteral("cell%1").arg(row));
        cell->setReadOnly(!editable);
        if (!editable) {
            cell->setFrame(false);
            cell->setFocusPolicy(Qt::NoFocus);
            cell->setAttribute(Qt::WA_TranslucentBackground);
            cell->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
        }
        cell->installEventFilter(this);
        if (editable)
            connect(cell, &QLineEdit::editingFinished, this, [this, row] {
                m_selectedRow = row;
                Q_EMIT action(this);
            });
        layout->addWidget(cell);
        m_cells.append(cell);
    }
}

QLineEdit* TSNDetailsWindowNSMatrix::selectedCell() const
{
    return m_selectedRow >= 0 ? m_cells.at(m_selectedRow) : nullptr;
}

void TSNDetailsWindowNSMatrix::selectCellAtRow(int row)
{
    if (row < 0 || row >= m_cells.size())
        return;
    m_selectedRow = row;
    m_cells.at(row)->setFocus(Qt::OtherFocusReason);
    m_cells.at(row)->selectAll();
    if (!m_cells.at(row)->isReadOnly())
        Q_EMIT cellChosen(row);
}

void TSNDetailsWindowNSMatrix::deselectAllCells()
{
    m_selectedRow = -1;
    for (QLineEdit* cell : std::as_const(m_cells))
        cell->deselect();
}

bool TSNDetailsWindowNSMatrix::eventFilter(QObject* watched, QEvent* event)
{
    // A press or focus selects the cell under it, whatever the cell's own handling does next.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn) {
        const int row = int(m_cells.indexOf(static_cast<QLineEdit*>(watched)));
        if (row >= 0 && !m_cells.at(row)->isReadOnly()) {
            m_selectedRow = row;
            Q_EMIT cellChosen(row);
        }
    }
    return QWidget::eventFilter(watched, event);
}
