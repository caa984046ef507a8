#pragma once

#include <QAbstractItemModel>
#include <QByteArray>
#include <QVariantList>

#include <cstdint>
#include <optional>
#include <vector>

class RecordBrowser;
class TreeOutlineHost;

// The main window's tree: record types at the top level, each type's records under it. The browser answers the
// rows (RecordBrowser/OutlineRows.cpp), the host whether they may show anything and what a drop does; the model keeps
// what one reload read, so the view's many questions run each query once. Type rows carry their count badge
// (ImageAndTextCell::kCountRole), record rows their item index (RecordListModel::ItemIndexRole).
//
// A record row can be dragged onto a type row. The drag carries the item index under "TKRecordPboardType" with a
// mark of the drag it belongs to; a drop is taken only with the mark of the latest drag started in this tree.
class TreeOutlineModel : public QAbstractItemModel {
    Q_OBJECT

public:
    static inline const QString kRecordPboardType = QStringLiteral("TKRecordPboardType");
    static inline const QString kDragOriginType = QStringLiteral("application/x-tessarin-tree-drag");
    // The type dictionary of a type row.
    static constexpr int kTypeRole = Qt::UserRole + 60;

    TreeOutlineModel(RecordBrowser& browser, TreeOutlineHost& host, QObject* parent = nullptr);

    // Reads the types again; each type's records are read again when next counted.
    void reload();
    // The row's type dictionary (type rows) and item index (record rows).
    QVariantMap typeAt(const QModelIndex& index) const;
    std::optional<std::uint32_t> itemIndexAt(const QModelIndex& index) const;
    static bool isTypeRow(const QModelIndex& index) { return index.isValid() && !index.parent().isValid(); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QStringList mimeTypes() const override;
    // Only a record row starts a drag (none for a type row first).
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    // A move onto a type row itself; never between rows or onto a record.
    bool canDropMimeData(
        const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) const override;
    bool dropMimeData(
        const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;

private:
    const std::vector<std::uint32_t>& recordsOf(int typeRow) const;

    RecordBrowser& m_browser;
    TreeOutlineHost& m_host;
    QVariantList m_types;
    mutable std::vector<std::optional<std::vector<std::uint32_t>>> m_records;
    mutable QByteArray m_dragMark;
};
