#include "app/RecordsReceivedPanel.h"

#include "app/ReceivedRecordsOutline.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RecordsReceivedPanel::RecordsReceivedPanel(ReceivedRecordsOutline& outline, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_outline(outline)
    , m_import(new QPushButton(tr("Import")))
    , m_dontImport(new QPushButton(tr("Don't Import")))
    , m_cancel(new QPushButton(tr("Cancel")))
{
    setObjectName(QStringLiteral("mRecordsReceivedPanel"));
    setWindowTitle(tr("Records Received"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("Select the records to import. You need the password the sender gave you."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_outline.setMinimumSize(360, 200);
    layout->addWidget(&m_outline, 1);
    m_outline.show();
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_dontImport);
    buttons->addWidget(m_import);
    m_import->setDefault(true);
    layout->addLayout(buttons);

    connect(m_import, &QPushButton::clicked, this, &RecordsReceivedPanel::importClicked);
    connect(m_dontImport, &QPushButton::clicked, this, &RecordsReceivedPanel::dontImportClicked);
    connect(m_cancel, &QPushButton::clicked, this, &RecordsReceivedPanel::cancelClicked);
}
