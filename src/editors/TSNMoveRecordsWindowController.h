#pragma once

#include <QDialog>
#include <QString>
#include <QVariantList>

#include <functional>

class QListWidget;
class QPushButton;
class TessarinDataBaseWrapper;

// The small modal window in which the person picks the type or the category that the ticked records move to. It
// only lists the targets and reports the one chosen; the caller changes the records. Made afresh for each move,
// run through ModalSession, closed by Move or Cancel.
//
// Children carry the outlet names: tableView (the list) and moveButton, beside cancelButton. Main thread only.
class TSNMoveRecordsWindowController : public QDialog {
    Q_OBJECT

public:
    static inline const QString kTypesList = QStringLiteral("types");
    static inline const QString kCategoriesList = QStringLiteral("categories");
    static inline const QString kCellIdentifier = QStringLiteral("MOVE_CONTROLLER_CELL");

    using ChangeHandler = std::function<void(const QString& uid, const QString& source)>;

    // Reads both lists at once: every type (Unfiled included) and every category but Unfiled, each sorted by name
    // without regard to letter case. A list name other than "types" shows the categories. Without a facade the
    // shared one serves.
    explicit TSNMoveRecordsWindowController(
        const QString& list, QWidget* parent = nullptr, TessarinDataBaseWrapper* facade = nullptr);

    // Called by Move with the chosen entry's "UID" and the list name; never by Cancel or the close button.
    void setChangeTypeOrCategory(ChangeHandler handler) { m_changeTypeOrCategory = std::move(handler); }
    bool isForTypes() const { return m_source == kTypesList; }
    const QString& source() const { return m_source; }
    void setSource(const QString& source) { m_source = source; }

    int numberOfRowsInTableView() const;
    // The name a row shows.
    QString nameOfRow(int row) const;

    // Move: the modal run ends, then the handler hears of the selected row. Does nothing without a selection.
    void move();
    // Cancel: the modal run ends; the handler is not called.
    void cancel();

    QListWidget* tableView() const { return m_tableView; }
    QPushButton* moveButton() const { return m_moveButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    void windowDidLoad();
    void tableViewSelectionDidChange();
    const QVariantList& shownList() const { return isForTypes() ? m_types : m_categories; }

    TessarinDataBaseWrapper& m_facade;
    QVariantList m_types;
    QVariantList m_categories;
    QString m_source;
    ChangeHandler m_changeTypeOrCategory;
    QListWidget* m_tableView = nullptr;
    QPushButton* m_moveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
