#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <mutex>
#include <vector>

// The file-sync sheet's rows: per other database file its path, whether it is enabled, its merge mode, conflict
// rule, whether it runs at start-up and at quit, and the progress of its last run (a percentage, or one of the
// texts below). Every column but the progress lives on the main thread; the progress is also written by the run's
// worker, so it is kept under a lock and the table is told on the main thread.
class DatabaseSyncRows : public QAbstractTableModel {
    Q_OBJECT

public:
    // The columns, by the identifiers the sheet gives them.
    enum Column { kFileColumn, kModeColumn, kConflictColumn, kStartupColumn, kExitColumn, kProgressColumn, kColumns };
    static QString columnIdentifier(int column);
    // The pop-up items of a column (the value is the position); none for the file and progress columns.
    static QStringList popUpItems(int column);

    // The keys of a sync file entry.
    static const QString kSyncFile;
    static const QString kSyncFileState;
    static const QString kModeState;
    static const QString kConflictState;
    static const QString kStartUpState;
    static const QString kExitState;
    static const QString kRemoteDBPass;

    // What a row's progress shows besides a number.
    static QString skippedText();
    static QString invalidPasswordText();
    static QString successText();
    static QString failedText();

    struct Row {
        QString path;
        bool enabled = false;
        int mode = 2; // Synchronize
        int conflict = 2; // Latest Wins
        int startUp = 1; // NO
        int exit = 1; // NO
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Whether the entry's file runs at start-up (true) or at quit (false): it is there, enabled and marked for then.
    static bool runsAt(const QVariantMap& entry, bool atStartup);
    static bool anyRunsAt(const QVariantList& stored, bool atStartup);

    // The rows of the stored entries whose files exist, in order, each with a progress of 0.
    void load(const QVariantList& stored);
    // The rows as sync file entries, in order (never with a password).
    QVariantList entries() const;
    static QVariantMap entryOf(const Row& row);

    int count() const { return int(m_rows.size()); }
    const Row& row(int index) const { return m_rows.at(std::size_t(index)); }
    bool containsPath(const QString& path) const;
    // A new row with the defaults of a new entry.
    void append(const QString& path);
    void remove(int index);
    void setAllEnabled(bool enabled);

    // Any thread.
    QVariant progress(int index) const;
    // Any thread: the value is kept at once; the table hears of it on the main thread.
    void setProgress(int index, const QVariant& value);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A change by the user: the check box's state, or a pop-up's chosen position. The progress takes none.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

Q_SIGNALS:
    // A cell the user changed (the sheet then stores the list).
    void cellEdited();

private:
    void progressChanged(int index);

    std::vector<Row> m_rows;
    mutable std::mutex m_progressLock;
    std::vector<QVariant> m_progress; // one per row, under m_progressLock
};
