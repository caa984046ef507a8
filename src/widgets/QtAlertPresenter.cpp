#include "widgets/QtAlertPresenter.h"

#include "platform/MainThread.h"
#include "widgets/ModalSession.h"
#include "widgets/SecretFieldWipe.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLabel* plainLabel(const QString& text, const QString& name)
{
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

AlertDialog::AlertDialog(const QString& title, const QString& message, const QString& defaultButton,
    const QString& alternateButton, const QString& otherButton, QWidget* parent)
    : AlertDialog(title, message, defaultButton, alternateButton, otherButton, nullptr, parent)
{
}

AlertDialog::AlertDialog(const QString& title, const QString& message, const QString& defaultButton,
    const QString& alternateButton, const QString& otherButton, const AlertAccessory* accessory, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("alertPanel"));
    setWindowTitle(title);

    QLabel* titleLabel = plainLabel(title, QStringLiteral("titleLabel"));
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    QLabel* messageLabel = plainLabel(message, QStringLiteral("messageLabel"));
    // Wide enough that a sentence wraps into lines of reading length, not a narrow column.
    messageLabel->setMinimumWidth(380);

    auto* buttons = new QHBoxLayout;
    if (!otherButton.isEmpty())
        buttons->addWidget(addButton(otherButton, kAlertOtherReturn, QStringLiteral("otherButton")));
    buttons->addStretch(1);
    if (!alternateButton.isEmpty()) {
        buttons->addWidget(addButton(alternateButton, kAlertAlternateReturn, QStringLiteral("alternateButton")));
    }
    // A panel always has its default button; "OK" when the caller gave no title.
    QPushButton* defaultPush = addButton(defaultButton.isEmpty() ? QStringLiteral("OK") : defaultButton,
        kAlertDefaultReturn, QStringLiteral("defaultButton"));
    defaultPush->setDefault(true);
    buttons->addWidget(defaultPush);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);
    if (!title.isEmpty())
        layout->addWidget(titleLabel);
    else
        delete titleLabel;
    // An alert that asks only through its accessory has no message: the title reads as the question.
    if (message.isEmpty() && accessory != nullptr && !title.isEmpty()) {
        titleLabel->setMinimumWidth(380);
        delete messageLabel;
    } else {
        layout->addWidget(messageLabel);
    }
    if (accessory != nullptr) {
        QWidget* control = nullptr;
        if (accessory->kind == AlertAccessory::Kind::PopUp) {
            m_popUp = new QComboBox(this);
            m_popUp->setObjectName(QStringLiteral("accessoryPopUp"));
            m_popUp->addItems(accessory->items);
            m_popUp->setCurrentIndex(accessory->selectedIndex);
            control = m_popUp;
        } else {
            m_field = new QLineEdit(this);
            m_field->setObjectName(QStringLiteral("accessoryField"));
            if (accessory->kind == AlertAccessory::Kind::SecureText)
                m_field->setEchoMode(QLineEdit::Password);
            m_field->setText(accessory->text);
            control = m_field;
        }
        control->setFixedSize(200, 24);
        layout->addWidget(control, 0, Qt::AlignLeft);
        control->setFocus();
    }
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
}

QPushButton* AlertDialog::addButton(const QString& title, int code, const QString& name)
{
    auto* button = new QPushButton(title, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    // A set minimum width stands in for the button's own minimum in the layout, so it never goes under the width
    // its text needs: a panel squeezed to the screen would otherwise clip long titles at both edges.
    button->setMinimumWidth(std::max(88, button->sizeHint().width()));
    connect(button, &QPushButton::clicked, this, [this, code] {
        m_answer = code;
        accept();
    });
    return button;
}

void AlertDialog::takeAccessoryValue(AlertAccessory& accessory) const
{
    if (m_popUp != nullptr)
        accessory.selectedIndex = m_popUp->currentIndex();
    if (m_field != nullptr) {
        accessory.text = m_field->text();
        // The typed password lives on in the accessory only.
        wipeSecretField(*m_field);
    }
}

void AlertDialog::reject()
{
    m_answer = kAlertAbortedReturn;
    QDialog::reject();
}

QtAlertPresenter& QtAlertPresenter::shared()
{
    static QtAlertPresenter presenter;
    return presenter;
}

int QtAlertPresenter::runAlert(const QString& title, const QString& message, const QString& defaultButton,
    const QString& alternateButton, const QString& otherButton)
{
    int answer = kAlertAbortedReturn;
    onMainAndWait([&] {
        AlertDialog dialog(title, message, defaultButton, alternateButton, otherButton);
        ModalSession::run(dialog);
        answer = dialog.answer();
    });
    return answer;
}

int QtAlertPresenter::runAlertWithAccessory(const QString& title, const QString& message, const QString& defaultButton,
    const QString& alternateButton, const QString& otherButton, AlertAccessory& accessory)
{
    int answer = kAlertAbortedReturn;
    onMainAndWait([&] {
        AlertDialog dialog(title, message, defaultButton, alternateButton, otherButton, &accessory);
        ModalSession::run(dialog);
        answer = dialog.answer();
        dialog.takeAccessoryValue(accessory);
    });
    return answer;
}
