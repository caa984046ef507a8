// td-cloud-standin: the cloud stand-in as a program, to try the application against it by hand. It keeps its
// certificates in a state folder (made 0700 on the first run, reused later, so the settings stay valid), listens on
// 127.0.0.1 and prints the settings that point an installation at it. Every script is answered {"auth":1} until
// scripts of its own are added; each request's method and script is printed and added to requests.log.
//   td-cloud-standin <state folder> [port]

#include "support/StandInHttpsServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

int cloudStandInUsage()
{
    std::fprintf(stderr, "usage: td-cloud-standin <state folder> [port]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2 || arguments.size() > 3)
        return cloudStandInUsage();
    const QString folder = QDir(arguments[1]).absolutePath();
    bool portOk = true;
    const uint port = arguments.size() == 3 ? arguments[2].toUInt(&portOk) : 0;
    if (!portOk || port > 65535)
        return cloudStandInUsage();

    if (!QDir().mkpath(folder)
        || !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        std::fprintf(stderr, "td-cloud-standin: cannot use the folder %s\n", qPrintable(folder));
        return 1;
    }
    std::unique_ptr<TestCertificates> certificates = TestCertificates::load(folder);
    if (!certificates) {
        certificates = std::make_unique<TestCertificates>(TestCertificates::make());
        if (!certificates->save(folder)) {
            std::fprintf(stderr, "td-cloud-standin: cannot keep the certificates in %s\n", qPrintable(folder));
            return 1;
        }
    }

    StandInHttpsServer server(*certificates, TestCertificates::Leaf::Trusted, quint16(port));
    if (server.port() == 0) {
        std::fprintf(stderr, "td-cloud-standin: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    const QString logPath = QDir(folder).filePath(QStringLiteral("requests.log"));
    server.setReply({200, R"({"auth":1})"});

    QTextStream out(stdout);
    out << "Cloud stand-in listening. Set these system defaults of the application:\n"
        << "  CloudServiceAddress = https://127.0.0.1:" << server.port() << "\n"
        << "  CloudCredentialKey = " << StandInHttpsServer::kCredentialKey << "\n"
        << "  UpdateCertificateAuthorityFile = " << QDir(folder).filePath(QStringLiteral("authority.pem")) << "\n"
        << "Requests are listed below and in " << logPath << "\n";
    out.flush();

    // The log is polled: the server's thread only records, this thread prints.
    qsizetype printed = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &application, [&] {
        const QList<StandInHttpsServer::Request> log = server.log();
        QFile file(logPath);
        const bool logged = file.open(QIODevice::Append);
        for (; printed < log.size(); ++printed) {
            const QByteArray line = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8() + ' '
                + log[printed].method + ' ' + log[printed].script().toUtf8() + '\n';
            out << line;
            if (logged)
                file.write(line);
        }
        out.flush();
    });
    poll.start(200);
    return application.exec();
}
