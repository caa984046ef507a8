#pragma once

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class QLabel;
class QPushButton;
class QTableWidget;
class TessarinDataBaseWrapper;

// The sheet of the reminders that have expired. Given the records and the reminder dictionary ("RecordUniqueID" as
// decimal text -> date; the placeholder "Key" is never a reminder), it lists each expired reminder whose record
// still exists; OK deletes every expired reminder, listed or not, and ends the sheet. A value that is not a date is
// neither listed nor deleted. Children carry the outlet names mHeaderLabel and mRemindersTableView (columns
// "Event Name" and "Expire Date"); the button is remindersOKButton.
class TSNRemindersTableController : public QDialog {
    Q_OBJECT

public:
    // The expired reminders: every key to delete, and the names and dates of those whose records exist, in order.
    struct Expired {
        QStringList keysToDelete;
        QStringList names;
        QList<QDateTime> dates;
    };
    // The keys of the reminders whose date is earlier than now, in the dictionary's order; no record is needed to
    // tell, so a start asks for records only when one has expired.
    static QStringList expiredReminderKeys(const QVariantMap& reminders, const QDateTime& now);
    // Expired as expiredReminderKeys tells; `records` needs to hold only those records the keys name.
    static Expired populateRemindersValueArray(
        const QVariantMap& reminders, const QVariantList& records, const QDateTime& now);
    // "05-03-2024".
    static QString expireDateText(const QDateTime& date);

    explicit TSNRemindersTableController(TessarinDataBaseWrapper& wrapper, QWidget* parent = nullptr);

    void setMRecordsArray(const QVariantList& records) { m_records = records; }
    // Computes the expired reminders as of now and fills the header and the table.
    void setMRemindersDictionary(const QVariantMap& reminders, const QDateTime& now);
    int numberOfExpiredReminders() const { return int(m_expired.keysToDelete.size()); }
    const Expired& expired() const { return m_expired; }
    void deleteExpiredReminders();

    QLabel* headerLabel() const { return m_header; }
    QTableWidget* tableView() const { return m_table; }
    QPushButton* okButton() const { return m_ok; }

private:
    void OK();

    TessarinDataBaseWrapper& m_wrapper;
    QVariantList m_records;
    Expired m_expired;
    QLabel* m_header;
    QTableWidget* m_table;
    QPushButton* m_ok;
};
