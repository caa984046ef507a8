#include "app/TSNDashboardBackupView.h"

#include "app/TSNBackupTableCellView.h"
#include "cloud/CloudBackupList.h"
#include "widgets/BundleFont.h"
#include "widgets/DashboardStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSNDashboardBackupView::TSNDashboardBackupView(QWidget* parent)
    : TSNView(parent)
{
    setObjectName(QStringLiteral("TSNDashboardBackupView"));
    auto* panel = new QVBoxLayout(this);
    panel->setContentsMargins(0, 0, 0, 8);
    m_titleView = new TSNView(this);
    m_titleView->setObjectName(QStringLiteral("titleView"));
    auto* titleRow = new QHBoxLayout(m_titleView);
    titleRow->setContentsMargins(12, 6, 12, 6);
    m_titleField = new QLabel(tr("Cloud Backups"), m_titleView);
    m_titleField->setObjectName(QStringLiteral("titleField"));
    m_viewButton = new QPushButton(tr("View"), m_titleView);
    m_viewButton->setObjectName(QStringLiteral("viewButton"));
    titleRow->addWidget(m_titleField, 1);
    titleRow->addWidget(m_viewButton);
    panel->addWidget(m_titleView);

    auto* fields = new QGridLayout;
    fields->setContentsMargins(12, 4, 12, 4);
    const auto label = [this](const char* name, const QString& text = QString()) {
        auto* made = new QLabel(text, this);
        made->setObjectName(QString::fromLatin1(name));
        return made;
    };
    m_masterBackupLabelField = label("masterBackupLabelField", tr("Master Backup"));
    m_masterBackupDateField = label("masterBackupDateField");
    m_masterBackupRecordsField = label("masterBackupRecordsField");
    m_backupLabelField = label("backupLabelField", backupCaption(0));
    fields->addWidget(m_masterBackupLabelField, 0, 0, 1, 2);
    fields->addWidget(m_masterBackupDateField, 1, 0);
    fields->addWidget(m_masterBackupRecordsField, 1, 1);
    fields->addWidget(m_backupLabelField, 2, 0, 1, 2);
    static constexpr std::array<const char*, 4> kNames{
        "backupField_01", "backupField_02", "backupField_03", "backupField_04"};
    for (std::size_t i = 0; i < m_backupFields.size(); ++i) {
        m_backupFields[i] = label(kNames[i]);
        fields->addWidget(m_backupFields[i], 3 + int(i) / 2, int(i) % 2);
    }
    panel->addLayout(fields);
    m_emptyHintField = label("emptyHintField",
        tr("Tessarin Cloud keeps dated backups of your records. The newest are listed here; press View to make or "
           "restore one."));
    m_emptyHintField->setWordWrap(true);
    m_emptyHintField->setContentsMargins(12, 0, 12, 0);
    panel->addWidget(m_emptyHintField);
    // The master's rows appear with a master, a date's field with its date.
    showMaster(false);
    showDates();
    panel->addStretch(1);
    configureUI();
}

void TSNDashboardBackupView::configureUI()
{
    setBackgroundColor(Qt::white);
    m_titleView->setBackgroundColor(QColor(247, 247, 247));
    DashboardStyle::configureField(*m_titleField, DashboardStyle::kLightFont, 18, Qt::black);
    applyBundleFont(*m_viewButton, DashboardStyle::kRegularFont, 13);
    m_viewButton->setStyleSheet(
        QStringLiteral("QPushButton { background-color: rgb(3, 122, 255); color: white; padding: 2px 10px; }"));
    for (QLabel* caption : {m_masterBackupLabelField, m_backupLabelField})
        DashboardStyle::configureField(*caption, DashboardStyle::kLightFont, 16, Qt::black);
    for (QLabel* field : {m_masterBackupDateField, m_masterBackupRecordsField})
        DashboardStyle::configureField(*field, DashboardStyle::kLightFont, 11, BackupScreenLook::grey());
    for (QLabel* field : m_backupFields)
        DashboardStyle::configureField(*field, DashboardStyle::kLightFont, 11, BackupScreenLook::grey());
    DashboardStyle::configureField(*m_emptyHintField, DashboardStyle::kLightFont, 13, BackupScreenLook::grey());
}

void TSNDashboardBackupView::showMaster(bool shown)
{
    for (QLabel* field : {m_masterBackupLabelField, m_masterBackupDateField, m_masterBackupRecordsField})
        field->setVisible(shown);
}

void TSNDashboardBackupView::showDates()
{
    for (QLabel* field : m_backupFields)
        field->setVisible(!field->text().isEmpty());
}

QString TSNDashboardBackupView::backupCaption(qsizetype recentCount)
{
    if (recentCount == 0)
        return kNoBackups;
    QString format = recentCount > 1 ? kPluralFormat : kSingularFormat;
    return format.replace(QStringLiteral("%d"), QString::number(recentCount));
}

void TSNDashboardBackupView::setBackupData(const std::optional<QVariantMap>& list)
{
    if (list)
        m_backupData = list;
    loadDataToUI();
}

void TSNDashboardBackupView::loadDataToUI()
{
    if (!m_backupData)
        return;
    const CloudBackupList::Split split = CloudBackupList::split(*m_backupData);
    m_emptyHintField->setVisible(!split.master && split.recent.isEmpty());
    showMaster(split.master.has_value());
    if (split.master) {
        m_masterBackupRecordsField->setText(CloudBackupList::recordsText(*split.master));
        m_masterBackupDateField->setText(CloudBackupList::dateText(*split.master));
    }
    m_backupLabelField->setText(backupCaption(split.recent.size()));
    // Only the fields the new list has a value for are written.
    for (qsizetype i = 0; i < qsizetype(m_backupFields.size()) && i < split.recent.size(); ++i) {
        const QVariantMap entry = split.recent.at(i).toMap();
        if (entry.contains(CloudBackupList::kTimeStamp))
            m_backupFields.at(std::size_t(i))->setText(CloudBackupList::dateText(entry));
    }
    showDates();
}
