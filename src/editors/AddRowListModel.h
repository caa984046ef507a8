#pragma once

#include <QAbstractListModel>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QString>

#include <optional>

// The left-hand list of the type and category editors: row 0 is the add row ("Add New Type"), row r >= 1 shows
// entry r - 1. The owner computes each entry's text and image; the model only shows them.
class AddRowListModel : public QAbstractListModel {
    Q_OBJECT

public:
    struct Row {
        QString text;
        QIcon icon;
    };

    explicit AddRowListModel(Row addRow, QObject* parent = nullptr);

    // Replaces every entry row (the add row stays).
    void setEntries(QList<Row> entries);
    qsizetype entryCount() const { return m_entries.size(); }
    // The font of every row's text.
    void setFont(const QFont& font);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const Row* rowAt(int row) const;

    Row m_addRow;
    QList<Row> m_entries;
    std::optional<QFont> m_font;
};
