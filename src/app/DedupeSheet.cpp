#include "app/DedupeSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

DedupeSheet::DedupeSheet(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("mDedupeItems"));
    setWindowTitle(QStringLiteral("Remove Duplicates"));
    auto* layout = new QVBoxLayout(this);
    mNumberOfDedupesText = new QLabel();
    mNumberOfDedupesText->setObjectName(QStringLiteral("mNumberOfDedupesText"));
    mNumberOfDedupesText->setWordWrap(true);
    mDedupelistTable = new QListWidget();
    mDedupelistTable->setObjectName(QStringLiteral("mDedupelistTable"));
    mDedupelistTable->setSelectionMode(QAbstractItemView::NoSelection);
    noButton = new QPushButton(QStringLiteral("No"));
    noButton->setObjectName(QStringLiteral("dedupeNo"));
    yesButton = new QPushButton(QStringLiteral("Yes"));
    yesButton->setObjectName(QStringLiteral("dedupeYes"));
    // Deleting is the choice that cannot be undone: it is never the default.
    noButton->setDefault(true);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(noButton);
    buttons->addWidget(yesButton);
    layout->addWidget(mNumberOfDedupesText);
    layout->addWidget(mDedupelistTable, 1);
    layout->addLayout(buttons);
    connect(yesButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(noButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 300);
}

void DedupeSheet::setDuplicates(int count, const QStringList& titles)
{
    mNumberOfDedupesText->setText(
        QStringLiteral("%1 duplicate item(s) found. Do you want to delete these item(s)?").arg(count));
    mDedupelistTable->clear();
    mDedupelistTable->addItems(titles);
    mDedupelistTable->scrollToTop();
}
