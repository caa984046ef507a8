#include "cloud-standin/StandInHttpsServer.h"

#include "portable/Blowfish.h"
#include "portable/MacRoman.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QMutex>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QStringDecoder>
#include <QThread>
#include <QUrlQuery>

#include <algorithm>
#include <semaphore>
#include <utility>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

Key newKey()
{
    return Key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension != nullptr) {
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
}

Certificate newCertificate(EVP_PKEY* key, const char* commonName, long serial, long validFrom, long validUntil)
{
    Certificate certificate(X509_new(), &X509_free);
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), validFrom);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), validUntil);
    X509_set_pubkey(certificate.get(), key);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    return certificate;
}

QByteArray certificatePem(X509* certificate)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificate);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    QByteArray pem(data, qsizetype(size));
    BIO_free(bio);
    return pem;
}

QByteArray keyPem(EVP_PKEY* key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    QByteArray pem(data, qsizetype(size));
    BIO_free(bio);
    return pem;
}

Certificate newAuthority(EVP_PKEY* key, const char* commonName)
{
    Certificate authority = newCertificate(key, commonName, 1, -3600, 24 * 3600);
    X509_set_issuer_name(authority.get(), X509_get_subject_name(authority.get()));
    addExtension(authority.get(), authority.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(authority.get(), authority.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(authority.get(), authority.get(), NID_subject_key_identifier, "hash");
    X509_sign(authority.get(), key, EVP_sha256());
    return authority;
}

struct StandInLeaf {
    QSslCertificate certificate;
    QSslKey key;
};

StandInLeaf newLeaf(X509* authority, EVP_PKEY* authorityKey, const char* commonName, const char* names, long serial,
    long validFrom, long validUntil)
{
    const Key key = newKey();
    const Certificate leaf = newCertificate(key.get(), commonName, serial, validFrom, validUntil);
    X509_set_issuer_name(leaf.get(), X509_get_subject_name(authority));
    addExtension(leaf.get(), authority, NID_basic_constraints, "CA:FALSE");
    addExtension(leaf.get(), authority, NID_subject_alt_name, names);
    addExtension(leaf.get(), authority, NID_ext_key_usage, "serverAuth");
    addExtension(leaf.get(), authority, NID_authority_key_identifier, "keyid");
    X509_sign(leaf.get(), authorityKey, EVP_sha256());
    return {QSslCertificate(certificatePem(leaf.get()), QSsl::Pem), QSslKey(keyPem(key.get()), QSsl::Ec, QSsl::Pem)};
}

} // namespace

TestCertificates TestCertificates::make()
{
    const Key authorityKey = newKey();
    const Certificate authority = newAuthority(authorityKey.get(), "Stand-in test authority");
    const Key strangerKey = newKey();
    const Certificate stranger = newAuthority(strangerKey.get(), "Stand-in authority nobody trusts");
    const char* const localNames = "IP:127.0.0.1,DNS:localhost";

    TestCertificates made;
    made.authority = QSslCertificate(certificatePem(authority.get()), QSsl::Pem);
    StandInLeaf leaf = newLeaf(authority.get(), authorityKey.get(), "127.0.0.1", localNames, 2, -3600, 24 * 3600);
    made.server = leaf.certificate;
    made.serverKey = leaf.key;
    leaf = newLeaf(authority.get(), authorityKey.get(), "other.invalid", "DNS:other.invalid", 3, -3600, 24 * 3600);
    made.otherHost = leaf.certificate;
    made.otherHostKey = leaf.key;
    leaf = newLeaf(authority.get(), authorityKey.get(), "127.0.0.1", localNames, 4, -3 * 24 * 3600, -24 * 3600);
    made.expired = leaf.certificate;
    made.expiredKey = leaf.key;
    made.untrustedAuthority = QSslCertificate(certificatePem(stranger.get()), QSsl::Pem);
    leaf = newLeaf(stranger.get(), strangerKey.get(), "127.0.0.1", localNames, 5, -3600, 24 * 3600);
    made.untrusted = leaf.certificate;
    made.untrustedKey = leaf.key;
    return made;
}

bool TestCertificates::writeAuthority(const QString& path) const
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(authority.toPem()) > 0;
}

namespace {

struct StandInPemFile {
    const char* name;
    QSslCertificate TestCertificates::*certificate;
    QSslKey TestCertificates::*key;
};

const StandInPemFile kStandInPemFiles[] = {
    {"authority.pem", &TestCertificates::authority, nullptr},
    {"server.pem", &TestCertificates::server, &TestCertificates::serverKey},
    {"other-host.pem", &TestCertificates::otherHost, &TestCertificates::otherHostKey},
    {"expired.pem", &TestCertificates::expired, &TestCertificates::expiredKey},
    {"untrusted-authority.pem", &TestCertificates::untrustedAuthority, nullptr},
    {"untrusted.pem", &TestCertificates::untrusted, &TestCertificates::untrustedKey},
};

} // namespace

bool TestCertificates::save(const QString& folder) const
{
    for (const StandInPemFile& entry : kStandInPemFiles) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(entry.name));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QByteArray pem = (this->*entry.certificate).toPem();
        if (entry.key != nullptr)
            pem += (this->*entry.key).toPem();
        if (file.write(pem) != pem.size())
            return false;
    }
    return true;
}

std::unique_ptr<TestCertificates> TestCertificates::load(const QString& folder)
{
    auto loaded = std::make_unique<TestCertificates>();
    for (const StandInPemFile& entry : kStandInPemFiles) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(entry.name));
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        const QByteArray pem = file.read(64 * 1024);
        (*loaded).*entry.certificate = QSslCertificate(pem, QSsl::Pem);
        if ((*loaded.*entry.certificate).isNull())
            return nullptr;
        if (entry.key != nullptr) {
            (*loaded).*entry.key = QSslKey(pem, QSsl::Ec, QSsl::Pem);
            if ((*loaded.*entry.key).isNull())
                return nullptr;
        }
    }
    // Certificates live for a day: older state is made anew.
    if (loaded->server.expiryDate() <= QDateTime::currentDateTimeUtc())
        return nullptr;
    return loaded;
}

// --- The server ---

namespace {

using StandInHeader = StandInHttpsServer::Header;

QByteArray standInReasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 401:
        return "Unauthorized";
    case 413:
        return "Content Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// One connection's bytes until a whole request is in. Answers false (and says why) when the request breaks a limit
// or is not HTTP/1.1 as this reader takes it.
struct StandInRequestReader {
    QByteArray buffer;
    qsizetype headEnd = -1;
    qsizetype bodyLength = 0;
    int refusal = 0; // an HTTP status to answer with, 0 while the request is fine

    // True once a whole request is in the buffer (or it was refused).
    bool feed(const QByteArray& bytes)
    {
        buffer += bytes;
        if (headEnd < 0) {
            headEnd = buffer.indexOf("\r\n\r\n");
            if (headEnd < 0) {
                if (buffer.size() > StandInHttpsServer::kMaxHeadBytes)
                    refusal = 431;
                return refusal != 0;
            }
            if (headEnd > StandInHttpsServer::kMaxHeadBytes) {
                refusal = 431;
                return true;
            }
            if (!readHead())
                return true;
        }
        return buffer.size() >= headEnd + 4 + bodyLength;
    }

    bool readHead()
    {
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        if (lines.size() - 1 > StandInHttpsServer::kMaxHeaders) {
            refusal = 431;
            return false;
        }
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) {
                refusal = 400;
                return false;
            }
            const QByteArray name = line.left(colon).trimmed().toLower();
            if (name == "transfer-encoding") {
                refusal = 411; // only bodies of a stated length are read
                return false;
            }
            if (name == "content-length") {
                bool ok = false;
                bodyLength = line.mid(colon + 1).trimmed().toLongLong(&ok);
                if (!ok || bodyLength < 0) {
                    refusal = 400;
                    return false;
                }
                if (bodyLength > StandInHttpsServer::kMaxBodyBytes) {
                    refusal = 413;
                    return false;
                }
            }
        }
        return true;
    }

    StandInHttpsServer::Request request() const
    {
        StandInHttpsServer::Request parsed;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        parsed.method = first.value(0);
        const QByteArray target = first.value(1);
        const qsizetype mark = target.indexOf('?');
        parsed.path = mark < 0 ? target : target.left(mark);
        if (mark >= 0) {
            const QUrlQuery query(QString::fromUtf8(target.mid(mark + 1)));
            parsed.query = query.queryItems(QUrl::FullyDecoded);
        }
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            parsed.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        parsed.body = buffer.mid(headEnd + 4, bodyLength);
        if (!parsed.body.isEmpty())
            parsed.json = QJsonDocument::fromJson(parsed.body).toVariant();
        return parsed;
    }
};

QByteArray standInAnswerHead(const StandInHttpsServer::Reply& reply)
{
    QByteArray head;
    if (reply.fault == StandInHttpsServer::Fault::GarbageStatusLine)
        head = "HTXP/one point one ??? garbage\r\n";
    else
        head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + standInReasonPhrase(reply.status) + "\r\n";
    for (const StandInHeader& header : reply.headers)
        head += header.first + ": " + header.second + "\r\n";
    head += "Content-Type: " + reply.contentType + "\r\nConnection: close\r\n";
    if (reply.withLength)
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += "\r\n";
    return head;
}

// One answer handed to its connection a piece at a time as the connection drains, then the connection closed: a
// large answer never stands whole in the socket's buffers (the plain bytes, the enciphered ones and the TLS layer's
// own), each of which would be grown to the answer's size and touched afresh for every answer.
class StandInAnswerWriter {
public:
    StandInAnswerWriter(QSslSocket& socket, const StandInHttpsServer::Reply& reply)
        : m_socket(socket)
        , m_head(standInAnswerHead(reply))
        , m_body(reply.body)
        , m_bodyLength(
              reply.fault == StandInHttpsServer::Fault::CloseMidBody ? reply.body.size() / 2 : reply.body.size())
    {
    }

    // Queues pieces while what waits in the socket is below the window; closes once everything is queued.
    void topUp()
    {
        while (!m_closing && m_socket.bytesToWrite() + m_socket.encryptedBytesToWrite() < kWindow) {
            const qsizetype total = m_head.size() + m_bodyLength;
            if (m_sent >= total) {
                m_closing = true;
                m_socket.disconnectFromHost();
                return;
            }
            const qsizetype inHead = m_head.size() - m_sent;
            const char* from = inHead > 0 ? m_head.constData() + m_sent : m_body.constData() + (m_sent - m_head.size());
            const qsizetype length = std::min(kPiece, inHead > 0 ? inHead : total - m_sent);
            if (m_socket.write(from, length) != length) {
                m_closing = true;
                m_socket.abort();
                return;
            }
            m_sent += length;
        }
    }

private:
    static constexpr qsizetype kPiece = 64 * 1024;
    static constexpr qint64 kWindow = 256 * 1024;

    QSslSocket& m_socket;
    const QByteArray m_head;
    const QByteArray m_body;
    const qsizetype m_bodyLength;
    qsizetype m_sent = 0;
    bool m_closing = false;
};

} // namespace

QString StandInHttpsServer::Request::script() const
{
    const qsizetype slash = path.lastIndexOf('/');
    return QString::fromUtf8(path.mid(slash + 1));
}

QByteArray StandInHttpsServer::Request::header(const QByteArray& name) const
{
    for (const Header& entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    }
    return {};
}

bool StandInHttpsServer::Request::hasHeader(const QByteArray& name) const
{
    for (const Header& entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QList<QByteArray> StandInHttpsServer::Request::headerNames() const
{
    QList<QByteArray> names;
    for (const Header& entry : headers)
        names.append(entry.first);
    return names;
}

QByteArray StandInHttpsServer::Request::credentialBytes(const QString& field) const
{
    QByteArray bytes = QByteArray::fromBase64(json.toMap().value(field).toString().toLatin1());
    const QByteArray key = kCredentialKey.toLatin1();
    BLOWFISH_CTX schedule;
    Blowfish_Init(&schedule, reinterpret_cast<const std::uint8_t*>(key.constData()), std::size_t(key.size()));
    bytes.truncate(bytes.size() - bytes.size() % 8);
    for (qsizetype offset = 0; offset < bytes.size(); offset += 8) {
        auto* block = reinterpret_cast<std::uint8_t*>(bytes.data() + offset);
        BlowfishDecryptToBuffer(&schedule, block, block, 8);
    }
    Blowfish_Clear(&schedule);
    const qsizetype end = bytes.indexOf('\0');
    return end < 0 ? bytes : bytes.left(end);
}

QString StandInHttpsServer::Request::credential(const QString& field) const
{
    // The client sends passwords in the default C-string encoding (Mac OS Roman where every character fits, else
    // UTF-8) and everything else in UTF-8: bytes that are not UTF-8 read as Mac OS Roman, as the client reads them.
    const QByteArray bytes = credentialBytes(field);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    const std::u16string roman = MacRoman::decode(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    return QString::fromStdU16String(roman);
}

bool StandInHttpsServer::Request::loginIntegrityMatches(const QString& keptRid1, const QString& keptRid2,
    const QString& userName, const QString& shortVersion, const QString& serial) const
{
    // Each kept text reversed by code point and lower-cased, as the service composes it.
    const auto reversed = [](const QString& text) {
        QList<uint> points = text.toUcs4();
        std::reverse(points.begin(), points.end());
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size()).toLower();
    };
    const QByteArray sent = QByteArray::fromBase64(json.toMap().value(QStringLiteral("rid1")).toString().toLatin1());
    const QByteArray composed = (reversed(keptRid1) + reversed(userName) + shortVersion + serial + keptRid2).toUtf8();
    return !sent.isEmpty() && sent == QCryptographicHash::hash(composed, QCryptographicHash::Md5).toHex();
}

struct StandInHttpsServer::State {
    std::unique_ptr<QThread> thread;
    std::binary_semaphore listening{0};
    mutable QMutex mutex;
    quint16 port = 0;
    Reply reply;
    QHash<QString, Handler> handlers;
    QList<Request> log;

    Reply answerFor(const Request& request)
    {
        Handler handler;
        {
            QMutexLocker locker(&mutex);
            log.append(request);
            handler = handlers.value(request.script());
            if (!handler)
                return reply;
        }
        return handler(request);
    }

    void accept(QSslSocket* socket)
    {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto reader = std::make_shared<StandInRequestReader>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, reader] {
            if (reader->headEnd == -2)
                return; // answered already
            if (!reader->feed(socket->readAll()))
                return;
            Reply answer;
            if (reader->refusal != 0) {
                answer.status = reader->refusal;
            } else {
                answer = answerFor(reader->request());
                if (answer.silent) {
                    reader->headEnd = -2;
                    return;
                }
            }
            reader->headEnd = -2;
            reader->buffer.clear();
            auto writer = std::make_shared<StandInAnswerWriter>(*socket, answer);
            QObject::connect(socket, &QSslSocket::bytesWritten, socket, [writer] { writer->topUp(); });
            QObject::connect(socket, &QSslSocket::encryptedBytesWritten, socket, [writer] { writer->topUp(); });
            writer->topUp();
        });
    }
};

StandInHttpsServer::StandInHttpsServer(
    const TestCertificates& certificates, TestCertificates::Leaf leaf, quint16 listenPort)
    : m_state(std::make_shared<State>())
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    switch (leaf) {
    case TestCertificates::Leaf::Trusted:
        configuration.setLocalCertificateChain({certificates.server, certificates.authority});
        configuration.setPrivateKey(certificates.serverKey);
        break;
    case TestCertificates::Leaf::OtherHost:
        configuration.setLocalCertificateChain({certificates.otherHost, certificates.authority});
        configuration.setPrivateKey(certificates.otherHostKey);
        break;
    case TestCertificates::Leaf::Expired:
        configuration.setLocalCertificateChain({certificates.expired, certificates.authority});
        configuration.setPrivateKey(certificates.expiredKey);
        break;
    case TestCertificates::Leaf::UntrustedAuthority:
        configuration.setLocalCertificateChain({certificates.untrusted, certificates.untrustedAuthority});
        configuration.setPrivateKey(certificates.untrustedKey);
        break;
    }
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);

    // The server lives and dies on its thread; everything the test reads goes through the state's lock.
    State* state = m_state.get();
    state->thread.reset(QThread::create([state, configuration, listenPort] {
        QSslServer server;
        server.setSslConfiguration(configuration);
        QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [state, &server] {
            while (QTcpSocket* socket = server.nextPendingConnection())
                state->accept(static_cast<QSslSocket*>(socket));
        });
        const bool listening = server.listen(QHostAddress::LocalHost, listenPort);
        {
            QMutexLocker locker(&state->mutex);
            state->port = listening ? server.serverPort() : 0;
        }
        state->listening.release();
        if (listening) {
            QEventLoop loop;
            loop.exec(); // until the thread is told to quit
        }
    }));
    state->thread->setObjectName(QStringLiteral("stand-in https"));
    state->thread->start();
    state->listening.acquire();
    QMutexLocker locker(&state->mutex);
    m_port = state->port;
}

StandInHttpsServer::~StandInHttpsServer()
{
    m_state->thread->quit();
    m_state->thread->wait();
    // The thread's last changes are seen through its lock (the wait itself is invisible to thread checkers).
    QMutexLocker locker(&m_state->mutex);
}

void StandInHttpsServer::setReply(const Reply& reply)
{
    QMutexLocker locker(&m_state->mutex);
    m_state->reply = reply;
}

void StandInHttpsServer::setScript(const QString& script, const Reply& reply)
{
    setHandler(script, [reply](const Request&) { return reply; });
}

void StandInHttpsServer::setHandler(const QString& script, Handler handler)
{
    QMutexLocker locker(&m_state->mutex);
    m_state->handlers.insert(script, std::move(handler));
}

QUrl StandInHttpsServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(path));
}

QString StandInHttpsServer::baseAddress() const
{
    return url(kServicePath).toString();
}

int StandInHttpsServer::requests() const
{
    QMutexLocker locker(&m_state->mutex);
    return int(m_state->log.size());
}

QList<StandInHttpsServer::Request> StandInHttpsServer::log() const
{
    // A list of its own, made under the lock: a shared copy would let the test's detach read the server's block
    // while the server thread, seeing it unshared, moves its requests into a larger one.
    QMutexLocker locker(&m_state->mutex);
    QList<Request> copy;
    copy.reserve(m_state->log.size());
    for (const Request& request : std::as_const(m_state->log))
        copy.append(request);
    return copy;
}

QList<StandInHttpsServer::Request> StandInHttpsServer::takeLog()
{
    QMutexLocker locker(&m_state->mutex);
    QList<Request> taken;
    taken.reserve(m_state->log.size());
    for (const Request& request : std::as_const(m_state->log))
        taken.append(request);
    m_state->log.clear();
    return taken;
}

void StandInHttpsServer::clearLog()
{
    QMutexLocker locker(&m_state->mutex);
    m_state->log.clear();
}
