#include "cloud-standin/CloudStandIn.h"

#include "platform/PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

CloudStandIn::CloudStandIn(const QString& stateFolder, const Settings& settings)
    : m_folder(QDir(stateFolder).absolutePath())
{
    if (!QDir().mkpath(m_folder)
        || !QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        m_error = QStringLiteral("cannot use the folder %1").arg(m_folder);
        return;
    }
    m_certificates = TestCertificates::load(m_folder);
    if (!m_certificates) {
        m_certificates = std::make_unique<TestCertificates>(TestCertificates::make());
        if (!m_certificates->save(m_folder)) {
            m_error = QStringLiteral("cannot keep the certificates in %1").arg(m_folder);
            return;
        }
    }
    StandInService::Options options;
    options.newAccountStatus = settings.newAccountStatus;
    options.outbox = outbox();
    m_service = std::make_unique<StandInService>(databasePath(), options);
    if (!m_service->store().isOpen()) {
        m_error = QStringLiteral("cannot open the state file %1").arg(databasePath());
        return;
    }
    m_server = std::make_unique<StandInHttpsServer>(*m_certificates, TestCertificates::Leaf::Trusted, settings.port);
    if (m_server->port() == 0) {
        m_error = QStringLiteral("cannot listen on 127.0.0.1:%1").arg(settings.port);
        return;
    }
    {
        QMutexLocker locker(&m_service->store().lock());
        m_service->options().siteAddress = serviceAddress();
    }
    m_service->install(*m_server);
}

CloudStandIn::~CloudStandIn()
{
    // The server's thread ends before the state it answers from.
    m_server.reset();
    m_service.reset();
}

QString CloudStandIn::authorityFile() const
{
    return QDir(m_folder).filePath(QStringLiteral("authority.pem"));
}

QString CloudStandIn::serviceAddress() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(port());
}

QString CloudStandIn::baseAddress() const
{
    return serviceAddress() + StandInHttpsServer::kServicePath;
}

QString CloudStandIn::outbox() const
{
    return QDir(m_folder).filePath(QStringLiteral("outbox"));
}

QString CloudStandIn::databasePath() const
{
    return QDir(m_folder).filePath(QStringLiteral("standin.sqlite"));
}

QString CloudStandIn::credentialKey()
{
    return StandInHttpsServer::kCredentialKey;
}

QVariantMap CloudStandIn::systemDefaults() const
{
    return {{QStringLiteral("CloudServiceAddress"), serviceAddress()},
        {QStringLiteral("CloudCredentialKey"), credentialKey()},
        {QStringLiteral("UpdateCertificateAuthorityFile"), authorityFile()},
        {QStringLiteral("CloudWebSiteAddress"), serviceAddress()}};
}

bool CloudStandIn::writeSystemDefaults(const QString& path) const
{
    QByteArray bytes;
    QSaveFile file(path);
    return PropertyList::write(QVariant(systemDefaults()), &bytes) && file.open(QIODevice::WriteOnly)
        && file.write(bytes) == bytes.size() && file.commit();
}

QStringList CloudStandIn::mails() const
{
    const QDir folder(outbox());
    QStringList paths;
    for (const QString& name : folder.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name))
        paths.append(folder.filePath(name));
    return paths;
}

QByteArray CloudStandIn::logLine(const StandInHttpsServer::Request& request)
{
    // The script name only: queries and bodies carry passwords and codes.
    QByteArray script = request.script().toUtf8();
    for (char& c : script) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    }
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8() + ' ' + request.method + ' '
        + script.left(100) + '\n';
}
