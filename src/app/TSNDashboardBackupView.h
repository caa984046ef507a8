#pragma once

#include "widgets/TSNView.h"

#include <QVariantMap>

#include <array>
#include <optional>

class QLabel;
class QPushButton;

// The dashboard's summary of the cloud backups: the master backup's date and record count, how many recent backups
// there are, and the dates of the first four.
class TSNDashboardBackupView : public TSNView {
    Q_OBJECT

public:
    static inline const QString kSingularFormat = QStringLiteral("Last Backup");
    static inline const QString kPluralFormat = QStringLiteral("Last %d Backups");
    static inline const QString kNoBackups = QStringLiteral("No backups yet");

    explicit TSNDashboardBackupView(QWidget* parent = nullptr);

    const std::optional<QVariantMap>& backupData() const { return m_backupData; }
    // Keeps the list and refills the panel; none changes nothing.
    void setBackupData(const std::optional<QVariantMap>& list);

    // "No backups yet" for none, "Last Backup" for one, else "Last %d Backups".
    static QString backupCaption(qsizetype recentCount);

    QPushButton* viewButton() const { return m_viewButton; }
    QLabel* masterBackupDateField() const { return m_masterBackupDateField; }
    QLabel* masterBackupRecordsField() const { return m_masterBackupRecordsField; }
    QLabel* backupLabelField() const { return m_backupLabelField; }
    // backupField_01 to backupField_04.
    QLabel* backupField(int index) const { return m_backupFields.at(std::size_t(index)); }
    // What the panel will list and how a backup comes to be there; shown while it lists none.
    QLabel* emptyHintField() const { return m_emptyHintField; }

private:
    void configureUI();
    void loadDataToUI();
    void showMaster(bool shown);
    void showDates();

    QLabel* m_titleField = nullptr;
    TSNView* m_titleView = nullptr;
    QPushButton* m_viewButton = nullptr;
    QLabel* m_masterBackupLabelField = nullptr;
    QLabel* m_masterBackupDateField = nullptr;
    QLabel* m_masterBackupRecordsField = nullptr;
    QLabel* m_emptyHintField = nullptr;
    QLabel* m_backupLabelField = nullptr;
    std::array<QLabel*, 4> m_backupFields{};
    std::optional<QVariantMap> m_backupData;
};
