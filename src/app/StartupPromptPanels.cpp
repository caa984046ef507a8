#include "app/StartupPromptPanels.h"
#include "platform/AlertPresenter.h"

#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QPushButton* button(const QString& title, const QString& name, QWidget* parent)
{
    auto* push = new QPushButton(title, parent);
    push->setObjectName(name);
    push->setAutoDefault(false);
    push->setMinimumWidth(88);
    return push;
}

} // namespace

LegacyPasswordPanel::LegacyPasswordPanel(QWidget* parent)
    : QDialog(parent)
    , m_field(new QLineEdit(this))
    , m_ok(button(QStringLiteral("OK"), QStringLiteral("legacyPasswordOKButton"), this))
    , m_cancel(button(QStringLiteral("Cancel"), QStringLiteral("legacyPasswordCancelButton"), this))
{
    setObjectName(QStringLiteral("mlegacyDBImportPasswordPanel"));
    setWindowTitle(kProductAlertTitle);
    m_field->setObjectName(QStringLiteral("mlegacyDBPasswordField"));
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setMinimumWidth(260);
    m_ok->setDefault(true);

    auto* message = new QLabel(
        QStringLiteral("Your database from an earlier version of Tessarin is protected by a password. Enter it to "
                       "import the database."),
        this);
    message->setWordWrap(true);
    message->setMinimumWidth(360);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);
    layout->addWidget(boldLabel(QStringLiteral("Import Database"), this));
    layout->addWidget(message);
    layout->addWidget(m_field);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(m_ok, &QPushButton::clicked, this, &LegacyPasswordPanel::okRequested);
    connect(m_cancel, &QPushButton::clicked, this, &LegacyPasswordPanel::cancelRequested);
}

void LegacyPasswordPanel::reject()
{
    Q_EMIT cancelRequested();
}

TipOfTheDayPanel::TipOfTheDayPanel(QWidget* parent)
    : QDialog(parent)
    , m_text(new QTextEdit(this))
    , m_checkBox(new QCheckBox(QStringLiteral("Show tips at startup"), this))
    , m_ok(button(QStringLiteral("OK"), QStringLiteral("tipOfTheDayOKButton"), this))
{
    setObjectName(QStringLiteral("mTipOfTheDayPanel"));
    setWindowTitle(QStringLiteral("Tip of the Day"));
    m_text->setObjectName(QStringLiteral("mTipOfTheDayTextView"));
    m_text->setReadOnly(true);
    m_text->setAcceptRichText(false);
    m_text->setFixedSize(380, 120);
    m_checkBox->setObjectName(QStringLiteral("mTipOfTheDayCheckBox"));
    m_checkBox->setChecked(true);
    m_ok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_checkBox);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);
    layout->addWidget(boldLabel(QStringLiteral("Did you know…"), this));
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_ok, &QPushButton::clicked, this, &TipOfTheDayPanel::okRequested);
}

void TipOfTheDayPanel::reject()
{
    Q_EMIT okRequested();
}
