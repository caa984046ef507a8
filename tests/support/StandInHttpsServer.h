#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QUrl>

#include <memory>

class QSslServer;

// A certificate authority and a server certificate for 127.0.0.1 and "localhost" signed by it, made fresh for a test
// (P-256 keys, valid for a day). The authority is also written as a PEM file, for code that trusts a file.
struct TestCertificates {
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey serverKey;

    static TestCertificates make();
    // Writes the authority's PEM to the path; false when it could not be written.
    bool writeAuthority(const QString& path) const;
};

// A stand-in HTTPS server on 127.0.0.1 on a free port: every request gets the reply set (or none at all when
// silent). It runs on the thread that made it; the client's waiting loop must let its events run.
class StandInHttpsServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        bool withLength = true; // a Content-Length header; otherwise the end of the connection ends the body
        bool silent = false; // accept the connection, never answer
    };

    explicit StandInHttpsServer(const TestCertificates& certificates);
    ~StandInHttpsServer();
    StandInHttpsServer(const StandInHttpsServer&) = delete;
    StandInHttpsServer& operator=(const StandInHttpsServer&) = delete;

    void setReply(const Reply& reply) { m_reply = reply; }
    // "https://127.0.0.1:<port><path>".
    QUrl url(const QString& path = QStringLiteral("/version.json")) const;
    int requests() const { return m_requests; }

private:
    std::unique_ptr<QSslServer> m_server;
    Reply m_reply;
    int m_requests = 0;
};
