#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

// A certificate authority and a server certificate for 127.0.0.1 and "localhost" signed by it, made fresh for a test
// (P-256 keys, valid for a day). The authority is also written as a PEM file, for code that trusts a file. Beside it
// come leaves a client that trusts only this authority must refuse: one for another host, one that has expired and
// one from an authority nobody trusts. Nothing here is ever committed: every run mints its own.
struct TestCertificates {
    enum class Leaf { Trusted, OtherHost, Expired, UntrustedAuthority };

    QSslCertificate authority;
    QSslCertificate server;
    QSslKey serverKey;
    QSslCertificate otherHost;
    QSslKey otherHostKey;
    QSslCertificate expired;
    QSslKey expiredKey;
    QSslCertificate untrustedAuthority;
    QSslCertificate untrusted;
    QSslKey untrustedKey;

    static TestCertificates make();
    // Writes the authority's PEM to the path; false when it could not be written.
    bool writeAuthority(const QString& path) const;
    // Keeps all of it as PEM files in a folder and reads it back (the stand-in tool's state); false/none on failure,
    // and none once the server certificate has expired.
    bool save(const QString& folder) const;
    static std::unique_ptr<TestCertificates> load(const QString& folder);
};

// A stand-in HTTPS server on 127.0.0.1 on a free port, running on a thread of its own, so a client may block the
// thread that made it. It reads HTTP/1.1 requests within fixed limits (head, header count, body), answers each by the
// handler or fixed reply of its script (the last path component; else the reply set for all) and logs every request
// it read. Every answer closes its connection.
class StandInHttpsServer {
public:
    // The cloud service's path below the host; the script name follows it.
    static inline const QString kServicePath = QStringLiteral("/personal/webclient/sync/");
    // The credential key the stand-in deciphers with, 16 printable characters.
    static inline const QString kCredentialKey = QStringLiteral("Stand-in key 16!");

    enum class Fault {
        None,
        GarbageStatusLine, // a first line that is not HTTP, then the body
        CloseMidBody, // the head announces the whole body, half of it is sent, then the connection closes
    };
    using Header = QPair<QByteArray, QByteArray>;

    struct Reply {
        int status = 200;
        QByteArray body;
        bool withLength = true; // a Content-Length header; otherwise the end of the connection ends the body
        bool silent = false; // accept the connection, read the request, never answer (a stall)
        QList<Header> headers = {}; // sent after the status line, before the server's own
        Fault fault = Fault::None;
        QByteArray contentType = "application/json";
    };

    struct Request {
        QByteArray method;
        QByteArray path; // without the query
        QList<QPair<QString, QString>> query; // decoded, in order
        QList<Header> headers; // as sent, in order
        QByteArray body;
        QVariant json; // the body as JSON; invalid when it is none

        // The script: the path's last component.
        QString script() const;
        // The first header of that name (case-insensitive); empty when none.
        QByteArray header(const QByteArray& name) const;
        bool hasHeader(const QByteArray& name) const;
        QList<QByteArray> headerNames() const;
        // A field of the JSON body deciphered with kCredentialKey (Base64, Blowfish ECB, bytes up to the first zero)
        // as bytes, and as text: UTF-8, or Mac OS Roman where the bytes are not UTF-8.
        QByteArray credentialBytes(const QString& field) const;
        QString credential(const QString& field) const;
        // Whether the body's "rid1" is the sign-in's check value: the MD5 hex digest of the kept rid1 and the user
        // name, each reversed and lower-cased, the short version, the device serial and the kept rid2.
        bool loginIntegrityMatches(const QString& keptRid1, const QString& keptRid2, const QString& userName,
            const QString& shortVersion, const QString& serial) const;
    };
    using Handler = std::function<Reply(const Request&)>;

    // Listens on the port given, or on a free one (0).
    explicit StandInHttpsServer(const TestCertificates& certificates,
        TestCertificates::Leaf leaf = TestCertificates::Leaf::Trusted, quint16 port = 0);
    ~StandInHttpsServer();
    StandInHttpsServer(const StandInHttpsServer&) = delete;
    StandInHttpsServer& operator=(const StandInHttpsServer&) = delete;

    // The answer of every script without one of its own.
    void setReply(const Reply& reply);
    void setScript(const QString& script, const Reply& reply);
    void setHandler(const QString& script, Handler handler);
    // "https://127.0.0.1:<port><path>".
    QUrl url(const QString& path = QStringLiteral("/version.json")) const;
    // "https://127.0.0.1:<port>/personal/webclient/sync/".
    QString baseAddress() const;
    // The port listened on; 0 when listening failed.
    quint16 port() const { return m_port; }
    // Requests read so far.
    int requests() const;
    QList<Request> log() const;
    void clearLog();
    // The requests read so far, leaving the log empty (a long-running server hands them on and forgets them).
    QList<Request> takeLog();

    // The biggest request the reader takes; a larger one is answered 413 and closed.
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;
    static constexpr int kMaxHeaders = 100;
    static constexpr qsizetype kMaxBodyBytes = 32 * 1024 * 1024;

private:
    struct State;
    std::shared_ptr<State> m_state;
    quint16 m_port = 0;
};
