#include "platform/SingleInstance.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>

#include <memory>

namespace {

constexpr qsizetype kHeaderBytes = 4;
// A connection that has not sent its whole frame by then is dropped, so idle peers cannot pile up.
constexpr int kConnectionLimitMs = 10000;
const QString kAddRecordOption = QStringLiteral("--add-record");

} // namespace

QString SingleInstance::refusalMessage()
{
    return QStringLiteral("Tessarin Dadi is running already and did not take what this launch handed it "
                          "(at most %1 files at once, and a record text under %2 KiB).")
        .arg(kMaxPaths)
        .arg(kMaxFrameBytes / 1024);
}

QString SingleInstance::defaultSocketPath()
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = Paths::cacheHome();
    return base + QLatin1Char('/') + QLatin1String(Paths::kBundleIdentifier) + QStringLiteral("/instance");
}

std::optional<SingleInstance::Request> SingleInstance::requestFromArguments(
    const QStringList& arguments, const QString& workingFolder)
{
    Request request;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == kAddRecordOption) {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return Request{Request::Kind::AddRecord, {}, arguments.at(i + 1)};
        }
        if (argument.startsWith(QLatin1Char('-')))
            continue; // options of Qt itself
        // Joined by hand: QDir takes a name starting with ":" for a resource path and would leave it alone.
        const QString path = argument.startsWith(QLatin1Char('/'))
            ? argument
            : QDir(workingFolder).absolutePath() + QLatin1Char('/') + argument;
        request.paths.append(QDir::cleanPath(path));
    }
    if (request.paths.isEmpty())
        return std::nullopt;
    return request;
}

QByteArray SingleInstance::encode(const Request& request)
{
    QByteArray payload(1, static_cast<char>(request.kind));
    if (request.kind == Request::Kind::AddRecord)
        payload += request.text.toUtf8();
    else
        payload += request.paths.join(QChar(0)).toUtf8();
    QByteArray frame(kHeaderBytes, '\0');
    qToBigEndian(static_cast<quint32>(payload.size()), frame.data());
    return frame + payload;
}

std::optional<SingleInstance::Request> SingleInstance::decodePayload(const QByteArray& payload)
{
    if (payload.isEmpty() || payload.size() > kMaxFrameBytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(payload.mid(1));
    if (decoder.hasError())
        return std::nullopt;
    Request request;
    switch (payload.at(0)) {
    case static_cast<char>(Request::Kind::AddRecord):
        request.kind = Request::Kind::AddRecord;
        request.text = text;
        return request;
    case static_cast<char>(Request::Kind::OpenFiles): {
        request.kind = Request::Kind::OpenFiles;
        if (text.isEmpty())
            return request; // a launch without files: nothing to open
        const QStringList paths = text.split(QChar(0));
        if (paths.size() > kMaxPaths)
            return std::nullopt;
        for (const QString& path : paths) {
            // Only "/" starts an absolute path here (QDir would also take ":x", Qt's resource prefix).
            if (!path.startsWith(QLatin1Char('/')))
                return std::nullopt;
        }
        request.paths = paths;
        return request;
    }
    default:
        return std::nullopt;
    }
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
{
}

SingleInstance::~SingleInstance()
{
    if (m_server != nullptr)
        m_server->close(); // removes the socket file
}

bool SingleInstance::isListening() const
{
    return m_server != nullptr && m_server->isListening();
}

SingleInstance::Role SingleInstance::start(const std::optional<Request>& request)
{
    QLocalSocket probe;
    probe.connectToServer(m_socketPath);
    if (probe.waitForConnected(kAcknowledgeWaitMs)) {
        // Someone runs: it takes the request (an empty launch only brings nothing), and this launch ends.
        const QByteArray frame = encode(request.value_or(Request{}));
        probe.write(frame);
        probe.waitForBytesWritten(kAcknowledgeWaitMs);
        // The running instance answers only a request it took; a dropped one (too many files, too long a text)
        // closes the connection without a word.
        QByteArray answer;
        while (answer.isEmpty() && probe.waitForReadyRead(kAcknowledgeWaitMs))
            answer = probe.read(1);
        if (answer.isEmpty())
            answer = probe.read(1); // arrived together with the close
        probe.abort();
        return answer == QByteArray(1, kAcknowledgement) ? Role::Forwarded : Role::Refused;
    }
    return listen() ? Role::Primary : Role::Failed;
}

bool SingleInstance::listen()
{
    const QFileInfo socketInfo(m_socketPath);
    const QString folder = socketInfo.absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    // The folder is the user's alone; the socket inside it is made user-only too.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Nobody answered on the socket above, so a file left there is stale.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    });
    return true;
}

void SingleInstance::serve(QLocalSocket* socket)
{
    auto buffer = std::make_shared<QByteArray>();
    auto* limit = new QTimer(socket);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, socket, &QLocalSocket::abort);
    limit->start(kConnectionLimitMs);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
        // Read no more than one frame can hold, so a flood never grows the buffer past it.
        const qsizetype room = kHeaderBytes + kMaxFrameBytes - buffer->size();
        buffer->append(socket->read(room));
        if (buffer->size() < kHeaderBytes)
            return;
        const quint32 length = qFromBigEndian<quint32>(buffer->constData());
        if (length == 0 || length > static_cast<quint32>(kMaxFrameBytes)) {
            socket->abort();
            return;
        }
        if (buffer->size() < kHeaderBytes + qsizetype(length))
            return;
        const std::optional<Request> request = decodePayload(buffer->mid(kHeaderBytes, length));
        if (!request || socket->bytesAvailable() > 0 || buffer->size() > kHeaderBytes + qsizetype(length)) {
            socket->abort(); // malformed, or more than one frame
            return;
        }
        Q_EMIT requestReceived(*request);
        socket->write(QByteArray(1, kAcknowledgement));
        socket->flush();
        socket->disconnectFromServer();
    });
}
