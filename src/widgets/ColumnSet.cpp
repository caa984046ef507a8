#include "widgets/ColumnSet.h"

#include <QHeaderView>

void ColumnSet::resize(int count)
{
    count = qMax(0, count);
    m_order.removeIf([count](int column) { return column >= count; });
    m_hidden.removeIf([count](int column) { return column >= count; });
    for (int column = 0; column < count; ++column) {
        if (!m_order.contains(column))
            m_order.append(column);
    }
}

bool ColumnSet::hide(int column)
{
    if (!m_order.contains(column) || isHidden(column))
        return false;
    m_hidden.append(column);
    return true;
}

bool ColumnSet::show(int column)
{
    if (!isHidden(column))
        return false;
    m_hidden.removeOne(column);
    m_order.removeOne(column);
    m_order.append(column);
    return true;
}

bool ColumnSet::move(int from, int to)
{
    if (from < 0 || to < 0 || from >= m_order.size() || to >= m_order.size())
        return false;
    m_order.move(from, to);
    return true;
}

void ColumnSet::readOrderFrom(const QHeaderView& header)
{
    if (header.count() != m_order.size())
        return;
    for (int place = 0; place < header.count(); ++place)
        m_order[place] = header.logicalIndex(place);
}

void ColumnSet::mirrorOnto(QHeaderView& header) const
{
    if (header.count() != m_order.size())
        return;
    for (int place = 0; place < m_order.size(); ++place) {
        const int column = m_order.at(place);
        if (header.visualIndex(column) != place)
            header.moveSection(header.visualIndex(column), place);
    }
    for (const int column : m_order)
        header.setSectionHidden(column, isHidden(column));
}
