#include "app/AlertAfterPasswordEntry.h"

#include "platform/AlertPresenter.h"
#include "widgets/RevealablePasswordField.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <memory>

namespace AlertAfterPasswordEntry {

bool passwordFieldHasFocus()
{
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (field == nullptr)
        return false;
    if (field->echoMode() != QLineEdit::Normal)
        return true;
    for (QObject* up = field->parent(); up != nullptr; up = up->parent()) {
        if (qobject_cast<RevealablePasswordField*>(up) != nullptr)
            return true;
    }
    return false;
}

void show(const QString& title, const QString& message)
{
    if (!passwordFieldHasFocus()) {
        TKRunAlertPanel(title, message, QStringLiteral("OK"));
        return;
    }
    // Told once the keyboard has left the password fields, looked at when the focus has settled: revealing a password
    // passes the focus through other widgets on its way to the twin. The watcher goes with the alert.
    auto* watcher = new QObject(qApp);
    auto told = std::make_shared<bool>(false);
    QObject::connect(qApp, &QApplication::focusChanged, watcher, [watcher, told, title, message] {
        QTimer::singleShot(0, watcher, [watcher, told, title, message] {
            if (*told || passwordFieldHasFocus())
                return;
            *told = true;
            watcher->deleteLater();
            TKRunAlertPanel(title, message, QStringLiteral("OK"));
        });
    });
}

} // namespace AlertAfterPasswordEntry
