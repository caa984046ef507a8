#pragma once

#include <QVariantMap>
#include <QWidget>

class QLabel;
class QPushButton;
class TSNView;
class TSNBackupTableCellView;

// What a row of the backups table asks of its screen: "DOWNLOAD", "MAKE_MASTER" or "RESTORE" for the row's backup.
class TSNBackupTableCellViewDelegate {
public:
    static inline const QString kDownload = QStringLiteral("DOWNLOAD");
    static inline const QString kMakeMaster = QStringLiteral("MAKE_MASTER");
    static inline const QString kRestore = QStringLiteral("RESTORE");

    virtual void backupTableCellView(TSNBackupTableCellView& cell, const QString& action) = 0;

protected:
    ~TSNBackupTableCellViewDelegate() = default;
};

// One row of the backups table ("BACKUP_CELL"): a shaded strip at the left, the backup's date and record count, and
// its three buttons.
class TSNBackupTableCellView : public QWidget {
    Q_OBJECT

public:
    static inline const QString kIdentifier = QStringLiteral("BACKUP_CELL");
    static constexpr int kRowHeight = 64;

    explicit TSNBackupTableCellView(QWidget* parent = nullptr);

    const QVariantMap& backupDataRecord() const { return m_backupDataRecord; }
    // Shows the entry's record count ("<recs> records") and date ("MMM dd, yyyy").
    void setBackupDataRecord(const QVariantMap& record);
    double stripValue() const { return m_stripValue; }
    // The left strip's grey is white level 1 - value.
    void setStripValue(double value);
    // Not owned.
    void setDelegate(TSNBackupTableCellViewDelegate* delegate) { m_delegate = delegate; }

    // The row's buttons.
    void download() { performAction(TSNBackupTableCellViewDelegate::kDownload); }
    void makeMaster() { performAction(TSNBackupTableCellViewDelegate::kMakeMaster); }
    void restore() { performAction(TSNBackupTableCellViewDelegate::kRestore); }
    void performAction(const QString& action);

    // The strip value of a row counted from 0: its white level is (row + 6) x 3 / 60.
    static double stripValueForRow(int row);

    TSNView* leftStrip() const { return m_leftStrip; }
    QLabel* dateLabel() const { return m_dateLabel; }
    QLabel* recordLabel() const { return m_recordLabel; }
    QPushButton* downloadButton() const { return m_downloadButton; }
    QPushButton* makeMasterButton() const { return m_makeMasterButton; }
    QPushButton* restoreButton() const { return m_restoreButton; }

private:
    void configureUI();

    QVariantMap m_backupDataRecord;
    TSNBackupTableCellViewDelegate* m_delegate = nullptr;
    TSNView* m_leftStrip = nullptr;
    TSNView* m_titleHolder = nullptr;
    QLabel* m_dateLabel = nullptr;
    QLabel* m_recordLabel = nullptr;
    QPushButton* m_downloadButton = nullptr;
    QPushButton* m_makeMasterButton = nullptr;
    QPushButton* m_restoreButton = nullptr;
    double m_stripValue = 0.0;
};

// The look the backups screen gives its buttons and greys (also the row's); its labels take DashboardStyle's fonts.
namespace BackupScreenLook {
void configureBackupButton(QPushButton& button);
QColor darkGrey();
QColor grey();
} // namespace BackupScreenLook
