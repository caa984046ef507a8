#include "widgets/RevealablePasswordField.h"

#include "widgets/SecretFieldWipe.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStackedLayout>

namespace {

QLineEdit* makeField(const QString& name, QLineEdit::EchoMode echo, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setEchoMode(echo);
    // Keeps input methods from learning or suggesting the password.
    field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    return field;
}

} // namespace

RevealablePasswordField::RevealablePasswordField(
    const QString& secureFieldName, const QString& plainTwinName, QWidget* parent)
    : QWidget(parent)
    , m_secure(makeField(secureFieldName, QLineEdit::Password, this))
    , m_twin(makeField(plainTwinName, QLineEdit::Normal, this))
    , m_reveal(new QCheckBox(tr("Show"), this))
    , m_stack(new QStackedLayout)
{
    m_reveal->setObjectName(QStringLiteral("revealCheckBox"));
    m_stack->addWidget(m_secure);
    m_stack->addWidget(m_twin);
    m_stack->setCurrentWidget(m_secure);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(m_stack, 1);
    row->addWidget(m_reveal);

    connect(m_secure, &QLineEdit::textChanged, this, [this] { mirror(m_secure, m_twin); });
    connect(m_twin, &QLineEdit::textChanged, this, [this] { mirror(m_twin, m_secure); });
    connect(m_secure, &QLineEdit::returnPressed, this, &RevealablePasswordField::returnPressed);
    connect(m_twin, &QLineEdit::returnPressed, this, &RevealablePasswordField::returnPressed);
    connect(m_reveal, &QCheckBox::toggled, this, &RevealablePasswordField::setRevealed);
    setFocusProxy(m_secure);
}

void RevealablePasswordField::mirror(QLineEdit* from, QLineEdit* to)
{
    const QString text = from->text();
    if (to->text() == text)
        return; // the echo of our own copy
    to->setText(text);
    Q_EMIT textChanged(text);
}

QString RevealablePasswordField::text() const
{
    return m_secure->text();
}

void RevealablePasswordField::setText(const QString& text)
{
    m_secure->setText(text);
}

void RevealablePasswordField::clear()
{
    wipeSecretFields(*m_secure, *m_twin);
}

QLineEdit* RevealablePasswordField::shownField() const
{
    return isRevealed() ? m_twin : m_secure;
}

void RevealablePasswordField::selectAllAndFocus()
{
    QLineEdit* field = shownField();
    field->selectAll();
    field->setFocus(Qt::OtherFocusReason);
}

void RevealablePasswordField::setRevealed(bool revealed)
{
    if (m_reveal->isChecked() != revealed)
        m_reveal->setChecked(revealed); // comes back here through toggled
    QLineEdit* field = revealed ? m_twin : m_secure;
    m_stack->setCurrentWidget(field);
    setFocusProxy(field);
    field->setFocus(Qt::OtherFocusReason);
}

bool RevealablePasswordField::isRevealed() const
{
    return m_stack->currentWidget() == m_twin;
}

void RevealablePasswordField::setRevealTag(int tag)
{
    m_reveal->setProperty("tag", tag);
}

int RevealablePasswordField::revealTag() const
{
    return m_reveal->property("tag").toInt();
}

void RevealablePasswordField::setPlaceholderText(const QString& text)
{
    m_secure->setPlaceholderText(text);
    m_twin->setPlaceholderText(text);
}
