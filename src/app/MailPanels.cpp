#include "app/MailPanels.h"

#include "model/CountedText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Cancel and the default button at the bottom right.
QHBoxLayout* mailPanelButtons(QPushButton* cancel, QPushButton* ok)
{
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    ok->setDefault(true);
    return buttons;
}

} // namespace

QRFEmailPanel::QRFEmailPanel(QWidget* parent, QCheckBox* attachments)
    : QDialog(parent)
    , m_options(new QButtonGroup(this))
    , m_name(new QLineEdit())
    , m_attachments(attachments)
    , m_ok(new QPushButton(tr("OK")))
    , m_cancel(new QPushButton(tr("Cancel")))
{
    setObjectName(QStringLiteral("mqRFEmailPanel"));
    setWindowTitle(tr("Email Records"));
    setWindowModality(Qt::WindowModal);
    m_options->setObjectName(QStringLiteral("mqRFEmailOptionMatrix"));
    m_name->setObjectName(QStringLiteral("mqRFFileNameField"));
    m_name->setMinimumWidth(260);

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("The records are mailed as a qRF file, enciphered with the password you choose next."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    const QStringList titles{tr("Email all records"), tr("Email selected records"), tr("Email marked records")};
    for (int index = 0; index < titles.size(); ++index) {
        auto* button = new QRadioButton(titles.at(index));
        button->setObjectName(QStringLiteral("mqRFEmailOption%1").arg(index));
        m_options->addButton(button, index);
        layout->addWidget(button);
    }
    // Rows 1 and 2 both stand for the records chosen in the list; only one of them is offered.
    row(2)->hide();
    auto* form = new QFormLayout();
    form->addRow(tr("File name:"), m_name);
    layout->addLayout(form);
    layout->addWidget(m_attachments);
    layout->addLayout(mailPanelButtons(m_cancel, m_ok));

    connect(m_options, &QButtonGroup::idClicked, this, &QRFEmailPanel::selectionChanged);
    connect(m_ok, &QPushButton::clicked, this, &QRFEmailPanel::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QRFEmailPanel::cancelClicked);
}

QRadioButton* QRFEmailPanel::row(int index) const
{
    return static_cast<QRadioButton*>(m_options->button(index));
}

void QRFEmailPanel::prepareForChosenRecords(qsizetype chosen)
{
    row(1)->setEnabled(chosen > 0);
    row(chosen > 0 ? 1 : 0)->setChecked(true);
    row(1)->setText(tr("Email %1").arg(CountedText::counted(chosen, tr("selected record"), tr("selected records"))));
}

SingleRecordEmailPanel::SingleRecordEmailPanel(QWidget* parent)
    : QDialog(parent)
    , m_to(new QLineEdit())
    , m_from(new QLineEdit())
    , m_subject(new QLineEdit())
    , m_message(new QPlainTextEdit())
    , m_attachment(new QLabel())
    , m_send(new QPushButton(tr("Send")))
    , m_cancel(new QPushButton(tr("Cancel")))
{
    setObjectName(QStringLiteral("mSingleRecordEmailPanel"));
    setWindowTitle(tr("Email"));
    m_to->setObjectName(QStringLiteral("mToField"));
    m_from->setObjectName(QStringLiteral("mFromField"));
    m_from->setReadOnly(true);
    m_subject->setObjectName(QStringLiteral("mSubjectField"));
    m_message->setObjectName(QStringLiteral("mMessageView"));
    m_attachment->setObjectName(QStringLiteral("mAttachmentLabel"));
    m_to->setMinimumWidth(320);
    m_message->setMinimumHeight(120);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    form->addRow(tr("To:"), m_to);
    form->addRow(tr("From:"), m_from);
    form->addRow(tr("Subject:"), m_subject);
    form->addRow(tr("Attachment:"), m_attachment);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addLayout(mailPanelButtons(m_cancel, m_send));

    connect(m_send, &QPushButton::clicked, this, &SingleRecordEmailPanel::sendClicked);
    connect(m_cancel, &QPushButton::clicked, this, &SingleRecordEmailPanel::cancelClicked);
}
