#include "app/TSNBackupTableCellView.h"

#include "cloud/CloudBackupList.h"
#include "widgets/BundleFont.h"
#include "widgets/DashboardStyle.h"
#include "widgets/TSNView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace BackupScreenLook {

QColor darkGrey()
{
    return QColor::fromRgbF(1.0F / 3.0F, 1.0F / 3.0F, 1.0F / 3.0F);
}

QColor grey()
{
    return QColor::fromRgbF(0.5F, 0.5F, 0.5F);
}

void configureBackupButton(QPushButton& button)
{
    applyBundleFont(button, DashboardStyle::kLightFont, 14);
    button.setStyleSheet(QStringLiteral("QPushButton { background-color: white; color: rgb(85, 85, 85); border: 1px "
                                        "solid rgb(220, 220, 220); padding: 2px 10px; }"
                                        "QPushButton:pressed { background-color: rgb(197, 222, 244); }"
                                        "QPushButton:disabled { color: rgb(170, 170, 170); }"));
}

} // namespace BackupScreenLook

TSNBackupTableCellView::TSNBackupTableCellView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(kIdentifier);
    setFixedHeight(kRowHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_leftStrip = new TSNView(this);
    m_leftStrip->setObjectName(QStringLiteral("leftStrip"));
    m_leftStrip->setFixedWidth(6);
    row->addWidget(m_leftStrip);
    m_titleHolder = new TSNView(this);
    m_titleHolder->setObjectName(QStringLiteral("titleHolder"));
    row->addWidget(m_titleHolder, 1);

    auto* inner = new QHBoxLayout(m_titleHolder);
    inner->setContentsMargins(14, 6, 14, 6);
    auto* texts = new QVBoxLayout;
    m_dateLabel = new QLabel(m_titleHolder);
    m_dateLabel->setObjectName(QStringLiteral("dateLabel"));
    m_recordLabel = new QLabel(m_titleHolder);
    m_recordLabel->setObjectName(QStringLiteral("recordLabel"));
    texts->addWidget(m_dateLabel);
    texts->addWidget(m_recordLabel);
    inner->addLayout(texts, 1);
    const auto button = [this, inner](
                            const char* name, const QString& title, void (TSNBackupTableCellView::*action)()) {
        auto* made = new QPushButton(title, m_titleHolder);
        made->setObjectName(QString::fromLatin1(name));
        connect(made, &QPushButton::clicked, this, action);
        inner->addWidget(made);
        return made;
    };
    m_downloadButton = button("downloadButton", tr("Download"), &TSNBackupTableCellView::download);
    m_makeMasterButton = button("makeMasterButton", tr("Make master"), &TSNBackupTableCellView::makeMaster);
    m_restoreButton = button("restoreButton", tr("Restore"), &TSNBackupTableCellView::restore);
    configureUI();
}

void TSNBackupTableCellView::configureUI()
{
    m_titleHolder->setBackgroundColor(QColor(245, 245, 245));
    m_leftStrip->setBorderColor(QColor());
    DashboardStyle::configureField(*m_dateLabel, DashboardStyle::kLightFont, 15, BackupScreenLook::darkGrey());
    DashboardStyle::configureField(*m_recordLabel, DashboardStyle::kLightFont, 13, BackupScreenLook::grey());
    for (QPushButton* each : {m_downloadButton, m_makeMasterButton, m_restoreButton})
        BackupScreenLook::configureBackupButton(*each);
}

void TSNBackupTableCellView::setBackupDataRecord(const QVariantMap& record)
{
    m_backupDataRecord = record;
    m_recordLabel->setText(CloudBackupList::recordsText(record));
    m_dateLabel->setText(CloudBackupList::dateText(record));
}

void TSNBackupTableCellView::setStripValue(double value)
{
    m_stripValue = value;
    const double white = 1.0 - value;
    m_leftStrip->setBackgroundColor(QColor::fromRgbF(float(white), float(white), float(white)));
}

void TSNBackupTableCellView::performAction(const QString& action)
{
    if (m_delegate != nullptr)
        m_delegate->backupTableCellView(*this, action);
}

double TSNBackupTableCellView::stripValueForRow(int row)
{
    return 1.0 - double(row + 6) * 3.0 / 60.0;
}
