#include "app/ShareRecordsSheet.h"

#include "widgets/SecretFieldWipe.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ShareRecordsSheet::ShareRecordsSheet(QWidget* parent)
    : QDialog(parent)
    , m_recipient(new QLineEdit())
    , m_password(new QLineEdit())
    , m_confirm(new QLineEdit())
    , m_includePassword(new QCheckBox(tr("Include the password in the email")))
    , m_offlineNotice(new QLabel(tr("Tessarin is in offline mode. Sharing goes online to send the records.")))
    , m_records(new QLabel())
    , m_ok(new QPushButton(tr("OK")))
    , m_cancel(new QPushButton(tr("Cancel")))
{
    setObjectName(QStringLiteral("mShareRecordsPanel"));
    setWindowTitle(tr("Share Securely"));
    // A sheet: it blocks the main window only.
    setWindowModality(Qt::WindowModal);
    m_recipient->setObjectName(QStringLiteral("mShareRecipientEmailField"));
    m_password->setObjectName(QStringLiteral("mShareRecordsPasswordField"));
    m_confirm->setObjectName(QStringLiteral("mShareRecordsConfirmPasswordField"));
    m_includePassword->setObjectName(QStringLiteral("mShouldIncludePasswordInEmail"));
    m_offlineNotice->setObjectName(QStringLiteral("mOfflineAlertField"));
    m_records->setObjectName(QStringLiteral("mShareRecordsWhatField"));
    m_records->setWordWrap(true);
    m_records->setTextFormat(Qt::PlainText);
    m_password->setEchoMode(QLineEdit::Password);
    m_confirm->setEchoMode(QLineEdit::Password);
    m_recipient->setMinimumWidth(260);
    m_offlineNotice->setWordWrap(true);
    m_offlineNotice->setStyleSheet(QStringLiteral("color: #b00020;"));

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("The records are sent enciphered to another Tessarin account. Tell the recipient "
                                "the temporary password; it is needed to import them."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addWidget(m_records);
    auto* form = new QFormLayout();
    form->addRow(tr("Recipient email:"), m_recipient);
    form->addRow(tr("Temporary password:"), m_password);
    form->addRow(tr("Confirm password:"), m_confirm);
    layout->addLayout(form);
    layout->addWidget(m_includePassword);
    layout->addWidget(m_offlineNotice);
    auto* buttons = new QDialogButtonBox();
    buttons->addButton(m_ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
    m_ok->setDefault(true);
    layout->addWidget(buttons);
    // The controller decides whether the sheet ends, so the buttons only report.
    connect(m_ok, &QPushButton::clicked, this, &ShareRecordsSheet::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &ShareRecordsSheet::cancelClicked);
}

QString ShareRecordsSheet::recordsText(const QStringList& titles, qsizetype withAttachments)
{
    const QString sent = sentRecordsText(titles);
    if (withAttachments <= 0)
        return sent;
    if (titles.size() == 1)
        return sent + QLatin1Char(' ') + tr("Its attachment stays behind: shared records carry no attachments.");
    return sent + QLatin1Char(' ')
        + (withAttachments == 1 ? tr("The attachment of 1 record stays behind: shared records carry no attachments.")
                                : tr("The attachments of %1 records stay behind: shared records carry no attachments.")
                                      .arg(withAttachments));
}

QString ShareRecordsSheet::sentRecordsText(const QStringList& titles)
{
    constexpr qsizetype kNamed = 3;
    QStringList quoted;
    for (qsizetype i = 0; i < titles.size() && i < kNamed; ++i)
        quoted << QStringLiteral("\u201C%1\u201D").arg(titles.at(i));
    if (titles.size() == 1)
        return tr("Sends the record %1.").arg(quoted.first());
    if (titles.size() <= kNamed)
        return tr("Sends %1 records: %2.").arg(titles.size()).arg(quoted.join(QStringLiteral(", ")));
    return tr("Sends %1 records: %2 and %3 more.")
        .arg(titles.size())
        .arg(quoted.join(QStringLiteral(", ")))
        .arg(titles.size() - kNamed);
}

void ShareRecordsSheet::prepare(bool offlineMode, const QStringList& titles, qsizetype withAttachments)
{
    m_records->setText(recordsText(titles, withAttachments));
    m_records->setVisible(!titles.isEmpty());
    m_recipient->clear();
    wipePasswords();
    m_offlineNotice->setVisible(offlineMode);
    m_recipient->setFocus();
}

void ShareRecordsSheet::wipePasswords()
{
    wipeSecretField(*m_password);
    wipeSecretField(*m_confirm);
}
