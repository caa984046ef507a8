#pragma once

#include "cloud-standin/StandInHttpsServer.h"
#include "cloud-standin/StandInService.h"

#include <QString>
#include <QVariantMap>

#include <memory>

// The stateful cloud stand-in on one state folder: its certificates (kept there, remade once expired), the SQLite
// file of accounts and rows (standin.sqlite), the outbox of mails, and an HTTPS server on 127.0.0.1 answering every
// script of the service from them. The program runs one; tests start one in-process on a temporary folder and
// port 0. Any thread may read the state; the server answers on a thread of its own.
struct CloudStandInSettings {
    quint16 port = 0; // 0: a free one
    // The status of a new account: 10 waits for the activation link mailed to the outbox, 1 is active at once.
    int newAccountStatus = 10;
};

class CloudStandIn {
public:
    using Settings = CloudStandInSettings;

    explicit CloudStandIn(const QString& stateFolder, const Settings& settings = {});
    ~CloudStandIn();
    CloudStandIn(const CloudStandIn&) = delete;
    CloudStandIn& operator=(const CloudStandIn&) = delete;

    // Whether it listens; error() says why not.
    bool isRunning() const { return m_server && m_server->port() != 0; }
    QString error() const { return m_error; }

    quint16 port() const { return m_server ? m_server->port() : 0; }
    QString stateFolder() const { return m_folder; }
    // The PEM file of the authority that signed the server's certificate.
    QString authorityFile() const;
    // "https://127.0.0.1:<port>": the CloudServiceAddress and CloudWebSiteAddress settings.
    QString serviceAddress() const;
    // "https://127.0.0.1:<port>/personal/webclient/sync/", where the scripts are.
    QString baseAddress() const;
    QString outbox() const;
    QString databasePath() const;
    // The credential key the stand-in deciphers with (the CloudCredentialKey setting).
    static QString credentialKey();
    // The system defaults that point an installation at this stand-in, by key.
    QVariantMap systemDefaults() const;
    // Writes them as the application's system-defaults property list to the path.
    bool writeSystemDefaults(const QString& path) const;

    StandInHttpsServer& server() { return *m_server; }
    StandInService& service() { return *m_service; }

    // The line the program prints and logs for a request: time, method and script, never a value it carries.
    static QByteArray logLine(const StandInHttpsServer::Request& request);

    // The .eml files in the outbox, oldest first (full paths).
    QStringList mails() const;

private:
    QString m_folder;
    QString m_error;
    std::unique_ptr<TestCertificates> m_certificates;
    std::unique_ptr<StandInService> m_service;
    std::unique_ptr<StandInHttpsServer> m_server;
};
