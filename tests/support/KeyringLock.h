#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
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
    const QRegularExpressionMatch path =
        QRegularExpression(QStringLiteral("object path \"([^\"]+)\""))
            .match(secretService(QStringLiteral("ReadAlias"), QStringLiteral("string:default")));
    if (!path.hasMatch() || path.captured(1) == QLatin1String("/"))
        return false;
    return secretService(QStringLiteral("Lock"), QStringLiteral("array:objpath:") + path.captured(1))
        .contains(path.captured(1));
}

// Unlocks the default collection again with the password run_with_keyring.sh gave the throwaway keyring, through the
// daemon's own call that takes the password without a prompt (on one connection, which the session belongs to).
// False when it could not be unlocked.
inline bool unlockDefaultKeyring()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto call = [&bus](const QString& interface, const QString& method, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"), interface, method);
        message.setArguments(arguments);
        return bus.call(message, QDBus::Block, 10000);
    };
    const QString service = QStringLiteral("org.freedesktop.Secret.Service");
    const QDBusMessage session = call(service, QStringLiteral("OpenSession"),
        {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    const QDBusMessage alias = call(service, QStringLiteral("ReadAlias"), {QStringLiteral("default")});
    if (session.type() != QDBusMessage::ReplyMessage || session.arguments().size() != 2
        || alias.type() != QDBusMessage::ReplyMessage || alias.arguments().size() != 1)
        return false;
    const QDBusObjectPath collection = alias.arguments().at(0).value<QDBusObjectPath>();
    if (collection.path().isEmpty() || collection.path() == QLatin1String("/"))
        return false;
    QDBusArgument secret;
    secret.beginStructure();
    secret << session.arguments().at(1).value<QDBusObjectPath>() << QByteArray()
           << QByteArrayLiteral("throwaway keyring") << QStringLiteral("text/plain");
    secret.endStructure();
    const QDBusMessage unlocked = call(QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
        QStringLiteral("UnlockWithMasterPassword"), {QVariant::fromValue(collection), QVariant::fromValue(secret)});
    return unlocked.type() == QDBusMessage::ReplyMessage;
}
