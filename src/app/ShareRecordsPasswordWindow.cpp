#include "app/ShareRecordsPasswordWindow.h"

#include "widgets/SecretFieldWipe.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ShareRecordsPasswordWindow::ShareRecordsPasswordWindow(QWidget* parent)
    : QDialog(parent)
    , m_filename(new QLineEdit())
    , m_password(new QLineEdit())
    , m_ok(new QPushButton(tr("OK")))
    , m_cancel(new QPushButton(tr("Cancel")))
{
    setObjectName(QStringLiteral("_shareRecordsPasswordWindow"));
    setWindowTitle(tr("Email Records"));
    m_filename->setObjectName(QStringLiteral("_shareRecordsFilenameField"));
    m_password->setObjectName(QStringLiteral("_shareRecordsPasswordField"));
    m_password->setEchoMode(QLineEdit::Password);
    m_filename->setMinimumWidth(240);

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("The selected records are attached to an e-mail as a qRF file. A password keeps "
                                "the file enciphered; without one it is readable by anyone who receives it."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout();
    form->addRow(tr("File name:"), m_filename);
    form->addRow(tr("Password:"), m_password);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    m_ok->setDefault(true);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &ShareRecordsPasswordWindow::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &ShareRecordsPasswordWindow::cancelClicked);
}

void ShareRecordsPasswordWindow::clearEntries()
{
    m_filename->clear();
    wipeSecretField(*m_password);
    m_filename->setFocus();
}
