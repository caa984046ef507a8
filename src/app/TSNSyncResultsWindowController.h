#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// The sheet shown after a two-way device sync: how many records the merge added, deleted and modified. Done and
// Restore both close it; Restore then asks the delegate to restore, when there is one.
class TSNSyncResultsWindowController : public QDialog {
    Q_OBJECT

public:
    // The tag of the button Restore hands the delegate.
    static constexpr int kRestoreTag = 109;

    explicit TSNSyncResultsWindowController(QWidget* parent = nullptr);

    // The three numbers as decimal texts; one not set leaves its label as the sheet was made.
    void setMNumberOfRecordsAdded(const QString& text) { m_added = text; }
    void setMNumberOfRecordsDeleted(const QString& text) { m_deleted = text; }
    void setMNumberOfRecordsModified(const QString& text) { m_modified = text; }
    std::optional<QString> mNumberOfRecordsAdded() const { return m_added; }
    std::optional<QString> mNumberOfRecordsDeleted() const { return m_deleted; }
    std::optional<QString> mNumberOfRecordsModified() const { return m_modified; }
    // What Restore asks for (the tag of its button); none: Restore only closes.
    std::function<void(int tag)> restore;

    void updateLabels();
    void didPressDone();
    void didPressRestore();

    QLabel* mAddedRecordsLabel;
    QLabel* mDeletedRecordsLabel;
    QLabel* mModifiedRecordsLabel;
    QPushButton* doneButton;
    QPushButton* restoreButton;

private:
    std::optional<QString> m_added;
    std::optional<QString> m_deleted;
    std::optional<QString> m_modified;
};
