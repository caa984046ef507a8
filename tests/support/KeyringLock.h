#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Locks the default collection of the session bus's Secret Service (the throwaway keyring of
// tests/platform/run_with_keyring.sh), as the desktop does when a session starts without unlocking it. Unlocking it
// again needs its password, so from then on anything that asks for it prompts. False when it could not be locked.
inline bool lockDefaultKeyring()
{
    const auto secretService = [](const QString& method, const QString& argument) {
        QProcess call;
        call.start(QStringLiteral("dbus-send"),
            {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                QStringLiteral("--dest=org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                QStringLiteral("org.freedesktop.Secret.Service.") + method, argument});
        call.waitForFinished(10000);
        return call.exitStatus() == QProcess::NormalExit && call.exitCode() == 0
            ? QString::fromUtf8(call.readAllStandardOutput())
            : QString();
    };
    const QRegularExpressionMatch path = QRegularExpression(QStringLiteral("object path \"([^\"]+)\""))
                                             .match(secretService(QStringLiteral("ReadAlias"),
                                                 QStringLiteral("string:default")));
    if (!path.hasMatch() || path.captured(1) == QLatin1String("/"))
        return false;
    return secretService(QStringLiteral("Lock"), QStringLiteral("array:objpath:") + path.captured(1))
        .contains(path.captured(1));
}
