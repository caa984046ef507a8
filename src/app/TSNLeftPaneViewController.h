#pragma once

#include <QVariant>
#include <QWidget>

class QLabel;
class QListView;
class TSNLeftPaneCellView;

// The left side of the main window: the table of the application's nine screens (`_leftPaneTableView`, whose
// selection the controller answers) above the account block, which tells how the user's data is synchronised
// (`_syncTypeField`) and when it last was (`_lastSyncField`, written by the cloud synchronisation).
class TSNLeftPaneViewController : public QWidget {
    Q_OBJECT

public:
    explicit TSNLeftPaneViewController(QWidget* parent = nullptr);

    QListView* tableView() const { return m_table; }
    TSNLeftPaneCellView& cellView() const { return *m_cell; }
    QLabel* syncTypeField() const { return m_syncTypeField; }
    QLabel* lastSyncField() const { return m_lastSyncField; }

    // Refreshes the account block on the main thread later; returns at once from any thread.
    void loadAccountData();
    // The account block's text for a stored "syncMethod": 3 "No Sync", 2 "WiFi Sync", anything else "Cloud Sync".
    static QString syncMethodText(const QVariant& method);

    // The table's rows drawn again (they never change in number).
    void reload();
    // Selects the row (none for a row that cannot be selected); no selection signal when it is selected already.
    void selectRow(int row);
    // The selected row, or -1.
    int selectedRow() const;

    // Never wider than the pane may be: the main window's splitter gives the pane the width it hints at even beyond
    // its largest, and the rest of that width was an empty band between the pane and the screen beside it.
    QSize sizeHint() const override;

protected:
    // A press on the help row is its overlay button's: it opens the support site and leaves the selection alone.
    // A press on the separator row does nothing.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshAccountBlock();

    QListView* m_table;
    TSNLeftPaneCellView* m_cell;
    QLabel* m_syncTypeField;
    QLabel* m_lastSyncField;
};
