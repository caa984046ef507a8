#include "app/TSNRemindersTableController.h"

#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kPlaceholderKey = QStringLiteral("Key");

} // namespace

QStringList TSNRemindersTableController::expiredReminderKeys(const QVariantMap& reminders, const QDateTime& now)
{
    QStringList keys;
    for (auto it = reminders.cbegin(); it != reminders.cend(); ++it) {
        if (it.key() == kPlaceholderKey || it.value().typeId() != QMetaType::QDateTime)
            continue;
        const QDateTime date = it.value().toDateTime();
        if (date.isValid() && date < now)
            keys.append(it.key());
    }
    return keys;
}

TSNRemindersTableController::Expired TSNRemindersTableController::populateRemindersValueArray(
    const QVariantMap& reminders, const QVariantList& records, const QDateTime& now)
{
    Expired expired;
    expired.keysToDelete = expiredReminderKeys(reminders, now);
    if (expired.keysToDelete.isEmpty())
        return expired;
    QHash<QString, QString> titles;
    for (const QVariant& value : records) {
        const QVariantMap record = value.toMap();
        titles.insert(recordIDText(record), record.value(fieldKey(0)).toString());
    }
    for (const QString& key : std::as_const(expired.keysToDelete)) {
        const auto title = titles.constFind(key);
        if (title == titles.cend())
            continue;
        expired.names.append(*title);
        expired.dates.append(reminders.value(key).toDateTime());
    }
    return expired;
}

QString TSNRemindersTableController::expireDateText(const QDateTime& date)
{
    return date.toLocalTime().toString(QStringLiteral("dd-MM-yyyy"));
}

TSNRemindersTableController::TSNRemindersTableController(TessarinDataBaseWrapper& wrapper, QWidget* parent)
    : QDialog(parent)
    , m_wrapper(wrapper)
    , m_header(new QLabel(this))
    , m_table(new QTableWidget(0, 2, this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("RemindersTableWindow"));
    setWindowTitle(QStringLiteral("Reminders"));
    m_header->setObjectName(QStringLiteral("mHeaderLabel"));
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    m_table->setObjectName(QStringLiteral("mRemindersTableView"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Event Name"), QStringLiteral("Expire Date")});
    m_table->horizontalHeaderItem(0)->setData(Qt::UserRole, QStringLiteral("Event Name"));
    m_table->horizontalHeaderItem(1)->setData(Qt::UserRole, QStringLiteral("Expire Date"));
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setMinimumSize(420, 180);
    m_ok->setObjectName(QStringLiteral("remindersOKButton"));
    m_ok->setDefault(true);
    m_ok->setMinimumWidth(88);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);
    layout->addWidget(m_header);
    layout->addWidget(m_table);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, [this] { OK(); });
}

void TSNRemindersTableController::setMRemindersDictionary(const QVariantMap& reminders, const QDateTime& now)
{
    m_expired = populateRemindersValueArray(reminders, m_records, now);
    m_header->setText(QStringLiteral("%1 Reminders expired today").arg(m_expired.names.size()));
    m_table->setRowCount(int(m_expired.names.size()));
    for (int row = 0; row < m_expired.names.size(); ++row) {
        m_table->setItem(row, 0, new QTableWidgetItem(m_expired.names.at(row)));
        m_table->setItem(row, 1, new QTableWidgetItem(expireDateText(m_expired.dates.at(row))));
    }
}

void TSNRemindersTableController::deleteExpiredReminders()
{
    if (!m_expired.keysToDelete.isEmpty())
        m_wrapper.deleteRemindersWithKeys(m_expired.keysToDelete);
}

void TSNRemindersTableController::OK()
{
    deleteExpiredReminders();
    accept();
}
