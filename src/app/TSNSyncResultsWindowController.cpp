#include "app/TSNSyncResultsWindowController.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSNSyncResultsWindowController::TSNSyncResultsWindowController(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SyncResultsWindowController"));
    setWindowTitle(tr("Sync Results"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    auto* title = new QLabel(tr("Sync completed successfully."), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    auto* numbers = new QFormLayout();
    const auto makeNumber = [this](const char* name) {
        auto* label = new QLabel(QStringLiteral("0"), this);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    mAddedRecordsLabel = makeNumber("mAddedRecordsLabel");
    mDeletedRecordsLabel = makeNumber("mDeletedRecordsLabel");
    mModifiedRecordsLabel = makeNumber("mModifiedRecordsLabel");
    numbers->addRow(tr("Records added:"), mAddedRecordsLabel);
    numbers->addRow(tr("Records deleted:"), mDeletedRecordsLabel);
    numbers->addRow(tr("Records modified:"), mModifiedRecordsLabel);
    layout->addLayout(numbers);
    auto* buttons = new QHBoxLayout();
    restoreButton = new QPushButton(tr("Restore"), this);
    restoreButton->setObjectName(QStringLiteral("restoreButton"));
    doneButton = new QPushButton(tr("Done"), this);
    doneButton->setObjectName(QStringLiteral("doneButton"));
    doneButton->setDefault(true);
    buttons->addWidget(restoreButton);
    buttons->addStretch(1);
    buttons->addWidget(doneButton);
    layout->addLayout(buttons);
    connect(doneButton, &QPushButton::clicked, this, &TSNSyncResultsWindowController::didPressDone);
    connect(restoreButton, &QPushButton::clicked, this, &TSNSyncResultsWindowController::didPressRestore);
}

void TSNSyncResultsWindowController::updateLabels()
{
    if (m_added)
        mAddedRecordsLabel->setText(*m_added);
    if (m_deleted)
        mDeletedRecordsLabel->setText(*m_deleted);
    if (m_modified)
        mModifiedRecordsLabel->setText(*m_modified);
}

void TSNSyncResultsWindowController::didPressDone()
{
    accept();
}

void TSNSyncResultsWindowController::didPressRestore()
{
    didPressDone();
    if (restore)
        restore(kRestoreTag);
}
