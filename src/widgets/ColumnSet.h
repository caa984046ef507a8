#pragma once

#include <QList>

class QHeaderView;

// The columns of a table as its user sees them: every column in its place from left to right, and which of them are
// hidden, in the order they were hidden. A column shown again stands last until someone moves it. Columns are the
// model's column numbers. `mirrorOnto` makes a header show exactly this, so the set survives anything that rebuilds
// the header's sections.
class ColumnSet {
public:
    // Makes room for `count` columns: columns past the new end go, new ones are appended, visible.
    void resize(int count);
    int count() const { return int(m_order.size()); }

    // False (nothing changes) when the column is already hidden or does not exist.
    bool hide(int column);
    // False (nothing changes) unless the column is hidden; it is then shown again in the last place.
    bool show(int column);
    bool isHidden(int column) const { return m_hidden.contains(column); }
    const QList<int>& hidden() const { return m_hidden; }

    // The columns from left to right, hidden ones included where they stood.
    const QList<int>& order() const { return m_order; }
    // Moves the column at place `from` to place `to`; false when either place does not exist.
    bool move(int from, int to);
    // Takes the order the header shows (a user dragged a column).
    void readOrderFrom(const QHeaderView& header);

    void mirrorOnto(QHeaderView& header) const;

private:
    QList<int> m_order;
    QList<int> m_hidden;
};
