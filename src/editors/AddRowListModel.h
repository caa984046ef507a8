#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The list of the type and category editors: row 0 is the add row, row r >= 1 shows entry r - 1. Texts are shown
// as they are (no markup).
class AddRowListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit AddRowListModel(const QString& addRowText, QObject* parent = nullptr);

    // Replaces every entry (a model reset).
    void setEntries(const QStringList& entries);
    const QStringList& entries() const { return m_entries; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QString m_addRowText;
    QStringList m_entries;
};
