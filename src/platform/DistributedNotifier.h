#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// Notifications to and from the application's other processes: one signal on the session bus that carries the
// notification's name. Without a session bus posting does nothing and nothing arrives.
class DistributedNotifier : public QObject {
    Q_OBJECT

public:
    static inline const QString kObjectPath = QStringLiteral("/org/tessarin/TessarinDadi");
    static inline const QString kInterface = QStringLiteral("org.tessarin.TessarinDadi.Notifications");
    static inline const QString kSignal = QStringLiteral("Posted");

    // A notifier on the session bus, or on the given connection (tests start a bus of their own).
    DistributedNotifier();
    explicit DistributedNotifier(const QDBusConnection& connection);

    // Sends the name to every listener; false when there is no bus or it could not be sent.
    bool post(const QString& name);
    // Starts delivering the names that arrive (from any process, this one too) as received().
    bool listen();

Q_SIGNALS:
    void received(const QString& name);

private Q_SLOTS:
    void onPosted(const QString& name);

private:
    QDBusConnection m_connection;
};
