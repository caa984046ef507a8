#include "app/CloudPanelsState.h"

#include "widgets/TSNUtility.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QThread>

namespace {

const QString kPanelsStateEmailFont = QStringLiteral("opensans-bold-webfont");
constexpr int kPanelsStateEmailSize = 13;

bool panelsStateOnMainThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

} // namespace

CloudPanelsState::CloudPanelsState(QObject* parent)
    : QObject(parent)
{
}

void CloudPanelsState::attachPopup(Popup which, QComboBox* popup)
{
    QPointer<QComboBox>& slot = m_popups[int(which)];
    if (slot)
        disconnect(slot, nullptr, this, nullptr);
    slot = popup;
    if (popup == nullptr || which != Popup::LockPanel)
        return;
    connect(popup, &QComboBox::currentTextChanged, this, [this](const QString& user) { noteLockPanelUser(user); });
    noteLockPanelUser(popup->currentText());
}

void CloudPanelsState::attachEmailLabel(EmailLabel which, QLabel* label)
{
    m_emailLabels[int(which)] = label;
    if (label != nullptr)
        label->setTextFormat(Qt::RichText);
}

QComboBox* CloudPanelsState::popup(Popup which) const
{
    return m_popups[int(which)].data();
}

void CloudPanelsState::addItemsWithTitles(const QStringList& names)
{
    for (const QPointer<QComboBox>& popup : m_popups) {
        if (!popup)
            continue;
        for (const QString& name : names) {
            if (popup->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
                popup->addItem(name);
        }
    }
}

void CloudPanelsState::selectItemWithTitle(const QString& name)
{
    for (const QPointer<QComboBox>& popup : m_popups) {
        if (!popup)
            continue;
        const int index = popup->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            popup->setCurrentIndex(index);
    }
    const std::optional<QFont> bold = TSNUtility::fontFromBundle(kPanelsStateEmailFont, kPanelsStateEmailSize);
    const QString text = emailLabelText(name, bold ? bold->family() : QString());
    for (const QPointer<QLabel>& label : m_emailLabels) {
        if (!label)
            continue;
        label->setText(text);
        label->setAlignment(Qt::AlignCenter);
    }
}

QString CloudPanelsState::emailLabelText(const QString& name, const QString& boldFamily)
{
    QString style = QStringLiteral("font-weight:bold; font-size:%1px;").arg(kPanelsStateEmailSize);
    if (!boldFamily.isEmpty())
        style += QStringLiteral(" font-family:'%1';").arg(boldFamily.toHtmlEscaped());
    return QStringLiteral("<span style=\"%1\">Email: </span>%2").arg(style, name.toHtmlEscaped());
}

QString CloudPanelsState::lockPanelUser()
{
    if (panelsStateOnMainThread()) {
        QComboBox* lockPopup = popup(Popup::LockPanel);
        noteLockPanelUser(lockPopup != nullptr ? lockPopup->currentText() : QString());
    }
    QMutexLocker locker(&m_seenLock);
    return m_lockPanelUserSeen;
}

void CloudPanelsState::noteLockPanelUser(const QString& user)
{
    QMutexLocker locker(&m_seenLock);
    m_lockPanelUserSeen = user;
}
