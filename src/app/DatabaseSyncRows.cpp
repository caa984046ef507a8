#include "app/DatabaseSyncRows.h"

#include <QCoreApplication>
#include <QFileInfo>

const QString DatabaseSyncRows::kSyncFile = QStringLiteral("SyncFile");
const QString DatabaseSyncRows::kSyncFileState = QStringLiteral("SyncFileState");
const QString DatabaseSyncRows::kModeState = QStringLiteral("ModeState");
const QString DatabaseSyncRows::kConflictState = QStringLiteral("ConflictState");
const QString DatabaseSyncRows::kStartUpState = QStringLiteral("StartUpState");
const QString DatabaseSyncRows::kExitState = QStringLiteral("ExitState");
const QString DatabaseSyncRows::kRemoteDBPass = QStringLiteral("RemoteDBPass");

namespace {

QString databaseSyncRowsText(const char* text)
{
    return QCoreApplication::translate("DatabaseSyncRows", text);
}

// A stored pop-up value as a position of its items; anything else shows the first item.
int databaseSyncRowsPosition(const QVariant& value, int items)
{
    bool isNumber = false;
    const int position = value.toInt(&isNumber);
    return isNumber && position >= 0 && position < items ? position : 0;
}

} // namespace

QString DatabaseSyncRows::columnIdentifier(int column)
{
    static const QStringList identifiers{QStringLiteral("FileName_ID"), QStringLiteral("Mode_ID"),
        QStringLiteral("Conflict_ID"), QStringLiteral("Startup_ID"), QStringLiteral("Exit_ID"),
        QStringLiteral("Progress_ID")};
    return identifiers.value(column);
}

QStringList DatabaseSyncRows::popUpItems(int column)
{
    switch (column) {
    case kModeColumn:
        return {databaseSyncRowsText("Current To Remote"), databaseSyncRowsText("Remote To Current"),
            databaseSyncRowsText("Synchronize")};
    case kConflictColumn:
        return {databaseSyncRowsText("Current Wins"), databaseSyncRowsText("Remote Wins"),
            databaseSyncRowsText("Latest Wins")};
    case kStartupColumn:
    case kExitColumn:
        return {databaseSyncRowsText("Yes"), databaseSyncRowsText("No")};
    default:
        return {};
    }
}

QString DatabaseSyncRows::skippedText()
{
    return databaseSyncRowsText("Skipped");
}

QString DatabaseSyncRows::invalidPasswordText()
{
    return databaseSyncRowsText("Invalid password");
}

QString DatabaseSyncRows::successText()
{
    return databaseSyncRowsText("Success");
}

QString DatabaseSyncRows::failedText()
{
    return databaseSyncRowsText("Failed");
}

bool DatabaseSyncRows::runsAt(const QVariantMap& entry, bool atStartup)
{
    const QString path = entry.value(kSyncFile).toString();
    bool isNumber = false;
    const int when = entry.value(atStartup ? kStartUpState : kExitState).toInt(&isNumber);
    return isNumber && when == 0 && entry.value(kSyncFileState).toBool() && !path.isEmpty() && QFileInfo::exists(path);
}

bool DatabaseSyncRows::anyRunsAt(const QVariantList& stored, bool atStartup)
{
    for (const QVariant& entry : stored) {
        if (runsAt(entry.toMap(), atStartup))
            return true;
    }
    return false;
}

void DatabaseSyncRows::load(const QVariantList& stored)
{
    beginResetModel();
    m_rows.clear();
    for (const QVariant& value : stored) {
        const QVariantMap entry = value.toMap();
        const QString path = entry.value(kSyncFile).toString();
        // An entry whose file went gets no row, and so leaves the list at the next save.
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        Row row;
        row.path = path;
        row.enabled = entry.value(kSyncFileState).toBool();
        row.mode = databaseSyncRowsPosition(entry.value(kModeState), 3);
        row.conflict = databaseSyncRowsPosition(entry.value(kConflictState), 3);
        row.startUp = databaseSyncRowsPosition(entry.value(kStartUpState), 2);
        row.exit = databaseSyncRowsPosition(entry.value(kExitState), 2);
        m_rows.push_back(row);
    }
    {
        const std::lock_guard<std::mutex> hold(m_progressLock);
        m_progress.assign(m_rows.size(), QVariant(0.0));
    }
    endResetModel();
}

QVariantMap DatabaseSyncRows::entryOf(const Row& row)
{
    return {{kSyncFile, row.path}, {kSyncFileState, row.enabled}, {kModeState, row.mode},
        {kConflictState, row.conflict}, {kStartUpState, row.startUp}, {kExitState, row.exit}};
}

QVariantList DatabaseSyncRows::entries() const
{
    QVariantList list;
    for (const Row& row : m_rows)
        list.append(entryOf(row));
    return list;
}

bool DatabaseSyncRows::containsPath(const QString& path) const
{
    for (const Row& row : m_rows) {
        if (row.path == path)
            return true;
    }
    return false;
}

void DatabaseSyncRows::append(const QString& path)
{
    const int at = count();
    beginInsertRows({}, at, at);
    Row row;
    row.path = path;
    m_rows.push_back(row);
    {
        const std::lock_guard<std::mutex> hold(m_progressLock);
        m_progress.emplace_back(0.0);
    }
    endInsertRows();
}

void DatabaseSyncRows::remove(int index)
{
    if (index < 0 || index >= count())
        return;
    beginRemoveRows({}, index, index);
    m_rows.erase(m_rows.begin() + index);
    {
        const std::lock_guard<std::mutex> hold(m_progressLock);
        m_progress.erase(m_progress.begin() + index);
    }
    endRemoveRows();
}

void DatabaseSyncRows::setAllEnabled(bool enabled)
{
    for (Row& row : m_rows)
        row.enabled = enabled;
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, kFileColumn), index(count() - 1, kFileColumn));
}

QVariant DatabaseSyncRows::progress(int index) const
{
    const std::lock_guard<std::mutex> hold(m_progressLock);
    return index >= 0 && std::size_t(index) < m_progress.size() ? m_progress[std::size_t(index)] : QVariant();
}

void DatabaseSyncRows::setProgress(int index, const QVariant& value)
{
    {
        const std::lock_guard<std::mutex> hold(m_progressLock);
        if (index < 0 || std::size_t(index) >= m_progress.size())
            return;
        m_progress[std::size_t(index)] = value;
    }
    // Queued to the model, so nothing reaches a table that has gone.
    QMetaObject::invokeMethod(
        this, [this, index] { progressChanged(index); }, Qt::QueuedConnection);
}

void DatabaseSyncRows::progressChanged(int index)
{
    if (index < count())
        Q_EMIT dataChanged(this->index(index, kProgressColumn), this->index(index, kProgressColumn));
}

int DatabaseSyncRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

int DatabaseSyncRows::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant DatabaseSyncRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Row& shown = row(index.row());
    const int column = index.column();
    if (column == kFileColumn) {
        if (role == Qt::CheckStateRole)
            return shown.enabled ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return shown.path;
        return {};
    }
    if (column == kProgressColumn)
        return role == Qt::DisplayRole ? progress(index.row()) : QVariant();
    const int value = column == kModeColumn ? shown.mode
        : column == kConflictColumn         ? shown.conflict
        : column == kStartupColumn          ? shown.startUp
                                            : shown.exit;
    if (role == Qt::EditRole)
        return value;
    if (role == Qt::DisplayRole)
        return popUpItems(column).value(value);
    return {};
}

QVariant DatabaseSyncRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case kFileColumn:
        return databaseSyncRowsText("File");
    case kModeColumn:
        return databaseSyncRowsText("Mode");
    case kConflictColumn:
        return databaseSyncRowsText("Conflict");
    case kStartupColumn:
        return databaseSyncRowsText("Start-up");
    case kExitColumn:
        return databaseSyncRowsText("Quit");
    case kProgressColumn:
        return databaseSyncRowsText("Progress");
    default:
        return {};
    }
}

Qt::ItemFlags DatabaseSyncRows::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags shown = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == kFileColumn)
        return shown | Qt::ItemIsUserCheckable;
    if (index.column() == kProgressColumn)
        return shown;
    return shown | Qt::ItemIsEditable;
}

bool DatabaseSyncRows::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= count())
        return false;
    Row& changed = m_rows[std::size_t(index.row())];
    const int column = index.column();
    if (column == kFileColumn) {
        if (role != Qt::CheckStateRole)
            return false;
        changed.enabled = value.toInt() == Qt::Checked;
    } else if (column == kProgressColumn || role != Qt::EditRole) {
        return false;
    } else {
        const int items = int(popUpItems(column).size());
        bool isNumber = false;
        const int position = value.toInt(&isNumber);
        if (!isNumber || position < 0 || position >= items)
            return false;
        int& field = column == kModeColumn ? changed.mode
            : column == kConflictColumn    ? changed.conflict
            : column == kStartupColumn     ? changed.startUp
                                           : changed.exit;
        field = position;
    }
    Q_EMIT dataChanged(index, index);
    Q_EMIT cellEdited();
    return true;
}
