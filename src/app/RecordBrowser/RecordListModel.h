#pragma once

#include <QAbstractListModel>

class RecordBrowser;

// The main record list: one row per entry of the browser's current list (or dashboard list). The row count is
// taken once per reload; each row fetches only its own record dictionary when drawn.
class RecordListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        RecordRole = Qt::UserRole + 1, // the record dictionary (QVariantMap), empty past the list
        ItemIndexRole, // the record's item index, or -1 past the list
    };

    explicit RecordListModel(RecordBrowser& browser, QObject* parent = nullptr);

    // Asks the browser for the rows again (which runs the query once).
    void reload();
    // Draws the row again from its stored record.
    void reloadRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    RecordBrowser& m_browser;
    int m_rows = 0;
};
