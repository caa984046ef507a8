// td-cloud-standin: the stateful cloud stand-in as a program, to try every cloud feature of the application on one
// machine. It keeps its certificates, its SQLite state file and an outbox of mails in a state folder (made 0700),
// listens on 127.0.0.1 only and prints the settings that point an installation at it. Each request's method and
// script is printed and added to requests.log.
//   td-cloud-standin <state folder> [port]
//   td-cloud-standin <state folder> two-factor <e-mail> on|off
//   td-cloud-standin <state folder> activate <e-mail>

#include "cloud-standin/CloudStandIn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

int cloudStandInUsage()
{
    std::fprintf(stderr,
        "usage: td-cloud-standin <state folder> [port]\n"
        "       td-cloud-standin <state folder> two-factor <e-mail> on|off\n"
        "       td-cloud-standin <state folder> activate <e-mail>\n");
    return 2;
}

// Changes one account in the state file, with or without a running stand-in.
int changeAccount(const QString& folder, const QStringList& command)
{
    StandInService service(QDir(folder).filePath(QStringLiteral("standin.sqlite")), {});
    if (!service.store().isOpen())
        return 1;
    const QString& email = command[1];
    bool done = false;
    if (command[0] == QLatin1String("two-factor") && command.size() == 3
        && (command[2] == QLatin1String("on") || command[2] == QLatin1String("off")))
        done = service.setTwoFactor(email, command[2] == QLatin1String("on"));
    else if (command[0] == QLatin1String("activate") && command.size() == 2)
        done = service.activate(email);
    else
        return cloudStandInUsage();
    if (!done) {
        std::fprintf(stderr, "td-cloud-standin: no account %s in %s\n", qPrintable(email), qPrintable(folder));
        return 1;
    }
    std::printf("%s: %s %s\n", qPrintable(email), qPrintable(command[0]), qPrintable(command.value(2)));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2)
        return cloudStandInUsage();
    const QString folder = QDir(arguments[1]).absolutePath();
    if (arguments.size() >= 4)
        return changeAccount(folder, arguments.mid(2));
    if (arguments.size() > 3)
        return cloudStandInUsage();
    bool portOk = true;
    const uint port = arguments.size() == 3 ? arguments[2].toUInt(&portOk) : 0;
    if (!portOk || port > 65535)
        return cloudStandInUsage();

    CloudStandIn standIn(folder, {quint16(port)});
    if (!standIn.isRunning()) {
        std::fprintf(stderr, "td-cloud-standin: %s\n", qPrintable(standIn.error()));
        return 1;
    }
    const QString defaultsPath = QDir(folder).filePath(QStringLiteral("org.tessarin.TessarinDadi.plist"));
    const bool defaultsWritten = standIn.writeSystemDefaults(defaultsPath);
    const QString logPath = QDir(folder).filePath(QStringLiteral("requests.log"));

    QTextStream out(stdout);
    out << "Cloud stand-in listening on 127.0.0.1:" << standIn.port() << " only (loopback; nothing else reaches it).\n"
        << "State: " << standIn.databasePath() << "\nMails: " << standIn.outbox() << "\n"
        << "Set these system defaults of the application:\n";
    const QVariantMap defaults = standIn.systemDefaults();
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        out << "  " << it.key() << " = " << it.value().toString() << "\n";
    if (defaultsWritten)
        out << "They are written as a whole system-defaults file to " << defaultsPath << "\n";
    out << "Requests are listed below and in " << logPath << "\n";
    out.flush();

    // The log is polled: the server's thread only records, this thread prints and forgets.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &application, [&] {
        const QList<StandInHttpsServer::Request> log = standIn.server().takeLog();
        if (log.isEmpty())
            return;
        QFile file(logPath);
        const bool logged = file.open(QIODevice::Append);
        for (const StandInHttpsServer::Request& request : log) {
            const QByteArray line = CloudStandIn::logLine(request);
            out << line;
            if (logged)
                file.write(line);
        }
        out.flush();
    });
    poll.start(200);
    return application.exec();
}
