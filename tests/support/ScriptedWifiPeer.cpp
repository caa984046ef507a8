#include "support/ScriptedWifiPeer.h"

#include <QDir>

#include <arpa/inet.h>
#include <cerrno>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace wifipeer {

namespace {

constexpr qsizetype kPeerChunkBytes = 4096;

QByteArray peerSizeText(const PeerFile& file)
{
    return file.sizeText.isEmpty() ? QByteArray::number(file.body.size()) : file.sizeText;
}

sockaddr_in loopbackAddress(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool waitReadable(int descriptor, std::chrono::milliseconds limit)
{
    pollfd entry{descriptor, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, static_cast<int>(limit.count()));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

} // namespace

Script& Script::expect(const QByteArray& text)
{
    m_steps.append({Step::Op::Expect, text});
    return *this;
}

Script& Script::send(const QByteArray& text)
{
    m_steps.append({Step::Op::Send, text});
    return *this;
}

Script& Script::sendAcknowledged(const QByteArray& text)
{
    return send(text).expect("OK");
}

Script& Script::stall()
{
    m_steps.append({Step::Op::Stall, {}});
    return *this;
}

Script& Script::drop()
{
    m_steps.append({Step::Op::Drop, {}});
    return *this;
}

Script& Script::sendFile(Kind kind, const PeerFile& file)
{
    sendAcknowledged("FileSend").sendAcknowledged(file.name).sendAcknowledged(peerSizeText(file));
    for (qsizetype at = 0; at < file.body.size(); at += kPeerChunkBytes) {
        send(file.body.mid(at, kPeerChunkBytes));
        if (kind == Kind::IPhone)
            expect("OK");
    }
    if (kind == Kind::Android)
        expect("OK");
    return *this;
}

Script& Script::sendFiles(Kind kind, const QList<PeerFile>& files)
{
    for (const PeerFile& file : files)
        sendFile(kind, file);
    return sendAcknowledged("EndOfFiles");
}

Script& Script::receiveFile(Kind kind, const PeerFile& file)
{
    expect("FileSend").send("OK").expect(file.name).send("OK").expect(peerSizeText(file)).send("OK");
    for (qsizetype at = 0; at < file.body.size(); at += kPeerChunkBytes) {
        expect(file.body.mid(at, kPeerChunkBytes));
        if (kind == Kind::IPhone)
            send("OK");
    }
    if (kind == Kind::Android)
        send("OK");
    return *this;
}

Script& Script::receiveAnyFile(Kind kind, const QByteArray& name)
{
    m_steps.append(Step{Step::Op::ReceiveAny, name, kind});
    return *this;
}

Script& Script::receiveAnyHandheldFile(bool windowsPhone)
{
    // The kind says the framing's piece answers: Android's "no answer per piece" stands for a BlackBerry.
    m_steps.append(Step{Step::Op::ReceiveAnyHandheld, {}, windowsPhone ? Kind::IPhone : Kind::Android});
    return *this;
}

Script& Script::receiveFiles(Kind kind, const QList<PeerFile>& files, const QByteArray& endAnswer)
{
    for (const PeerFile& file : files)
        receiveFile(kind, file);
    return expect("EndOfFiles").send(endAnswer);
}

QByteArray Script::expectedBytes() const
{
    QByteArray bytes;
    for (const Step& step : m_steps) {
        if (step.op == Step::Op::Expect)
            bytes += step.text;
    }
    return bytes;
}

namespace {

// The local port of a connected TCP socket; 0 for anything else.
quint16 connectedLocalPort(int descriptor)
{
    sockaddr_in local{};
    sockaddr_in remote{};
    socklen_t localSize = sizeof(local);
    socklen_t remoteSize = sizeof(remote);
    if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 || local.sin_family != AF_INET)
        return 0;
    if (::getpeername(descriptor, reinterpret_cast<sockaddr*>(&remote), &remoteSize) != 0)
        return 0;
    return ntohs(local.sin_port);
}

} // namespace

int acceptedDescriptorFor(quint16 listenerPort, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        const QStringList open =
            QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
        for (const QString& entry : open) {
            bool isNumber = false;
            const int descriptor = entry.toInt(&isNumber);
            if (isNumber && connectedLocalPort(descriptor) == listenerPort)
                return descriptor;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < end);
    return -1;
}

LoopbackListener::LoopbackListener()
{
    m_descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopbackAddress(0);
    socklen_t length = sizeof address;
    if (m_descriptor < 0 || ::bind(m_descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_descriptor, 4) != 0
        || ::getsockname(m_descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

int LoopbackListener::accept(std::chrono::milliseconds limit)
{
    if (m_descriptor < 0 || !waitReadable(m_descriptor, limit))
        return -1;
    return ::accept4(m_descriptor, nullptr, nullptr, SOCK_CLOEXEC);
}

ScriptedWifiPeer::ScriptedWifiPeer(quint16 port, Script script, std::chrono::milliseconds readLimit)
    : m_script(std::move(script))
    , m_readLimit(readLimit)
{
    m_descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopbackAddress(port);
    if (m_descriptor < 0 || ::connect(m_descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        m_failures << QStringLiteral("could not connect");
        return;
    }
    const int noDelay = 1;
    ::setsockopt(m_descriptor, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    m_thread = std::thread([this] { run(); });
}

ScriptedWifiPeer::~ScriptedWifiPeer()
{
    finish();
}

void ScriptedWifiPeer::finish()
{
    if (m_thread.joinable())
        m_thread.join();
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

QByteArray ScriptedWifiPeer::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

QList<QByteArray> ScriptedWifiPeer::sentTexts() const
{
    std::lock_guard lock(m_mutex);
    return m_sent;
}

QStringList ScriptedWifiPeer::failures() const
{
    std::lock_guard lock(m_mutex);
    return m_failures;
}

bool ScriptedWifiPeer::readExactly(qsizetype bytes, QByteArray& text)
{
    text.clear();
    while (text.size() < bytes) {
        if (!waitReadable(m_descriptor, m_readLimit))
            return false;
        char buffer[kPeerChunkBytes];
        const ssize_t got =
            ::recv(m_descriptor, buffer, static_cast<size_t>(qMin(bytes - text.size(), kPeerChunkBytes)), 0);
        if (got <= 0)
            return false;
        text.append(buffer, got);
        std::lock_guard lock(m_mutex);
        m_received.append(buffer, got);
    }
    return true;
}

void ScriptedWifiPeer::readUntilClosed()
{
    QByteArray ignored;
    while (readExactly(1, ignored)) { }
}

void ScriptedWifiPeer::waitUntilDesktopTookIn()
{
    const int desktop = m_desktopDescriptor;
    if (desktop < 0)
        return;
    // Loopback acknowledges a text once it lies in the desktop's receive queue; the queue empties when the
    // desktop's socket reads it.
    const auto limit = std::chrono::steady_clock::now() + m_readLimit;
    int unsent = 0;
    int unread = 0;
    while (std::chrono::steady_clock::now() < limit) {
        if (::ioctl(m_descriptor, SIOCOUTQ, &unsent) != 0 || ::ioctl(desktop, SIOCINQ, &unread) != 0)
            return;
        if (unsent == 0 && unread == 0)
            return;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void ScriptedWifiPeer::run()
{
    int index = 0;
    bool lastWasSend = false;
    for (const Script::Step& step : m_script.steps()) {
        ++index;
        if (step.op == Script::Step::Op::Send && lastWasSend)
            waitUntilDesktopTookIn();
        lastWasSend = step.op == Script::Step::Op::Send;
        switch (step.op) {
        case Script::Step::Op::Expect: {
            QByteArray text;
            const bool complete = readExactly(step.text.size(), text);
            if (!complete || text != step.text) {
                std::lock_guard lock(m_mutex);
                m_failures << QStringLiteral("step %1: expected \"%2\", got \"%3\"%4")
                                  .arg(index)
                                  .arg(QString::fromLatin1(step.text.left(40)), QString::fromLatin1(text.left(40)),
                                      complete ? QString() : QStringLiteral(" (then nothing)"));
                return;
            }
            break;
        }
        case Script::Step::Op::Send: {
            {
                std::lock_guard lock(m_mutex);
                m_sent << step.text;
            }
            if (!step.text.isEmpty()
                && ::send(m_descriptor, step.text.constData(), static_cast<size_t>(step.text.size()), MSG_NOSIGNAL)
                    != step.text.size()) {
                std::lock_guard lock(m_mutex);
                m_failures << QStringLiteral("step %1: could not send").arg(index);
                return;
            }
            break;
        }
        case Script::Step::Op::ReceiveAny:
        case Script::Step::Op::ReceiveAnyHandheld: {
            QByteArray body;
            const bool handheld = step.op == Script::Step::Op::ReceiveAnyHandheld;
            if (!(handheld ? receiveAnyHandheldFile(step, body) : receiveAnyFile(step, body))) {
                std::lock_guard lock(m_mutex);
                m_failures << QStringLiteral("step %1: no file \"%2\"").arg(index).arg(QString::fromLatin1(step.text));
                return;
            }
            lastWasSend = handheld || step.kind == Kind::Android;
            std::lock_guard lock(m_mutex);
            m_files << body;
            break;
        }
        case Script::Step::Op::Stall:
            readUntilClosed();
            return;
        case Script::Step::Op::Drop:
            ::shutdown(m_descriptor, SHUT_RDWR);
            return;
        }
        ++m_stepsDone;
    }
    readUntilClosed();
}

bool ScriptedWifiPeer::sendText(const QByteArray& text)
{
    {
        std::lock_guard lock(m_mutex);
        m_sent << text;
    }
    return ::send(m_descriptor, text.constData(), static_cast<size_t>(text.size()), MSG_NOSIGNAL) == text.size();
}

bool ScriptedWifiPeer::readPieces(qsizetype size, const QByteArray& pieceAnswer, QByteArray& body)
{
    body.clear();
    QByteArray piece;
    while (body.size() < size) {
        if (!readExactly(qMin(size - body.size(), kPeerChunkBytes), piece))
            return false;
        body += piece;
        if (!pieceAnswer.isEmpty() && !sendText(pieceAnswer))
            return false;
    }
    return true;
}

bool ScriptedWifiPeer::receiveAnyFile(const Script::Step& step, QByteArray& body)
{
    QByteArray text;
    if (!readExactly(8, text) || text != "FileSend" || !sendText("OK"))
        return false;
    if (!readExactly(step.text.size(), text) || text != step.text || !sendText("OK"))
        return false;
    // The size text comes alone: the desktop waits for its answer.
    if (!waitReadable(m_descriptor, m_readLimit))
        return false;
    char sizeBuffer[32];
    const ssize_t got = ::recv(m_descriptor, sizeBuffer, sizeof sizeBuffer, 0);
    if (got <= 0)
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_received.append(sizeBuffer, got);
    }
    bool ok = false;
    const qsizetype size = QByteArray(sizeBuffer, got).toLongLong(&ok);
    if (!ok || size < 0 || !sendText("OK"))
        return false;
    if (!readPieces(size, step.kind == Kind::IPhone ? "OK" : "", body))
        return false;
    return step.kind == Kind::IPhone || sendText("OK");
}

bool ScriptedWifiPeer::receiveAnyHandheldFile(const Script::Step& step, QByteArray& body)
{
    QByteArray text;
    if (!readExactly(10, text))
        return false;
    bool ok = false;
    const qsizetype size = QByteArray(text.constData()).toLongLong(&ok);
    if (!ok || size < 0 || !sendText("ok"))
        return false;
    return readPieces(size, step.kind == Kind::IPhone ? "ok" : "", body) && sendText("ok");
}

QList<QByteArray> ScriptedWifiPeer::receivedFiles() const
{
    std::lock_guard lock(m_mutex);
    return m_files;
}

} // namespace wifipeer
