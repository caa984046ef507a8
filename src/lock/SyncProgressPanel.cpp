#include "lock/SyncProgressPanel.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

SyncProgressPanel::SyncProgressPanel(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_status(new QLabel(tr("Synchronising…"), this))
    , m_progress(new QProgressBar(this))
{
    setObjectName(QStringLiteral("mIPhoneSyncPanel"));
    setWindowTitle(tr("Synchronisation"));
    setFixedWidth(340);
    m_status->setObjectName(QStringLiteral("mSyncStatusLabel"));
    m_status->setWordWrap(true);
    m_progress->setObjectName(QStringLiteral("mIphoneSyncProgress"));
    m_progress->setTextVisible(false);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_status);
    column->addWidget(m_progress);
    stopAnimation();
}

void SyncProgressPanel::startAnimation()
{
    m_progress->setRange(0, 0); // busy: no known end
}

void SyncProgressPanel::stopAnimation()
{
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
}

bool SyncProgressPanel::isAnimating() const
{
    return m_progress->maximum() == 0;
}
