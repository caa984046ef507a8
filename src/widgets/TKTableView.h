#pragma once

#include "facade/PreferenceArchive.h"
#include "widgets/ColumnSet.h"

#include <QColor>
#include <QList>
#include <QTableView>

#include <optional>

class TypeSelect;

// The table of the record lists. It hides and shows columns without losing them (a `ColumnSet` the header mirrors;
// a column shown again stands last) and selects a row when its text is typed (`TypeSelect`): the search column is
// the one of the first sort descriptor, else "Description_ID". Columns are the model's column numbers; a column's
// identifier is the model's horizontal header data in `kColumnIdentifierRole`.
class TKTableView : public QTableView {
    Q_OBJECT

public:
    static constexpr int kColumnIdentifierRole = Qt::UserRole;
    static inline const QString kDescriptionIdentifier = QStringLiteral("Description_ID");

    explicit TKTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // Replaces the horizontal header; use this rather than setHorizontalHeader, so the column set stays mirrored.
    void setTableHeaderView(QHeaderView* header);

    QList<int> hiddenTableColumns() const { return m_columns.hidden(); }
    // Nothing happens when the column is already hidden.
    void hideTableColumn(int column);
    // Nothing happens unless the column is hidden; it then stands last.
    void showTableColumn(int column);
    bool tableColumnIsHidden(int column) const { return m_columns.isHidden(column); }
    // The first hidden column with the identifier; none without one.
    std::optional<int> hiddenTableColumnWithIdentifier(const QString& identifier) const;
    // Moves the column at place `from` to place `to` (places count hidden columns too).
    void moveTableColumn(int from, int to);
    const ColumnSet& columnSet() const { return m_columns; }

    QString identifierOfColumn(int column) const;
    // The visible column with the identifier, or -1.
    int columnWithIdentifier(const QString& identifier) const;

    // What the table is sorted by; the first descriptor's key names the column type-select searches.
    void setSortDescriptors(const QList<SortDescriptor>& descriptors) { m_sortDescriptors = descriptors; }
    const QList<SortDescriptor>& sortDescriptors() const { return m_sortDescriptors; }
    int searchColumn() const;
    const TypeSelect& typeSelect() const { return *m_typeSelect; }

    // The row colour chosen in the options. The table keeps it; its rows are drawn with the standard background.
    QColor rowColor() const { return m_rowColor; }
    void setRowColor(const QColor& color) { m_rowColor = color; }

    // A cell's picture is drawn inside its row: one taller than the row less a pixel above and below is scaled down,
    // keeping its proportions (rows follow the font, icons are 24 points).
    static QSize fittedDecorationSize(const QSize& decoration, int rowHeight);

private:
    void watchHeader();
    void mirrorColumns();

    ColumnSet m_columns;
    QList<SortDescriptor> m_sortDescriptors;
    QColor m_rowColor;
    TypeSelect* m_typeSelect;
    bool m_mirroring = false;
};
